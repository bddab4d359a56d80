#include "widgets/toolkit/view_container.h"

#include "widgets/toolkit/bitmaps.h"

#include <QPainter>

#include <utility>

namespace nym::toolkit {

CViewContainer::CViewContainer(QWidget* parent, const QRect& rect, const QPixmap* background)
    : QFrame(parent), background_(background) {
    setGeometry(rect);
}

void CViewContainer::setBackground(const QPixmap* background) {
    background_ = background;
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
    if (const QPixmap* background = getBackground(); background != nullptr && !background->isNull())
        drawBitmap(painter, QPointF(0, 0), *background);
    painter.end();
    QFrame::paintEvent(event);
}

}  // namespace nym::toolkit
