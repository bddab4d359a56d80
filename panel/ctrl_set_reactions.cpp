// The panel's own part of a control change, as its row names it: preset pages,
// sources and categories, the store confirmation, the speaker radio group,
// the level source buttons, the link marks and the speaker tabs.
#include <algorithm>

#include "controller/nym_installer_dlg.h"
#include "controller/panel_controls.h"
#include "model/panel_tags.h"
#include "panel/ctrl_set_views.h"
#include "panel/network_overview.h"
#include "tabs/speaker_tab.h"
#include "widgets/ctab_view.h"
#include "widgets/list_menu.h"
#include "widgets/on_off_text_button.h"
#include "widgets/param_box.h"
#include "widgets/toolkit/option_menu.h"
#include "widgets/toolkit/slider.h"
#include "widgets/toolkit/text_edit.h"
#include "widgets/toolkit/view_container.h"

namespace nym {
using namespace panel_detail;
using toolkit::CControl;

bool CQMXNymSoftCtrlSet::dispatches(const CControl* c) const {
    const PanelControl* row = PanelControlOf(c->getTag());
    return !row || !row->pressOnly || c->getValue() == 1.0F;
}

void CQMXNymSoftCtrlSet::valueChanged(CControl* c) {
    const PanelControl* row = PanelControlOf(c->getTag());
    if (!row) return;
    const float value = c->getValue();
    const bool pressed = value == 1.0F;
    switch (row->panel) {
    case PanelAction::kNothing: break;
    case PanelAction::kPresetPage:
        if (pressed) showPresetPage(row->arg);
        else c->setValue(1.0F);  // the page shown stays lit
        break;
    case PanelAction::kPresetSource:
        if (pressed) setPresetSource(row->arg == 1);
        break;
    case PanelAction::kPresetCategory:
        views_->presetList->setValue(0);
        fillPresetList();
        break;
    case PanelAction::kPresetChoice: views_->selectedName->setText(views_->presetList->getCell(static_cast<int>(value), 0)); break;
    case PanelAction::kTypedName: views_->storeName->setText(views_->typedName->getText()); break;
    case PanelAction::kAskStore:
        if (pressed) onStorePressed();
        break;
    case PanelAction::kCloseOverwrite:
        if (pressed) views_->overwrite->hide();
        break;
    case PanelAction::kCloseLocked:
        if (pressed) views_->locked->hide();
        break;
    case PanelAction::kUnits: displayUpdate(row->tag, value); break;
    case PanelAction::kSpeakerTab: showTab(static_cast<int>(value)); break;
    case PanelAction::kLevelEntry: {
        float position = 0;
        if (!positionOfLevelText(views_->readout->getText(), position)) position = views_->fader->getValue();
        c->setValue(position);
        views_->readout->setText(levelText(position));
        break;
    }
    case PanelAction::kViewRadio:
        if (pressed) selectRadio(row->tag);
        else c->setValue(1.0F);  // pressing the lit one keeps it lit
        break;
    case PanelAction::kLevelSourceRadio:
        if (pressed) displayUpdate(tag::kLevelSource, static_cast<float>(row->arg));
        else c->setValue(1.0F);
        break;
    case PanelAction::kLinkMark: marks_[static_cast<std::size_t>(row->arg)] = value != 0.0F; break;
    }
}

void CQMXNymSoftCtrlSet::hideOverlays() {
    views_->overwrite->hide();
    views_->locked->hide();
    if (openBox_ && openBox_->menu()) openBox_->menu()->hidePopup();
    openBox_ = nullptr;
}

void CQMXNymSoftCtrlSet::selectRadio(int32_t t) {
    views_->overviewButton->setValue(t == tag::kOverview ? 1.0F : 0.0F);
    for (int i = 0; i < kSpeakerButtons; ++i) views_->speakerButtons[static_cast<std::size_t>(i)]->setValue(t == tag::kSpeakerButton1 + i ? 1.0F : 0.0F);
    const bool overview = t == tag::kOverview;
    views_->overview->setVisible(overview);
    views_->speakerTabs->setVisible(!overview);
    if (overview) {
        refreshOverview();
        views_->overview->setFocus();
    }
    tellTabsShown();
}

// An overview row chosen: that speaker in the tabs, its button lit.
void CQMXNymSoftCtrlSet::chooseSpeaker(int32_t slot) {
    if (!controller_) return;
    controller_->SelectSlot(slot);
    if (!shown_ || shown_->index != slot) return;
    const auto at = std::find(buttonSlots_.begin(), buttonSlots_.end(), slot);
    if (at != buttonSlots_.end()) selectRadio(tag::kSpeakerButton1 + static_cast<int32_t>(at - buttonSlots_.begin()));
    views_->speakerTabs->setFocus();
}

void CQMXNymSoftCtrlSet::tellTabsShown() {
    const int current = !views_->speakerTabs->isHidden() ? views_->speakerTabs->getCurrentSelectedTab() : -1;
    if (current >= 0 && current < kSpeakerTabCount) builtTab(current);
    for (int k = 0; k < kSpeakerTabCount; ++k)
        if (SpeakerTab* tab = tabs_[static_cast<std::size_t>(k)]) tab->setShown(k == current);
}

void CQMXNymSoftCtrlSet::showTab(int index) {
    if (index < 0 || index >= kSpeakerTabCount) return;
    views_->speakerTabs->selectTab(index);
    tellTabsShown();
    for (COnOffTextButton* b : views_->speakerButtons) b->update();
}

}  // namespace nym
