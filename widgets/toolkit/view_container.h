#pragma once
// The toolkit's view container: a view that holds other views and may have a
// background bitmap (drawn at its logical size) or a background colour.
#include <functional>

#include <QFrame>

namespace nym::toolkit {

class CViewContainer : public QFrame {
    Q_OBJECT
public:
    CViewContainer(QWidget* parent, const QRect& rect, const QPixmap* background = nullptr);

    // Where a background comes from when it is looked up late.
    using BackgroundSource = std::function<const QPixmap*()>;

    void setBackground(const QPixmap* background);
    // The background is looked up on the first paint (or getBackground), so a
    // page or overlay that is never shown never decodes its bitmap.
    void setBackgroundSource(BackgroundSource source);
    const QPixmap* getBackground() const;
    void setBackgroundColor(const QColor& color);

    // Makes `view` a child of this container and shows it.
    void addView(QWidget* view);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    mutable const QPixmap* background_;
    mutable BackgroundSource source_;
    QColor color_ = Qt::transparent;
};

}  // namespace nym::toolkit
