#pragma once
// Fixed facts of the main panel that the controller acts on: the nine speaker
// positions, the lock buttons and the panel's tags.
#include <array>
#include <cstdint>

// The main panel's tags by name; a run of like controls is named by its first
// tag. editor/panel_controls.cpp has every control's row.
namespace tag {
inline constexpr int32_t kFader = 1;
inline constexpr int32_t kLevelSource = 2;  // not a control: the level source shown (0..3) on 126..129
// Select the speaker at a position; no control of the panel has these tags.
inline constexpr int32_t kSelectL = 4;
inline constexpr int32_t kSelectR = 5;
inline constexpr int32_t kSelectC = 6;
inline constexpr int32_t kSelectLfe = 7;
inline constexpr int32_t kSelectLlfe = 8;
inline constexpr int32_t kSelectRlfe = 9;
inline constexpr int32_t kSelectCs = 41;
inline constexpr int32_t kSelectRs = 42;
inline constexpr int32_t kSelectLs = 43;
// Mute and solo of the nine positions.
inline constexpr int32_t kMuteL = 10, kSoloL = 11;
inline constexpr int32_t kMuteR = 12, kSoloR = 13;
inline constexpr int32_t kMuteC = 14, kSoloC = 15;
inline constexpr int32_t kMuteLlfe = 16, kSoloLlfe = 17;
inline constexpr int32_t kMuteLfe = 18, kSoloLfe = 19;
inline constexpr int32_t kMuteRlfe = 20, kSoloRlfe = 21;
inline constexpr int32_t kMuteLs = 22, kSoloLs = 23;
inline constexpr int32_t kMuteCs = 24, kSoloCs = 25;
inline constexpr int32_t kMuteRs = 26, kSoloRs = 27;
inline constexpr int32_t kAllMute = 28;
inline constexpr int32_t kClearSolos = 29;
// Fixed bass management presets (30..36) and analog sensitivities (37..40); tags only.
inline constexpr int32_t kBassShortcut1 = 30;
inline constexpr int32_t kSensitivityShortcut1 = 37;
inline constexpr int32_t kToggleOnline = 49;
inline constexpr int32_t kRefreshSpeakers = 54;  // tag only
inline constexpr int32_t kPresetPageIndicator = 56;
inline constexpr int32_t kRecall = 57;
inline constexpr int32_t kStoreButton = 58;  // asks before it stores (kStore)
inline constexpr int32_t kSelectedPresetName = 59;
inline constexpr int32_t kStoreNameField = 60;
inline constexpr int32_t kRecallPage = 61;
inline constexpr int32_t kStorePage = 62;
inline constexpr int32_t kPresetCategory = 63;
inline constexpr int32_t kPresetList = 64;
inline constexpr int32_t kTypedPresetName = 65;
inline constexpr int32_t kBassOn = 66;
inline constexpr int32_t kBassSub = 67;
inline constexpr int32_t kBassPreset = 68;
inline constexpr int32_t kSatelliteFilter = 69;
inline constexpr int32_t kSub4thOrder = 70;
inline constexpr int32_t kSub2ndOrder = 71;
inline constexpr int32_t kPanelLock1 = 72;   // 72..83: lock masks 0 and 1
inline constexpr int32_t kPresetLock1 = 84;  // 84..97: presets 1..14
inline constexpr int32_t kStoreMasterVolume = 98;
inline constexpr int32_t kFrontLock = 99;
inline constexpr int32_t kResetSpeakers = 100;
inline constexpr int32_t kResetEq = 101;
inline constexpr int32_t kFullReset = 102;
inline constexpr int32_t kSetupType = 103;
inline constexpr int32_t kBacklight = 104;
inline constexpr int32_t kUnits = 105;
inline constexpr int32_t kComPort = 106;
inline constexpr int32_t kWordSync = 107;
inline constexpr int32_t kSensitivity = 108;
inline constexpr int32_t kSleepMode = 109;
inline constexpr int32_t kStandbyMode = 110;
inline constexpr int32_t kSpeakerTabs = 111;
inline constexpr int32_t kStore = 113;  // "Proceed" of the overwrite question
inline constexpr int32_t kCancelStore = 114;
inline constexpr int32_t kLockedOk = 115;
inline constexpr int32_t kOverview = 117;
inline constexpr int32_t kSpeakerButton1 = 118;  // 118..125
inline constexpr int32_t kLevelSourceRef1 = 126;  // 126..128 the reference levels
inline constexpr int32_t kLevelSourceFader = 129;
inline constexpr int32_t kNameL = 130, kNameC = 131, kNameR = 132;
inline constexpr int32_t kNameLlfe = 133, kNameLfe = 134, kNameRlfe = 135;
inline constexpr int32_t kNameLs = 136, kNameCs = 137, kNameRs = 138;
inline constexpr int32_t kFactoryPresets = 139;
inline constexpr int32_t kUserPresets = 140;
inline constexpr int32_t kSelectionButton0 = 140;  // + speaker index 1..17
inline constexpr int32_t kGroupButton1 = 158;  // 158..160
inline constexpr int32_t kRemoveFromGroups = 161;
inline constexpr int32_t kGroupEnable1 = 162;
inline constexpr int32_t kAbout = 165;
inline constexpr int32_t kLevelEntry = 213;
inline constexpr int32_t kMainCaption = 214;
inline constexpr int32_t kLevelCaption = 215;
}  // namespace tag

