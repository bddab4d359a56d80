// The four speaker tabs.
#include "panel/speaker_tab_factory.h"

#include "skin/skin_container.h"
#include "tabs/speaker_eq_tab.h"
#include "tabs/speaker_firmware_tab.h"
#include "tabs/speaker_log_tab.h"
#include "tabs/speaker_setup_tab.h"
#include "tabs/speaker_tab.h"

namespace nym {

SpeakerTab* MakeSpeakerTab(SpeakerTabKind kind, const QRect& rect, const CQMXNymSoftGUIContainer& skin) {
    switch (kind) {
    case SpeakerTabKind::kSetup: return new SpeakerSetupTab(nullptr, rect, &skin);
    case SpeakerTabKind::kEq: {
        auto* tab = new SpeakerEQTab(nullptr, rect);
        tab->setBackgroundSource(skin.LateBitmap(507));
        return tab;
    }
    case SpeakerTabKind::kLog: return new SpeakerLogTab(nullptr, rect, &skin);
    case SpeakerTabKind::kFirmware: return new SpeakerFirmwareTab(nullptr, rect, &skin);
    }
    return nullptr;
}

}  // namespace nym
