#pragma once
// The main panel's controls, one row each: what the panel builds for a tag,
// where, what the panel itself does with a change and what the controller
// does. The panel's builder and its own reactions, and the controller's
// dispatch, all read these rows; nothing else tells what a tag is.
#include <cstdint>
#include <span>

#include "skin/skin_layout.h"

namespace nym {

enum class ControlKind : uint8_t {
    kTagOnly,  // no control on the panel: the tag is dispatched all the same
    kSlider,
    kTextEdit,
    kTextLabel,
    kOnOff,
    kOnOffText,
    kKick,
    kKickText,
    kMovie,
    kList,
    kParamBox,
    kTabView,
};

// The panel's own part of a change.
enum class PanelAction : uint8_t {
    kNothing,
    kPresetPage,       // arg: the page shown (0 recall, 1 store)
    kPresetSource,     // arg: 1 user presets, 0 factory
    kPresetCategory,
    kPresetChoice,
    kTypedName,
    kAskStore,
    kCloseOverwrite,
    kCloseLocked,
    kUnits,
    kSpeakerTab,
    kLevelEntry,
    kViewRadio,        // the overview and the speaker buttons, one lit
    kLevelSourceRadio, // arg: the level source 0..3
    kLinkMark,         // arg: the monitor task 1..17
};

// The controller's part: each action is one handler of the controller.
enum class ControllerAction : uint8_t {
    kNothing,
    kFader,
    kSelectPosition,
    kSpeakerButton,
    kMuteSolo,
    kAllMute,
    kClearSolos,
    kBassShortcut,
    kToggleOnline,
    kRefreshSpeakers,
    kRecall,
    kBassBit,
    kBassField,
    kLockButton,
    kFrontPanelSwitch,
    kReset,
    kSetupType,
    kImmediateChoice,
    kComPort,
    kWantedChoice,
    kStore,
    kLevelSource,
    kLinkGroup,
    kGroupEnable,
};

struct PanelControl {
    int32_t tag;
    ControlKind kind;
    skin::LayoutIndex region;  // the skin region the control sits in
    int8_t cell;               // its place in the region's arrangement (the builder's)
    int16_t bitmap;            // skin bitmap id; 0 none
    const char* caption;       // the text it shows (first line), or null
    const char* caption2;      // second line, or null
    const char* name;          // accessible name where the caption does not name it, or null
    PanelAction panel;
    int8_t arg;                // the panel action's argument
    ControllerAction controller;
    bool pressOnly;            // the controller hears only the press, not the release
};

// Every row, in the order the panel builds them.
std::span<const PanelControl> PanelControls();
// The row of `tag`, or null.
const PanelControl* PanelControlOf(int32_t tag);

}  // namespace nym
