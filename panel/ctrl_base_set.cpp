#include "panel/ctrl_base_set.h"

#include <QWidget>

#include "model/param_info.h"
#include "widgets/toolkit/control.h"

namespace nym {

CQMXNymSoftCtrlBaseSet::CQMXNymSoftCtrlBaseSet(const IQMXParamInfoInterface& registry) : registry_(registry) {}

CQMXNymSoftCtrlBaseSet::~CQMXNymSoftCtrlBaseSet() = default;

void CQMXNymSoftCtrlBaseSet::registerView(int32_t tag, QWidget* view, toolkit::CControl* control) {
    if (const auto it = views_.find(tag); it != views_.end() && it->second != view) delete it->second;
    views_[tag] = view;
    if (control)
        controls_[tag] = control;
    else
        controls_.erase(tag);
}

QWidget* CQMXNymSoftCtrlBaseSet::view(int32_t tag) const {
    const auto it = views_.find(tag);
    return it == views_.end() ? nullptr : it->second;
}

toolkit::CControl* CQMXNymSoftCtrlBaseSet::control(int32_t tag) const {
    const auto it = controls_.find(tag);
    return it == controls_.end() ? nullptr : it->second;
}

void CQMXNymSoftCtrlBaseSet::loadValues() {
    for (const auto& [tag, c] : controls_)
        if (tag >= 0)
            if (const CQMXParamDescriptor* d = registry_.Descriptor(static_cast<uint32_t>(tag)))
                c->setValue(static_cast<float>(d->normalised));
}

}  // namespace nym
