#pragma once
// The about view: a view over the panel on skin bitmap 900 with the
// product name, "version %s" of the application version, two further lines
// and a close control (tag 167). The about button (tag 165) opens it.
#include <QWidget>

class QAbstractButton;
class QLabel;
class QPixmap;

namespace nym {

class AboutView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOpenTag = 165;
    static constexpr int kCloseTag = 167;

    // `background` (bitmap 900) and `buttonStrip` (the close button's face,
    // bitmap 307) may be null: plain faces are drawn then. Neither is owned.
    AboutView(const QPixmap* background, const QPixmap* buttonStrip, QWidget* parent);

    QString VersionText() const;
    QAbstractButton* CloseButton() const { return close_; }

signals:
    // The close control (tag 167) was released: the owner hides the view.
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const QPixmap* background_;
    QLabel* version_ = nullptr;
    QAbstractButton* close_ = nullptr;
};

}  // namespace nym