inline constexpr int kPanelPositions = 9;

struct PanelPosition {
    const char* label;
    int32_t nameTag;
    int32_t muteTag;
    int32_t soloTag;
    int32_t task;
};

// In visual order.
inline constexpr std::array<PanelPosition, kPanelPositions> kPanelPositionTable = {{
    {"L", tag::kNameL, tag::kMuteL, tag::kSoloL, 1},
    {"C", tag::kNameC, tag::kMuteC, tag::kSoloC, 3},
    {"R", tag::kNameR, tag::kMuteR, tag::kSoloR, 2},
    {"LLFE", tag::kNameLlfe, tag::kMuteLlfe, tag::kSoloLlfe, 8},
    {"LFE", tag::kNameLfe, tag::kMuteLfe, tag::kSoloLfe, 4},
    {"RLFE", tag::kNameRlfe, tag::kMuteRlfe, tag::kSoloRlfe, 9},
    {"LS", tag::kNameLs, tag::kMuteLs, tag::kSoloLs, 5},
    {"CS", tag::kNameCs, tag::kMuteCs, tag::kSoloCs, 7},
    {"RS", tag::kNameRs, tag::kMuteRs, tag::kSoloRs, 6},
}};

// Tags 4..9 and 41..43 select the speaker at these positions.
inline constexpr std::array<int32_t, 6> kSelectTags4to9 = {0, 2, 1, 4, 3, 5};
inline constexpr std::array<int32_t, 3> kSelectTags41to43 = {7, 8, 6};
// Tags 118..125: the speaker buttons of the speaker view.
inline constexpr int kSpeakerButtons = 8;

struct LockButton {
    int32_t tag;
    int32_t mask;  // lock mask 0, 1 or 2
    int32_t bit;
};
inline constexpr std::array<LockButton, 26> kLockButtons = {{
    {72, 0, 4}, {73, 0, 5}, {74, 0, 6}, {75, 0, 11}, {76, 0, 10},
    {77, 1, 0}, {78, 1, 1}, {79, 1, 2}, {80, 1, 5}, {81, 1, 6}, {82, 1, 11}, {83, 1, 9},
    {84, 2, 0}, {85, 2, 1}, {86, 2, 2}, {87, 2, 3}, {88, 2, 4}, {89, 2, 5}, {90, 2, 6},
    {91, 2, 7}, {92, 2, 8}, {93, 2, 9}, {94, 2, 10}, {95, 2, 11}, {96, 2, 12}, {97, 2, 13},
}};

// Speaker parameter numbers and their bits in lock mask 1 (the setup tab's locks).
struct ParameterLock {
    int32_t parameter;
    int32_t bit;
};
inline constexpr std::array<ParameterLock, 12> kParameterLocks = {{
    {18, 0}, {19, 1}, {23, 2}, {24, 3}, {25, 4}, {26, 5}, {29, 6}, {30, 7}, {31, 8}, {32, 9}, {33, 10}, {34, 11},
}};

