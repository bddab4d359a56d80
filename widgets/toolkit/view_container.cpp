/*
 * Holds child views over an optional fill colour and background bitmap. The bitmap is set directly
 * or comes from a source that getBackground calls once, then drops. Painting draws the colour,
 * then the repainted part of the bitmap, then the frame.
 */
#include "widgets/toolkit/view_container.h"

#include "widgets/toolkit/bitmaps.h"

#include <QPaintEvent>
#include <QPainter>

#include <utility>

namespace nym::toolkit {

CViewContainer::CViewContainer(QWidget* parent, const QRect& rect, const QPixmap* background)
    : QFrame(parent), background_(background) {
    setGeometry(rect);
}

void CViewContainer::setBackground(const QPixmap* background) {
    background_ = background;
    // Clearing the source keeps a later lookup from replacing this bitmap.
    source_ = nullptr;
    update();
}

void CViewContainer::setBackgroundSource(BackgroundSource source) {
    background_ = nullptr;
    source_ = std::move(source);
    update();
}

const QPixmap* CViewContainer::getBackground() const {
    if (source_) {
        background_ = source_();
        // Dropped after one call, so the source runs at most once, even if it returns null.
        source_ = nullptr;
    }
    return background_;
}

void CViewContainer::setBackgroundColor(const QColor& color) {
    color_ = color;
    update();
}

void CViewContainer::addView(QWidget* view) {
    view->setParent(this);
    view->show();
}

void CViewContainer::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (color_.alpha() > 0) painter.fillRect(rect(), color_);
    // Only the part being repainted: a palette background is expanded to 32
    // bits for the part drawn, and a small repaint must not expand it all.
    if (const QPixmap* background = getBackground(); background != nullptr && !background->isNull()) {
        // Clipped to the bitmap's logical size: a 50x50 repaint over a 30x30 bitmap draws only
        // 30x30.
        const QRectF part = QRectF(event->rect()) & QRectF(QPointF(0, 0), logicalSize(*background));
        if (!part.isEmpty()) drawBitmapPart(painter, part.topLeft(), *background, part);
    }
    // Ended so this painter is finished before the base frame paints.
    painter.end();
    QFrame::paintEvent(event);
}

}  // namespace nym::toolkit
