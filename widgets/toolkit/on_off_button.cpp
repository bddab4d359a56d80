/*
 * Ties the control's value to Qt's checked state. showValue sets the check from the value, and a
 * user's toggle sets the value to max or min and tells the listener.
 */
#include "widgets/toolkit/on_off_button.h"

#include "widgets/toolkit/button_face.h"
#include "widgets/toolkit/faces.h"

#include <QPainter>

namespace nym::toolkit {

COnOffButton::COnOffButton(QWidget* parent, const QRect& rect, CControlListener* listener, int tag, const QPixmap* background)
    : QAbstractButton(parent), CControl(this, listener, tag), background_(background) {
    setGeometry(rect);
    setFocusPolicy(Qt::TabFocus);
    setCheckable(true);
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        // setChecked in showValue also emits toggled. showingValue() is true then, so a value set
        // by the program is not reported as a user's change.
        if (!showingValue()) changeByUser(on ? getMax() : getMin());
    });
}

void COnOffButton::setBackground(const QPixmap* background) {
    background_ = background;
    update();
}

void COnOffButton::showValue() {
    setChecked(isOn());
}

void COnOffButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (!isEnabled()) painter.setOpacity(kDisabledOpacity);
    // The face shows its second half while on, and also while held down before the click toggles
    // it.
    paintButtonFace(painter, rect(), background_, isOn() || isDown(), isEnabled());
    paintContent(painter);
    if (hasFocus()) paintFocusRing(painter, rect());
}

}  // namespace nym::toolkit
