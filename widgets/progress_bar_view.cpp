/*
 * Draws a progress panel: a background pixmap or colour, a word-wrapped message, and optionally a
 * centred bar with its fill and a percentage on top. The value is kept between 0 and 1. setValue
 * repaints and, when accessibility is active, reports the value in percent. Every other setter
 * just stores its field and repaints, so paintEvent works only from stored state.
 */
#include "widgets/progress_bar_view.h"

#include "widgets/progress_bar_accessible.h"
#include "widgets/toolkit/bitmaps.h"
#include "widgets/toolkit/faces.h"
#include "widgets/toolkit/fonts.h"
#include "widgets/toolkit/palette.h"

#include <QAccessible>
#include <QPainter>

#include <algorithm>

namespace nym {

CQMXProgressBarView::CQMXProgressBarView(QWidget* parent, const QRect& rect, const QString& text,
                                         const QPixmap* background)
    : CViewContainer(parent, rect, background), text_(text), barColor_(toolkit::palette::kProgressFill),
      fontColor_(toolkit::palette::kText), backColor_(toolkit::palette::kPanel) {
    // Installing here, which happens once in total, makes sure the factory is in place before Qt
    // asks for this view's accessible interface.
    installProgressBarAccessibility();
    setFont(toolkit::Font("Arial", 11, true));
}

void CQMXProgressBarView::setValue(float value) {
    value_ = std::clamp(value, 0.0F, 1.0F);
    update();
    // The event is built only while assistive technology is active.
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, static_cast<double>(std::clamp(value_ * 100.0F, 0.0F, 100.0F)));
        QAccessible::updateAccessibility(&event);
    }
}

QString CQMXProgressBarView::percentText() const {
    // "%2.0f %%" turns 0.5 into "50 %" and 0.05 into " 5 %"; "%%" prints a literal percent sign.
    return QString::asprintf("%2.0f %%", static_cast<double>(std::clamp(value_ * 100.0F, 0.0F, 100.0F)));
}

void CQMXProgressBarView::setText(const QString& text) {
    text_ = text;
    update();
}

void CQMXProgressBarView::setColor(const QColor& color) {
    barColor_ = color;
    update();
}

void CQMXProgressBarView::setFontColor(const QColor& color) {
    fontColor_ = color;
    update();
}

void CQMXProgressBarView::setBackColor(const QColor& color) {
    backColor_ = color;
    update();
}

void CQMXProgressBarView::setTextRect(const QRect& rect) {
    textRect_ = rect;
    update();
}

void CQMXProgressBarView::setBarShown(bool shown) {
    barShown_ = shown;
    update();
}

QRect CQMXProgressBarView::barRect() const {
    // The bar is at most 200 wide and 30 high, centred; a view 150 wide gets a 148-wide bar at x =
    // 1.
    const int width = std::min(200, this->width() - 2);
    constexpr int kHeight = 30;
    return QRect((this->width() - width) / 2, (height() - kHeight) / 2, width, kHeight);
}

void CQMXProgressBarView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (getBackground() != nullptr && !getBackground()->isNull()) {
        toolkit::drawBitmap(painter, QPointF(0, 0), *getBackground());
    } else {
        painter.fillRect(rect(), backColor_);
    }
    const QRect bar = barRect();
    painter.setFont(font());
    painter.setPen(fontColor_);
    // A default (invalid) text rectangle means the full width above the bar, ending 4 pixels over
    // it; bottom alignment sets the message just above the bar.
    const QRect message = textRect_.isValid() ? textRect_ : QRect(0, 0, width(), bar.top() - 4);
    painter.drawText(message, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, text_);
    // A hidden bar still leaves the message drawn.
    if (!barShown_) return;
    paintBar(painter, bar);
    paintPercent(painter, bar);
}

void CQMXProgressBarView::paintBar(QPainter& painter, const QRectF& bar) {
    toolkit::paintField(painter, bar, true);
    const QRectF inner = bar.adjusted(2, 2, -2, -2);
    // The fill is proportional: an inner width of 196 at value 0.25 fills 49 pixels.
    const QRectF filled(inner.left(), inner.top(), inner.width() * static_cast<double>(value_), inner.height());
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(barColor_);
    painter.drawRoundedRect(filled, 2, 2);
    painter.restore();
}

void CQMXProgressBarView::paintPercent(QPainter& painter, const QRectF& bar) {
    painter.save();
    painter.setPen(fontColor_);
    // The percentage is centred over the whole bar, on top of the fill.
    painter.drawText(bar, Qt::AlignCenter, percentText());
    painter.restore();
}

}  // namespace nym
