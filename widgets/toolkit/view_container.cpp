#include "widgets/toolkit/view_container.h"

#include "widgets/toolkit/bitmaps.h"

#include <QPainter>

namespace nym::toolkit {

CViewContainer::CViewContainer(QWidget* parent, const QRect& rect, const QPixmap* background)
    : QFrame(parent), background_(background) {
    setGeometry(rect);
}

void CViewContainer::setBackground(const QPixmap* background) {
    background_ = background;
    update();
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
    if (background_ != nullptr && !background_->isNull()) drawBitmap(painter, QPointF(0, 0), *background_);
    painter.end();
    QFrame::paintEvent(event);
}

}  // namespace nym::toolkit
