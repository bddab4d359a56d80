#pragma once
// What the main panel asks of each of the four speaker tabs (setup, EQ,
// firmware, log). The panel builds each tab once inside the speaker tab view,
// hands it the engine instance (through a SpeakerLink) and the controller, tells it the selected
// speaker and whether it is shown, and runs its tick once per timer tick.
// A tab listens to its own controls.
#include <cstdint>

#include "link/speaker_link.h"
#include "widgets/toolkit/control.h"
#include "widgets/toolkit/view_container.h"

class CNymInstallerDlg;
struct CSpeakerData;

namespace nym {

class SpeakerTab : public toolkit::CViewContainer, public toolkit::CControlListener {
public:
    using toolkit::CViewContainer::CViewContainer;

    // The engine instance (-1: none yet); a new one after every rescan. The
    // tab reaches it only through its link, which never destroys it.
    virtual void setEngineHandle(int32_t handle) { link_ = SpeakerLink::Borrow(handle); }
    // The engine controller; null while the panel has none.
    virtual void setController(CNymInstallerDlg* controller) { controller_ = controller; }
    // The speaker to show (null: none); the tab refreshes.
    virtual void setSpeaker(CSpeakerData* record) = 0;
    // Whether the tab is the visible one; becoming visible refreshes it.
    virtual void setShown(bool shown) = 0;
    // Reloads every control from the speaker record and the engine (only
    // while shown and with a speaker).
    virtual void refresh() = 0;
    // Once per controller timer tick.
    virtual void tick() {}
    // Distances in inches (true) or metres, from the panel's "Units" box.
    virtual void setInches(bool /*inches*/) {}

protected:
    SpeakerLink link_;
    CNymInstallerDlg* controller_ = nullptr;
};

}  // namespace nym
