/*
 * Paints the face of a two-state text button: a rounded frame, a lamp at the left that is lit once
 * the value reaches 1, and one or two text lines to the right of the lamp. Each setter stores its
 * text or colour and schedules a repaint, so paintContent always draws from the stored fields.
 */
#include "widgets/on_off_text_button.h"

#include "widgets/text_lines.h"
#include "widgets/toolkit/faces.h"
#include "widgets/toolkit/fonts.h"
#include "widgets/toolkit/palette.h"

#include <QPainter>

namespace nym {

COnOffTextButton::COnOffTextButton(QWidget* parent, const QRect& rect, toolkit::CControlListener* listener, int tag,
                                   const QPixmap* background, const QString& text1, const QString& text2)
    : COnOffButton(parent, rect, listener, tag, background), onColor_(toolkit::palette::kLampOn),
      frameColor_(toolkit::palette::kOutline) {
    setFont(toolkit::Font("Arial", 11, true));
    setTexts(text1, text2);
}

void COnOffTextButton::setTexts(const QString& text1, const QString& text2) {
    text1_ = text1;
    text2_ = text2;
    setCaption(this, text1, text2);
    update();
}

void COnOffTextButton::setTextColors(const QColor& enabled, const QColor& disabled) {
    enabledColor_ = enabled;
    disabledColor_ = disabled;
    update();
}

void COnOffTextButton::setOnColor(const QColor& color) {
    onColor_ = color;
    update();
}

void COnOffTextButton::setFrameColor(const QColor& color) {
    frameColor_ = color;
    update();
}

void COnOffTextButton::paintContent(QPainter& painter) {
    // The save and restore keep antialiasing, the frame pen and the empty brush from reaching the
    // lamp and text painting that follow.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(frameColor_);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(toolkit::crisp(rect()), 3, 3);
    painter.restore();

    // The lamp is centred by integer division: in a 30-pixel-high button it spans y 10 to 20 and x
    // 5 to 15.
    const QRectF lamp(kLampInset, (height() - kLampSize) / 2, kLampSize, kLampSize);
    // Lit only at a value of 1 or more; any value below 1 leaves it dark.
    toolkit::paintLamp(painter, lamp, onColor_, getValue() >= 1.0F);
    // The text is centred beside the lamp's column, so the two never touch.
    const QRectF text = QRectF(rect()).adjusted(lamp.right() + 1, 0, 0, 0);
    // A disabled button takes the disabled colour for both lines.
    paintTextLines(painter, text, text1_, text2_, font(), isEnabled() ? enabledColor_ : disabledColor_);
}

}  // namespace nym
