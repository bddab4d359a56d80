#pragma once
// CQMXNymSoftCtrlBaseSet: the control set's parent, a registry of the
// panel's views by tag. Every registered view is a child of the set's root
// view and goes with it; registering a tag again deletes the view it held.
#include <cstdint>
#include <map>

#include "controller/ctrl_set_interface.h"

class QWidget;

namespace nym {

class IQMXParamInfoInterface;
namespace toolkit {
class CControl;
}

class CQMXNymSoftCtrlBaseSet : public CQMXCtrlSetInterface {
public:
    explicit CQMXNymSoftCtrlBaseSet(const IQMXParamInfoInterface& registry);
    ~CQMXNymSoftCtrlBaseSet() override;
    CQMXNymSoftCtrlBaseSet(const CQMXNymSoftCtrlBaseSet&) = delete;
    CQMXNymSoftCtrlBaseSet& operator=(const CQMXNymSoftCtrlBaseSet&) = delete;

    // A control change, beside the editor's dispatch.
    virtual void valueChanged(toolkit::CControl* control) = 0;
    // Sets each registered control whose tag has a descriptor in the registry
    // to the descriptor's normalised value.
    void loadValues();

    // The view registered under `tag`, or null; the control, if it is one.
    QWidget* view(int32_t tag) const;
    toolkit::CControl* control(int32_t tag) const;
    const std::map<int32_t, QWidget*>& views() const { return views_; }

protected:
    void registerView(int32_t tag, QWidget* view, toolkit::CControl* control);

private:
    const IQMXParamInfoInterface& registry_;
    std::map<int32_t, QWidget*> views_;
    std::map<int32_t, toolkit::CControl*> controls_;
};

}  // namespace nym
