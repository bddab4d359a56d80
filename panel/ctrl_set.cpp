// The main panel: its views and what it hands on to the tabs and dialogs. The
// panel's other parts have their own files (ctrl_set_*.cpp).
#include "panel/ctrl_set.h"

#include "dialogs/com_port_dlg.h"
#include "dialogs/software_dlg.h"
#include "panel/ctrl_set_views.h"
#include "tabs/speaker_tab.h"

namespace nym {
using namespace panel_detail;

CQMXNymSoftCtrlSet::CQMXNymSoftCtrlSet(toolkit::CControlListener* listener, const CQMXNymSoftGUIContainer& skin,
                                       const IQMXParamInfoInterface& registry, int /*mode*/)
    : CQMXNymSoftCtrlBaseSet(registry), listener_(listener), skin_(skin), views_(std::make_unique<Views>()) {
    build();
}

CQMXNymSoftCtrlSet::~CQMXNymSoftCtrlSet() {
    // The root takes every view with it; the tabs' pages are among them.
    delete views_->root;
}

QWidget* CQMXNymSoftCtrlSet::rootView() const { return views_->root; }

void CQMXNymSoftCtrlSet::setEngineHandle(int32_t handle) {
    handle_ = handle;
    for (SpeakerTab* tab : tabs_)
        if (tab != nullptr) tab->setEngineHandle(handle);
    views_->software->setEngineHandle(handle);
}

void CQMXNymSoftCtrlSet::setController(CNymInstallerDlg* controller) {
    controller_ = controller;
    for (SpeakerTab* tab : tabs_)
        if (tab != nullptr) tab->setController(controller);
    refreshStatus();
}

void CQMXNymSoftCtrlSet::showSpeaker(CSpeakerData* record) {
    shown_ = record;
    for (SpeakerTab* tab : tabs_)
        if (tab != nullptr) tab->setSpeaker(record);
}

void CQMXNymSoftCtrlSet::tick() {
    for (SpeakerTab* tab : tabs_)
        if (tab != nullptr) tab->tick();
}

CQMXComPortDlgInterface& CQMXNymSoftCtrlSet::comPortDialog() { return *views_->comPort; }

CQMXSoftwareDlgInterface* CQMXNymSoftCtrlSet::softwareDialog() { return views_->software; }

QWidget* CQMXNymSoftCtrlSet::ownerWindow() const { return views_->root->window(); }

}  // namespace nym
