#pragma once
// Fixed facts of the main panel that the controller acts on: the nine speaker
// positions, the lock buttons and the panel's tags.
#include <array>
#include <cstdint>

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
    {"L", 130, 10, 11, 1},
    {"C", 131, 14, 15, 3},
    {"R", 132, 12, 13, 2},
    {"LLFE", 133, 16, 17, 8},
    {"LFE", 134, 18, 19, 4},
    {"RLFE", 135, 20, 21, 9},
    {"LS", 136, 22, 23, 5},
    {"CS", 137, 24, 25, 7},
    {"RS", 138, 26, 27, 6},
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

// Tags the controller shows values on or acts on by name.
namespace tag {
inline constexpr int32_t kFader = 1;
inline constexpr int32_t kLevelSource = 2;
inline constexpr int32_t kAllMute = 28;
inline constexpr int32_t kClearSolos = 29;
inline constexpr int32_t kToggleOnline = 49;
inline constexpr int32_t kRefreshSpeakers = 54;
inline constexpr int32_t kRecall = 57;
inline constexpr int32_t kStoreNameField = 60;
inline constexpr int32_t kBassOn = 66;
inline constexpr int32_t kBassSub = 67;
inline constexpr int32_t kBassPreset = 68;
inline constexpr int32_t kSatelliteFilter = 69;
inline constexpr int32_t kSub4thOrder = 70;
inline constexpr int32_t kSub2ndOrder = 71;
inline constexpr int32_t kStoreMasterVolume = 98;
inline constexpr int32_t kFrontLock = 99;
inline constexpr int32_t kSetupType = 103;
inline constexpr int32_t kBacklight = 104;
inline constexpr int32_t kComPort = 106;
inline constexpr int32_t kWordSync = 107;
inline constexpr int32_t kSensitivity = 108;
inline constexpr int32_t kSleepMode = 109;
inline constexpr int32_t kStandbyMode = 110;
inline constexpr int32_t kStore = 113;
inline constexpr int32_t kSelectionButton0 = 140;  // + speaker index 1..17
inline constexpr int32_t kGroupEnable1 = 162;
inline constexpr int32_t kLevelEntry = 213;
}  // namespace tag
