#include "widgets/toolkit/control.h"

#include <algorithm>

#include "widgets/toolkit/text_edit.h"

namespace nym::toolkit {

void setTagDescription(QWidget* view, int tag) {
    view->setAccessibleDescription(tag >= 0 ? QStringLiteral("tag %1").arg(tag) : QString());
}

CControl::CControl(QWidget* self, CControlListener* listener, int tag) : self_(self), listener_(listener) {
    setTag(tag);
}

void CControl::setTag(int tag) {
    tag_ = tag;
    setTagDescription(self_, tag);
}

void CControl::setValue(float value) {
    value_ = std::clamp(value, min_, max_);
    show();
}

void CControl::setMin(float min) {
    min_ = min;
    max_ = std::max(max_, min_);
    setValue(value_);
}

void CControl::setMax(float max) {
    max_ = max;
    min_ = std::min(min_, max_);
    setValue(value_);
}

float CControl::getValueNormalized() const {
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0F;
}

void CControl::changeByUser(float value) {
    // The buttons take no focus from a click, so the field typed into keeps
    // it: its edit ends here, before this control's change, as if left.
    if (auto* field = qobject_cast<CTextEdit*>(self_->window()->focusWidget()); field != nullptr && field != self_) field->endEdit();
    setValue(value);
    if (listener_ != nullptr) listener_->valueChanged(this);
}

void CControl::show() {
    showing_ = true;
    showValue();
    showing_ = false;
    self_->update();
}

}  // namespace nym::toolkit
