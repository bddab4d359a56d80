#pragma once
// The four speaker tabs (setup, EQ, firmware, log) of the main panel's tab
// view 111. Each is a nym::SpeakerTab (tabs/speaker_tab.h) that listens to its
// own controls; the control set makes them here and from then on hands them
// the engine handle, the controller, the selected speaker, whether they are
// shown, the units and the tick.
#include <QRect>

class QWidget;

namespace nym {

class CQMXNymSoftGUIContainer;
class SpeakerTab;

enum class SpeakerTabKind : int { kSetup = 0, kEq = 1, kFirmware = 2, kLog = 3 };
inline constexpr int kSpeakerTabCount = 4;

// Creates the tab of `kind` as a page of `rect` (the tab view's page
// coordinates); its parent, the tab view, owns it.
SpeakerTab* MakeSpeakerTab(SpeakerTabKind kind, const QRect& rect, const CQMXNymSoftGUIContainer& skin);

}  // namespace nym
