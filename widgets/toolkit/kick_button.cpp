#include "widgets/toolkit/kick_button.h"

#include "widgets/toolkit/button_face.h"
#include "widgets/toolkit/faces.h"

#include <QPainter>

namespace nym::toolkit {

CKickButton::CKickButton(QWidget* parent, const QRect& rect, CControlListener* listener, int tag, const QPixmap* background)
    : QAbstractButton(parent), CControl(this, listener, tag), background_(background) {
    setGeometry(rect);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::pressed, this, [this] {
        if (getValue() < 0.5F) changeByUser(1.0F);
    });
    connect(this, &QAbstractButton::released, this, &CKickButton::releaseIfUp);
}

void CKickButton::setBackground(const QPixmap* background) {
    background_ = background;
    update();
}

bool CKickButton::event(QEvent* event) {
    const bool handled = QAbstractButton::event(event);
    // Qt lets a press end without a release signal (the mouse leaves, or is
    // released outside, or focus goes): the value still returns to 0.
    releaseIfUp();
    return handled;
}

void CKickButton::releaseIfUp() {
    if (getValue() > 0.5F && !isDown()) changeByUser(0.0F);
}

void CKickButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (!isEnabled()) painter.setOpacity(kDisabledOpacity);
    paintButtonFace(painter, rect(), background_, isDown(), isEnabled());
    paintContent(painter);
    if (hasFocus()) paintFocusRing(painter, rect());
}

}  // namespace nym::toolkit
