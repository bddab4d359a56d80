#pragma once
// The toolkit's view container: a view that holds other views and may have a
// background bitmap (drawn at its logical size) or a background colour.
#include <QFrame>

namespace nym::toolkit {

class CViewContainer : public QFrame {
    Q_OBJECT
public:
    CViewContainer(QWidget* parent, const QRect& rect, const QPixmap* background = nullptr);

    void setBackground(const QPixmap* background);
    const QPixmap* getBackground() const { return background_; }
    void setBackgroundColor(const QColor& color);

    // Makes `view` a child of this container and shows it.
    void addView(QWidget* view);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QPixmap* background_;
    QColor color_ = Qt::transparent;
};

}  // namespace nym::toolkit
