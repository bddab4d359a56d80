#pragma once
// The 68 skin bitmap ids in the order the skin loader loads them.
// resources/CMakeLists.txt reads this list to name the generated files, so it
// is the only place that lists them.
namespace nym::skin {

inline constexpr int kBitmapIds[] = {
    511, 500, 501, 502, 503, 504, 505, 506, 507, 508, 512, 509,
    100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113,
    120, 121, 122, 123, 124, 125, 600, 201, 202, 203, 204, 205, 206, 207,
    250, 251, 252, 253, 300, 301, 302, 303, 304, 305, 306, 307,
    404, 405, 510, 254, 255,
    550, 551, 552, 553, 554, 555, 556, 557, 558, 900, 130,
};
inline constexpr int kBitmapCount = static_cast<int>(sizeof kBitmapIds / sizeof kBitmapIds[0]);
static_assert(kBitmapCount == 68, "the skin loader loads 68 bitmaps");

// Ids with a role (docs/skin.md, "Bitmap ids", has the whole table with sizes).
enum BitmapId : int {
    kBackground = 511,        // window background; its size is the window's client size
    kAboutBackground = 900,   // the about view
    kAboutButton = 130,       // tag 165
    kDialogButton = 307,      // face of the dialogs' text buttons
    kFaderTrack = 510,        // master fader (tag 1): track
    kFaderHandle = 600,       // master fader (tag 1): handle
    kOverviewButton = 100,
    kSpeakerTabButton1 = 108,  // 108..111: setup, EQ, firmware, log
    kRecallPageButton = 112,
    kStorePageButton = 113,
    kFactoryButton = 120,
    kUserButton = 121,
    kProceedButton = 122,
    kCancelButton = 123,
    kOkButton = 124,
    kLockFace = 125,
    kTextButton = 201,        // 64 x 36 face with two text lines
    kSmallTextButton = 202,   // link selection and speaker buttons
    kWideTextButton = 203,    // "Go offline", link enables
    kGroupButton = 204,
    kMuteButton = 206,
    kSoloButton = 207,
    kPageIndicator = 250,     // two frames: recall, store
    kComPortPicture = 251,
    kConfirmPanel = 252,
    kComPortDialog = 253,
    kStoreMasterVolumeButton = 300,
    kFrontLockButton = 301,
    kResetEqButton = 302,
    kFullResetButton = 303,
    kRecallButton = 304,
    kStoreButton = 305,
    kResetSpeakersButton = 306,
    kPresetPage1 = 500,       // 500..505: the six preset pages
};

}  // namespace nym::skin
