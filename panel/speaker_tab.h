#pragma once
// The seam of the four speaker tabs (setup, EQ, firmware, log) in the main
// panel's tab view 111. The control set creates each tab through
// MakeSpeakerTab and from then on hands it the engine handle, the
// controller, the selected speaker, its tick and the control changes of its
// tag range. A tab issue replaces its placeholder in MakeSpeakerTab by its
// own class; nothing else of the panel changes.
#include <cstdint>
#include <memory>

#include <QRect>

class CNymInstallerDlg;
class QWidget;
struct CSpeakerData;

namespace nym {

class CQMXNymSoftGUIContainer;
namespace toolkit {
class CControl;
class CControlListener;
}  // namespace toolkit

enum class SpeakerTabKind : int { kSetup = 0, kEq = 1, kFirmware = 2, kLog = 3 };
inline constexpr int kSpeakerTabCount = 4;

// Control tags a tab owns: changes of these go to its ValueChanged, never to
// the controller's dispatch. Firmware and log own none (first > last).
struct TagRange {
    int32_t first;
    int32_t last;
    bool Contains(int32_t tag) const { return tag >= first && tag <= last; }
};
TagRange SpeakerTabTags(SpeakerTabKind kind);

class SpeakerTab {
public:
    virtual ~SpeakerTab() = default;
    // The tab's page; the tab view takes it as a child.
    virtual QWidget* View() = 0;
    // A new engine instance (-1: none). Per-speaker settings go through its getters and setters.
    virtual void SetEngineHandle(int32_t handle) = 0;
    // The controller (null while the editor is closed): SpeakerPush, SetParameterLock, ParameterLocked.
    virtual void SetController(CNymInstallerDlg* controller) = 0;
    // The speaker the tab shows, null for none; called again when its data was read anew.
    virtual void ShowSpeaker(CSpeakerData* record) = 0;
    // Every running tick of the controller (timer 1, 20 ms).
    virtual void Tick() = 0;
    // A change of a control whose tag lies in the tab's range; its controls are
    // created with the panel's listener (the editor) and the tags of SpeakerTabTags.
    virtual void ValueChanged(toolkit::CControl* control) = 0;
    // Distances in inches (true) or metres ("Units", tag 105).
    virtual void SetInches(bool /*inches*/) {}
};

// Creates the tab of `kind` on a page of `rect` (in the tab view's page
// coordinates), with `listener` for its controls.
std::unique_ptr<SpeakerTab> MakeSpeakerTab(SpeakerTabKind kind, const QRect& rect, toolkit::CControlListener* listener,
                                           const CQMXNymSoftGUIContainer& skin);

}  // namespace nym
