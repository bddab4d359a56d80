#pragma once
// The skin's layout table: position index 0..74 -> rectangle in
// window coordinates (left, top, right, bottom; right and bottom 0 where only a
// position is given). The skin generator draws the background (bitmap 511)
// from the same table, so the regions it paints and the rectangles the panel
// places its controls in cannot drift apart. docs/skin.md ("Layout table") documents it.
#include <cstdint>

namespace nym::skin {

struct LayoutRect {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
};

inline constexpr int kLayoutCount = 75;
inline constexpr int kWindowWidth = 1400;
inline constexpr int kWindowHeight = 860;

enum LayoutIndex : int {
    kLayoutWindow = 0,        // the whole background
    kLayoutHeader = 1,        // title bar of the panel: product name, about button
    kLayoutMaster = 2,        // master fader strip region
    kLayoutSpeakers = 3,      // the nine speaker positions region
    kLayoutPresets = 4,       // preset region (first tab view inside)
    kLayoutGlobal = 5,        // global settings region (setup, backlight, units, sync, sensitivity, sleep, standby)
    kLayoutBass = 6,          // bass management region
    kLayoutLinks = 7,         // EQ link groups region
    kLayoutLocks = 8,         // locks and resets region
    kLayoutSpeakerTabs = 9,   // speaker tab region (second tab view: setup, EQ, firmware, log)
    kLayoutCellL = 10,        // 10..18: the nine speaker cells in visual order
                              // L C R / LLFE LFE RLFE / LS CS RS
    kLayoutFader = 19,        // master fader (tag 1): track rectangle of bitmap 510
    kLayoutLevelCaption = 20, // captions "Main" / "Level" (tags 214, 215)
    kLayoutLevelReadout = 21, // level read-out and entry (tag 213)
    kLayoutLevelButtons = 22, // level source buttons 126..129, a 2 x 2 grid
    kLayoutMuteSoloAll = 23,  // all-mute (28) and clear-solos (29), side by side
    kLayoutAbout = 24,        // about button (tag 165, bitmap 130)
    kLayoutPresetPageButtons = 25,  // recall / store page buttons (61, 62) and page indicator (56)
    kLayoutPresetPages = 26,  // the first tab view: pages on bitmaps 500..505
    kLayoutSpeakerTabBar = 27,   // the four speaker tab buttons (bitmaps 108..111)
    kLayoutSpeakerTabPage = 28,  // one speaker tab page (bitmaps 506..509)
    kLayoutEqGraph = 29,      // suggested EQ graph rectangle (a recessed well on page 507)
    kLayoutGlobalBoxes = 30,  // global settings parameter boxes: 2 columns x 4 rows
    kLayoutBassButtons = 31,  // bass management buttons 66, 67
    kLayoutBassBoxes = 32,    // bass management parameter boxes 68..71: 2 x 2
    kLayoutLinkSelect = 33,   // speaker selection buttons 141..157: 9 + 8 in two rows
    kLayoutLinkGroups = 34,   // group buttons 158..160 and Remove (161), one row
    kLayoutLinkEnables = 35,  // group enables 162..164, under the group buttons
    kLayoutLocksPanel = 36,   // lock buttons 72..83 (lock masks 0 and 1), one row
    kLayoutLocksPresets = 37, // lock buttons 84..97 (preset locks), one row
    kLayoutResets = 38,       // 98, 99, 100, 101, 102 in one row
    kLayoutOverview = 39,     // overview button 117 (bitmap 100), top right of the speakers region
    kLayoutModelPicture = 40, // model picture (550..558) on the setup tab
    kLayoutConfirm = 41,      // store confirmation panel (bitmap 252), centred over the presets
    kLayoutAboutView = 42,    // about view (bitmap 900), centred in the window
    kLayoutComDialog = 43,    // COM port dialog (bitmap 253), centred in the window
    // 44..74: not used by this skin (zero).
};

// Regions are panels with a 28-pixel title strip; controls go below it.
inline constexpr int kRegionTitleHeight = 28;

inline constexpr LayoutRect kLayout[kLayoutCount] = {
    {0, 0, 1400, 860},      // 0 window
    {0, 0, 1400, 52},       // 1 header
    {16, 64, 176, 844},     // 2 master
    {188, 64, 712, 432},    // 3 speakers
    {724, 64, 1076, 432},   // 4 presets
    {1088, 64, 1384, 260},  // 5 global settings
    {1088, 272, 1384, 432}, // 6 bass management
    {952, 444, 1384, 640},  // 7 link groups
    {952, 652, 1384, 844},  // 8 locks and resets
    {188, 444, 940, 844},   // 9 speaker tabs
    {200, 100, 360, 200},   // 10 L
    {370, 100, 530, 200},   // 11 C
    {540, 100, 700, 200},   // 12 R
    {200, 210, 360, 310},   // 13 LLFE
    {370, 210, 530, 310},   // 14 LFE
    {540, 210, 700, 310},   // 15 RLFE
    {200, 320, 360, 420},   // 16 LS
    {370, 320, 530, 420},   // 17 CS
    {540, 320, 700, 420},   // 18 RS
    {72, 104, 120, 524},    // 19 fader track (48 x 420)
    {28, 540, 164, 560},    // 20 level captions
    {28, 562, 164, 592},    // 21 level read-out
    {28, 612, 164, 692},    // 22 level source buttons (2 x 2 of 64 x 36)
    {28, 712, 164, 748},    // 23 all-mute, clear solos
    {1306, 12, 1384, 40},   // 24 about button (78 x 28)
    {736, 100, 1064, 128},  // 25 preset page buttons
    {736, 140, 1064, 420},  // 26 first tab view (328 x 280)
    {200, 480, 928, 508},   // 27 speaker tab bar
    {200, 516, 928, 832},   // 28 speaker tab page (728 x 316)
    {216, 532, 736, 772},   // 29 EQ graph (520 x 240)
    {1100, 100, 1372, 252}, // 30 global boxes
    {1100, 308, 1372, 336}, // 31 bass buttons
    {1100, 344, 1372, 424}, // 32 bass boxes
    {964, 480, 1372, 540},  // 33 link speaker selection
    {964, 552, 1372, 592},  // 34 link group buttons
    {964, 600, 1372, 628},  // 35 link enables
    {1028, 688, 1372, 712}, // 36 panel locks (label at 964)
    {1028, 724, 1372, 748}, // 37 preset locks (label at 964)
    {964, 804, 1372, 832},  // 38 resets
    {606, 70, 700, 94},     // 39 overview button
    {812, 526, 922, 676},   // 40 model picture (110 x 150), right of the setup tab's controls
    {710, 310, 1090, 480},  // 41 confirmation (380 x 170)
    {470, 290, 930, 570},   // 42 about view (460 x 280)
    {480, 300, 920, 560},   // 43 COM port dialog (440 x 260)
};

}  // namespace nym::skin
