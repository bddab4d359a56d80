/*
 * Draws a kick button's one or two text lines itself. The stored texts, the caption and the two
 * colours live here, and each setter stores its value and schedules a repaint.
 */
#include "widgets/kick_text_button.h"

#include "widgets/text_lines.h"
#include "widgets/toolkit/fonts.h"

#include <QPainter>

namespace nym {

CKickTextButton::CKickTextButton(QWidget* parent, const QRect& rect, toolkit::CControlListener* listener, int tag,
                                 const QPixmap* background, const QString& text1, const QString& text2)
    : CKickButton(parent, rect, listener, tag, background) {
    setFont(toolkit::Font("Arial", 11, true));
    setTexts(text1, text2);
}

void CKickTextButton::setTexts(const QString& text1, const QString& text2) {
    text1_ = text1;
    text2_ = text2;
    setCaption(this, text1, text2);
    update();
}

void CKickTextButton::setTextColors(const QColor& enabled, const QColor& disabled) {
    enabledColor_ = enabled;
    disabledColor_ = disabled;
    update();
}

void CKickTextButton::paintContent(QPainter& painter) {
    // The text moves with the face while pressed, so the press reads as depth.
    const QRectF area = QRectF(rect()).translated(0, isDown() ? 1 : 0);
    paintTextLines(painter, area, text1_, text2_, font(), isEnabled() ? enabledColor_ : disabledColor_);
}

}  // namespace nym
