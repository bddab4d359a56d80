/*
 * Runs the base tab view's own handling of a tab button first, then reports the same button to the
 * outer listener with its tag, max and value temporarily overwritten, and finally puts them back.
 */
#include "widgets/ctab_view.h"

#include <algorithm>

namespace nym {

CQMXCTabView::CQMXCTabView(QWidget* parent, const QRect& rect, const QSize& tabSize,
                           toolkit::CControlListener* outer, int tag, toolkit::TabPosition position,
                           const QPixmap* tabBitmap)
    : CTabView(parent, rect, tabSize, position, tabBitmap), outer_(outer), tag_(tag) {
    toolkit::setTagDescription(this, tag);
}

void CQMXCTabView::valueChanged(toolkit::CControl* control) {
    CTabView::valueChanged(control);
    // Without an outer listener, the base class's tab switch is all that happens, and the button
    // is never touched.
    if (outer_ == nullptr) return;
    const int tag = control->getTag();
    const float max = control->getMax();
    const int selected = getCurrentSelectedTab();
    // The button carries the index for the report; an index may exceed its usual 0..1.
    control->setMax(std::max(max, static_cast<float>(selected)));
    control->setValue(static_cast<float>(selected));
    control->setTag(tag_);
    outer_->valueChanged(control);
    control->setTag(tag);
    control->setMax(max);
    control->setValue(1.0F);
}

}  // namespace nym
