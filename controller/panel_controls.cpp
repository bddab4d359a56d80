#include "controller/panel_controls.h"

#include <algorithm>
#include <array>

#include "model/panel_tags.h"
#include "skin/skin_ids.h"

namespace nym {
namespace {

using namespace skin;
using K = ControlKind;
using P = PanelAction;
using C = ControllerAction;

// tag, kind, region, cell, bitmap, caption, caption2, accessible name, panel action, arg, controller action, press only
constexpr PanelControl kRows[] = {
    // Master strip
    {tag::kFader, K::kSlider, kLayoutFader, 0, kFaderHandle, nullptr, nullptr, "Master level", P::kNothing, 0, C::kFader, false},
    {tag::kMainCaption, K::kTextLabel, kLayoutLevelCaption, 0, 0, "Main", nullptr, nullptr, P::kNothing, 0, C::kNothing, false},
    {tag::kLevelCaption, K::kTextLabel, kLayoutLevelCaption, 1, 0, "Level", nullptr, nullptr, P::kNothing, 0, C::kNothing, false},
    {tag::kLevelEntry, K::kTextEdit, kLayoutLevelReadout, 0, 0, "0 dB", nullptr, "Level readout", P::kLevelEntry, 0, C::kFader, false},
    {tag::kLevelSourceRef1, K::kOnOffText, kLayoutLevelButtons, 0, kTextButton, "Lvl 1", "Ref.", nullptr, P::kLevelSourceRadio, 0, C::kLevelSource, false},
    {tag::kLevelSourceRef1 + 1, K::kOnOffText, kLayoutLevelButtons, 1, kTextButton, "Lvl 2", "Ref.", nullptr, P::kLevelSourceRadio, 1, C::kLevelSource, false},
    {tag::kLevelSourceRef1 + 2, K::kOnOffText, kLayoutLevelButtons, 2, kTextButton, "Lvl 3", "Ref.", nullptr, P::kLevelSourceRadio, 2, C::kLevelSource, false},
    {tag::kLevelSourceFader, K::kOnOffText, kLayoutLevelButtons, 3, kTextButton, "Fader", "Use", nullptr, P::kLevelSourceRadio, 3, C::kLevelSource, false},
    {tag::kAllMute, K::kKickText, kLayoutMuteSoloAll, 0, kTextButton, "All", "Mute", nullptr, P::kNothing, 0, C::kAllMute, false},
    {tag::kClearSolos, K::kKickText, kLayoutMuteSoloAll, 1, kTextButton, "Solo", "Clear", nullptr, P::kNothing, 0, C::kClearSolos, false},
    {tag::kToggleOnline, K::kKickText, kLayoutMuteSoloAll, 2, kWideTextButton, "Go offline", nullptr, nullptr, P::kNothing, 0, C::kToggleOnline, true},
    // The nine speaker positions, in visual order
    {tag::kNameL, K::kTextEdit, kLayoutCellL, 0, 0, nullptr, nullptr, "Speaker L", P::kNothing, 0, C::kNothing, false},
    {tag::kMuteL, K::kOnOffText, kLayoutCellL, 1, kMuteButton, "Mute", nullptr, "Mute L", P::kNothing, 0, C::kMuteSolo, false},
    {tag::kSoloL, K::kOnOffText, kLayoutCellL, 2, kSoloButton, "Solo", nullptr, "Solo L", P::kNothing, 0, C::kMuteSolo, false},
    {tag::kNameC, K::kTextEdit, static_cast<LayoutIndex>(kLayoutCellL + 1), 0, 0, nullptr, nullptr, "Speaker C", P::kNothing, 0, C::kNothing, false},
    {tag::kMuteC, K::kOnOffText, static_cast<LayoutIndex>(kLayoutCellL + 1), 1, kMuteButton, "Mute", nullptr, "Mute C", P::kNothing, 0, C::kMuteSolo, false},
    {tag::kSoloC, K::kOnOffText, static_cast<LayoutIndex>(kLayoutCellL + 1), 2, kSoloButton, "Solo", nullptr, "Solo C", P::kNothing, 0, C::kMuteSolo, false},
    {tag::kNameR, K::kTextEdit, static_cast<LayoutIndex>(kLayoutCellL + 2), 0, 0, nullptr, nullptr, "Speaker R", P::kNothing, 0, C::kNothing, false},
    {tag::kMuteR, K::kOnOffText, static_cast<LayoutIndex>(kLayoutCellL + 2), 1, kMuteButton, "Mute", nullptr, "Mute R", P::kNothing, 0, C::kMuteSolo, false},
    {tag::kSoloR, K::kOnOffText, static_cast<LayoutIndex>(kLayoutCellL + 2), 2, kSoloButton, "Solo", nullptr, "Solo R", P::kNothing, 0, C::kMuteSolo, false},
    {tag::kNameLlfe, K::kTextEdit, static_cast<LayoutIndex>(kLayoutCellL + 3), 0, 0, nullptr, nullptr, "Speaker LLFE", P::kNothing, 0, C::kNothing, false},
    {tag::kMuteLlfe, K::kOnOffText, static_cast<LayoutIndex>(kLayoutCellL + 3), 1, kMuteButton, "Mute", nullptr, "Mute LLFE", P::kNothing, 0, C::kMuteSolo, false},
    {tag::kSoloLlfe, K::kOnOffText, static_cast<LayoutIndex>(kLayoutCellL + 3), 2, kSoloButton, "Solo", nullptr, "Solo LLFE", P::kNothing, 0, C::kMuteSolo, false},
    {tag::kNameLfe, K::kTextEdit, static_cast<LayoutIndex>(kLayoutCellL + 4), 0, 0, nullptr, nullptr, "Speaker LFE", P::kNothing, 0, C::kNothing, false},
    {tag::kMuteLfe, K::kOnOffText, static_cast<LayoutIndex>(kLayoutCellL + 4), 1, kMuteButton, "Mute", nullptr, "Mute LFE", P::kNothing, 0, C::kMuteSolo, false},
    {tag::kSoloLfe, K::kOnOffText, static_cast<LayoutIndex>(kLayoutCellL + 4), 2, kSoloButton, "Solo", nullptr, "Solo LFE", P::kNothing, 0, C::kMuteSolo, false},
    {tag::kNameRlfe, K::kTextEdit, static_cast<LayoutIndex>(kLayoutCellL + 5), 0, 0, nullptr, nullptr, "Speaker RLFE", P::kNothing, 0, C::kNothing, false},
    {tag::kMuteRlfe, K::kOnOffText, static_cast<LayoutIndex>(kLayoutCellL + 5), 1, kMuteButton, "Mute", nullptr, "Mute RLFE", P::kNothing, 0, C::kMuteSolo, false},
    {tag::kSoloRlfe, K::kOnOffText, static_cast<LayoutIndex>(kLayoutCellL + 5), 2, kSoloButton, "Solo", nullptr, "Solo RLFE", P::kNothing, 0, C::kMuteSolo, false},
    {tag::kNameLs, K::kTextEdit, static_cast<LayoutIndex>(kLayoutCellL + 6), 0, 0, nullptr, nullptr, "Speaker LS", P::kNothing, 0, C::kNothing, false},
    {tag::kMuteLs, K::kOnOffText, static_cast<LayoutIndex>(kLayoutCellL + 6), 1, kMuteButton, "Mute", nullptr, "Mute LS", P::kNothing, 0, C::kMuteSolo, false},
    {tag::kSoloLs, K::kOnOffText, static_cast<LayoutIndex>(kLayoutCellL + 6), 2, kSoloButton, "Solo", nullptr, "Solo LS", P::kNothing, 0, C::kMuteSolo, false},
    {tag::kNameCs, K::kTextEdit, static_cast<LayoutIndex>(kLayoutCellL + 7), 0, 0, nullptr, nullptr, "Speaker CS", P::kNothing, 0, C::kNothing, false},
    {tag::kMuteCs, K::kOnOffText, static_cast<LayoutIndex>(kLayoutCellL + 7), 1, kMuteButton, "Mute", nullptr, "Mute CS", P::kNothing, 0, C::kMuteSolo, false},
    {tag::kSoloCs, K::kOnOffText, static_cast<LayoutIndex>(kLayoutCellL + 7), 2, kSoloButton, "Solo", nullptr, "Solo CS", P::kNothing, 0, C::kMuteSolo, false},
    {tag::kNameRs, K::kTextEdit, static_cast<LayoutIndex>(kLayoutCellL + 8), 0, 0, nullptr, nullptr, "Speaker RS", P::kNothing, 0, C::kNothing, false},
    {tag::kMuteRs, K::kOnOffText, static_cast<LayoutIndex>(kLayoutCellL + 8), 1, kMuteButton, "Mute", nullptr, "Mute RS", P::kNothing, 0, C::kMuteSolo, false},
    {tag::kSoloRs, K::kOnOffText, static_cast<LayoutIndex>(kLayoutCellL + 8), 2, kSoloButton, "Solo", nullptr, "Solo RS", P::kNothing, 0, C::kMuteSolo, false},
    {tag::kOverview, K::kOnOff, kLayoutOverview, 0, kOverviewButton, nullptr, nullptr, "Overview", P::kViewRadio, 0, C::kNothing, false},
    // Presets
    {tag::kRecallPage, K::kOnOff, kLayoutPresetPageButtons, 0, kRecallPageButton, nullptr, nullptr, "Recall page", P::kPresetPage, 0, C::kNothing, false},
    {tag::kStorePage, K::kOnOff, kLayoutPresetPageButtons, 1, kStorePageButton, nullptr, nullptr, "Store page", P::kPresetPage, 1, C::kNothing, false},
    {tag::kPresetPageIndicator, K::kMovie, kLayoutPresetPageButtons, 2, kPageIndicator, nullptr, nullptr, "Preset page", P::kNothing, 0, C::kNothing, false},
    {tag::kFactoryPresets, K::kOnOff, kLayoutPresetPages, 0, kFactoryButton, nullptr, nullptr, "Factory presets", P::kPresetSource, 0, C::kNothing, false},
    {tag::kUserPresets, K::kOnOff, kLayoutPresetPages, 1, kUserButton, nullptr, nullptr, "User presets", P::kPresetSource, 1, C::kNothing, false},
    {tag::kTypedPresetName, K::kTextEdit, kLayoutPresetPages, 2, 0, nullptr, nullptr, "New preset name", P::kTypedName, 0, C::kNothing, false},
    {tag::kPresetCategory, K::kList, kLayoutPresetPages, 3, 0, nullptr, nullptr, "Preset category", P::kPresetCategory, 0, C::kNothing, false},
    {tag::kPresetList, K::kList, kLayoutPresetPages, 4, 0, nullptr, nullptr, "Preset list", P::kPresetChoice, 0, C::kNothing, false},
    {tag::kSelectedPresetName, K::kTextEdit, kLayoutPresetPages, 5, 0, nullptr, nullptr, "Selected preset", P::kNothing, 0, C::kNothing, false},
    {tag::kStoreNameField, K::kTextEdit, kLayoutPresetPages, 6, 0, nullptr, nullptr, "Preset name to store", P::kNothing, 0, C::kNothing, false},
    {tag::kRecall, K::kKick, kLayoutPresetPages, 7, kRecallButton, nullptr, nullptr, "Recall preset", P::kNothing, 0, C::kRecall, false},
    {tag::kStoreButton, K::kKick, kLayoutPresetPages, 7, kStoreButton, nullptr, nullptr, "Store preset", P::kAskStore, 0, C::kNothing, false},
    // The store confirmations: the overwrite question (cells 0, 1), the locked message (cell 0)
    {tag::kStore, K::kKick, kLayoutConfirm, 0, kProceedButton, nullptr, nullptr, "Proceed", P::kCloseOverwrite, 0, C::kStore, false},
    {tag::kCancelStore, K::kKick, kLayoutConfirm, 1, kCancelButton, nullptr, nullptr, "Cancel", P::kCloseOverwrite, 0, C::kNothing, false},
    {tag::kLockedOk, K::kKick, kLayoutConfirm, 0, kOkButton, nullptr, nullptr, "OK", P::kCloseLocked, 0, C::kNothing, false},
    // Global settings (cell = row * 2 + column) and bass management
    {tag::kSetupType, K::kParamBox, kLayoutGlobalBoxes, 0, 0, "NYM Setup", nullptr, nullptr, P::kNothing, 0, C::kSetupType, false},
    {tag::kBacklight, K::kParamBox, kLayoutGlobalBoxes, 1, 0, "Backlight", nullptr, nullptr, P::kNothing, 0, C::kImmediateChoice, false},
    {tag::kWordSync, K::kParamBox, kLayoutGlobalBoxes, 2, 0, "BNC Sync", nullptr, nullptr, P::kNothing, 0, C::kWantedChoice, false},
    {tag::kSensitivity, K::kParamBox, kLayoutGlobalBoxes, 3, 0, "A.Sensitivity", nullptr, nullptr, P::kNothing, 0, C::kWantedChoice, false},
    {tag::kSleepMode, K::kParamBox, kLayoutGlobalBoxes, 4, 0, "Sleep Mode", nullptr, nullptr, P::kNothing, 0, C::kImmediateChoice, false},
    {tag::kStandbyMode, K::kParamBox, kLayoutGlobalBoxes, 5, 0, "Standby Mode", nullptr, nullptr, P::kNothing, 0, C::kImmediateChoice, false},
    {tag::kUnits, K::kParamBox, kLayoutGlobalBoxes, 6, 0, "Units", nullptr, nullptr, P::kUnits, 0, C::kNothing, false},
    {tag::kBassPreset, K::kParamBox, kLayoutBassBoxes, 0, 0, "Preset", nullptr, nullptr, P::kNothing, 0, C::kBassField, false},
    {tag::kSatelliteFilter, K::kParamBox, kLayoutBassBoxes, 1, 0, "Satellite HP Filter", nullptr, nullptr, P::kNothing, 0, C::kBassField, false},
    {tag::kSub4thOrder, K::kParamBox, kLayoutBassBoxes, 2, 0, "Sub 4th order", nullptr, nullptr, P::kNothing, 0, C::kBassField, false},
    {tag::kSub2ndOrder, K::kParamBox, kLayoutBassBoxes, 3, 0, "Sub 2nd order", nullptr, nullptr, P::kNothing, 0, C::kBassField, false},
    {tag::kBassOn, K::kOnOffText, kLayoutBassButtons, 0, 0, "ON", nullptr, "Bass management on", P::kNothing, 0, C::kBassBit, false},
    {tag::kBassSub, K::kOnOffText, kLayoutBassButtons, 1, 0, "SUB", "LFE =", nullptr, P::kNothing, 0, C::kBassBit, false},
    // EQ link groups: a selection button per monitor task (its caption and name follow the speakers)
    {tag::kSelectionButton0 + 1, K::kOnOffText, kLayoutLinkSelect, 0, kSmallTextButton, nullptr, nullptr, nullptr, P::kLinkMark, 1, C::kNothing, false},
    {tag::kSelectionButton0 + 2, K::kOnOffText, kLayoutLinkSelect, 1, kSmallTextButton, nullptr, nullptr, nullptr, P::kLinkMark, 2, C::kNothing, false},
    {tag::kSelectionButton0 + 3, K::kOnOffText, kLayoutLinkSelect, 2, kSmallTextButton, nullptr, nullptr, nullptr, P::kLinkMark, 3, C::kNothing, false},
    {tag::kSelectionButton0 + 4, K::kOnOffText, kLayoutLinkSelect, 3, kSmallTextButton, nullptr, nullptr, nullptr, P::kLinkMark, 4, C::kNothing, false},
    {tag::kSelectionButton0 + 5, K::kOnOffText, kLayoutLinkSelect, 4, kSmallTextButton, nullptr, nullptr, nullptr, P::kLinkMark, 5, C::kNothing, false},
    {tag::kSelectionButton0 + 6, K::kOnOffText, kLayoutLinkSelect, 5, kSmallTextButton, nullptr, nullptr, nullptr, P::kLinkMark, 6, C::kNothing, false},
    {tag::kSelectionButton0 + 7, K::kOnOffText, kLayoutLinkSelect, 6, kSmallTextButton, nullptr, nullptr, nullptr, P::kLinkMark, 7, C::kNothing, false},
    {tag::kSelectionButton0 + 8, K::kOnOffText, kLayoutLinkSelect, 7, kSmallTextButton, nullptr, nullptr, nullptr, P::kLinkMark, 8, C::kNothing, false},
    {tag::kSelectionButton0 + 9, K::kOnOffText, kLayoutLinkSelect, 8, kSmallTextButton, nullptr, nullptr, nullptr, P::kLinkMark, 9, C::kNothing, false},
    {tag::kSelectionButton0 + 10, K::kOnOffText, kLayoutLinkSelect, 9, kSmallTextButton, nullptr, nullptr, nullptr, P::kLinkMark, 10, C::kNothing, false},
    {tag::kSelectionButton0 + 11, K::kOnOffText, kLayoutLinkSelect, 10, kSmallTextButton, nullptr, nullptr, nullptr, P::kLinkMark, 11, C::kNothing, false},
    {tag::kSelectionButton0 + 12, K::kOnOffText, kLayoutLinkSelect, 11, kSmallTextButton, nullptr, nullptr, nullptr, P::kLinkMark, 12, C::kNothing, false},
    {tag::kSelectionButton0 + 13, K::kOnOffText, kLayoutLinkSelect, 12, kSmallTextButton, nullptr, nullptr, nullptr, P::kLinkMark, 13, C::kNothing, false},
    {tag::kSelectionButton0 + 14, K::kOnOffText, kLayoutLinkSelect, 13, kSmallTextButton, nullptr, nullptr, nullptr, P::kLinkMark, 14, C::kNothing, false},
    {tag::kSelectionButton0 + 15, K::kOnOffText, kLayoutLinkSelect, 14, kSmallTextButton, nullptr, nullptr, nullptr, P::kLinkMark, 15, C::kNothing, false},
    {tag::kSelectionButton0 + 16, K::kOnOffText, kLayoutLinkSelect, 15, kSmallTextButton, nullptr, nullptr, nullptr, P::kLinkMark, 16, C::kNothing, false},
    {tag::kSelectionButton0 + 17, K::kOnOffText, kLayoutLinkSelect, 16, kSmallTextButton, nullptr, nullptr, nullptr, P::kLinkMark, 17, C::kNothing, false},
    {tag::kGroupButton1, K::kKickText, kLayoutLinkGroups, 0, kGroupButton, "1", "Group", nullptr, P::kNothing, 0, C::kLinkGroup, false},
    {tag::kGroupButton1 + 1, K::kKickText, kLayoutLinkGroups, 1, kGroupButton, "2", "Group", nullptr, P::kNothing, 0, C::kLinkGroup, false},
    {tag::kGroupButton1 + 2, K::kKickText, kLayoutLinkGroups, 2, kGroupButton, "3", "Group", nullptr, P::kNothing, 0, C::kLinkGroup, false},
    {tag::kRemoveFromGroups, K::kKickText, kLayoutLinkGroups, 3, kGroupButton, "Remove", nullptr, nullptr, P::kNothing, 0, C::kLinkGroup, false},
    {tag::kGroupEnable1, K::kOnOffText, kLayoutLinkEnables, 0, kWideTextButton, "Link 1 on", nullptr, nullptr, P::kNothing, 0, C::kGroupEnable, false},
    {tag::kGroupEnable1 + 1, K::kOnOffText, kLayoutLinkEnables, 1, kWideTextButton, "Link 2 on", nullptr, nullptr, P::kNothing, 0, C::kGroupEnable, false},
    {tag::kGroupEnable1 + 2, K::kOnOffText, kLayoutLinkEnables, 2, kWideTextButton, "Link 3 on", nullptr, nullptr, P::kNothing, 0, C::kGroupEnable, false},
    // Locks: the caption is the small text under the face
    {tag::kPanelLock1, K::kOnOff, kLayoutLocksPanel, 0, kLockFace, "Ref1", nullptr, "Lock reference level 1", P::kNothing, 0, C::kLockButton, false},
    {tag::kPanelLock1 + 1, K::kOnOff, kLayoutLocksPanel, 1, kLockFace, "Ref2", nullptr, "Lock reference level 2", P::kNothing, 0, C::kLockButton, false},
    {tag::kPanelLock1 + 2, K::kOnOff, kLayoutLocksPanel, 2, kLockFace, "Ref3", nullptr, "Lock reference level 3", P::kNothing, 0, C::kLockButton, false},
    {tag::kPanelLock1 + 3, K::kOnOff, kLayoutLocksPanel, 3, kLockFace, "Sto", nullptr, "Lock preset store", P::kNothing, 0, C::kLockButton, false},
    {tag::kPanelLock1 + 4, K::kOnOff, kLayoutLocksPanel, 4, kLockFace, "Rcl", nullptr, "Lock preset recall", P::kNothing, 0, C::kLockButton, false},
    {tag::kPanelLock1 + 5, K::kOnOff, kLayoutLocksPanel, 5, kLockFace, "Dly", nullptr, "Lock delay", P::kNothing, 0, C::kLockButton, false},
    {tag::kPanelLock1 + 6, K::kOnOff, kLayoutLocksPanel, 6, kLockFace, "Cal", nullptr, "Lock calibration", P::kNothing, 0, C::kLockButton, false},
    {tag::kPanelLock1 + 7, K::kOnOff, kLayoutLocksPanel, 7, kLockFace, "Bass", nullptr, "Lock bass EQ", P::kNothing, 0, C::kLockButton, false},
    {tag::kPanelLock1 + 8, K::kOnOff, kLayoutLocksPanel, 8, kLockFace, "Treb", nullptr, "Lock treble EQ", P::kNothing, 0, C::kLockButton, false},
    {tag::kPanelLock1 + 9, K::kOnOff, kLayoutLocksPanel, 9, kLockFace, "Pos", nullptr, "Lock room position", P::kNothing, 0, C::kLockButton, false},
    {tag::kPanelLock1 + 10, K::kOnOff, kLayoutLocksPanel, 10, kLockFace, "SPh", nullptr, "Lock sub phase", P::kNothing, 0, C::kLockButton, false},
    {tag::kPanelLock1 + 11, K::kOnOff, kLayoutLocksPanel, 11, kLockFace, "LPh", nullptr, "Lock LFE phase", P::kNothing, 0, C::kLockButton, false},
    {tag::kPresetLock1, K::kOnOff, kLayoutLocksPresets, 0, kLockFace, "1", nullptr, "Lock preset 1", P::kNothing, 0, C::kLockButton, false},
    {tag::kPresetLock1 + 1, K::kOnOff, kLayoutLocksPresets, 1, kLockFace, "2", nullptr, "Lock preset 2", P::kNothing, 0, C::kLockButton, false},
    {tag::kPresetLock1 + 2, K::kOnOff, kLayoutLocksPresets, 2, kLockFace, "3", nullptr, "Lock preset 3", P::kNothing, 0, C::kLockButton, false},
    {tag::kPresetLock1 + 3, K::kOnOff, kLayoutLocksPresets, 3, kLockFace, "4", nullptr, "Lock preset 4", P::kNothing, 0, C::kLockButton, false},
    {tag::kPresetLock1 + 4, K::kOnOff, kLayoutLocksPresets, 4, kLockFace, "5", nullptr, "Lock preset 5", P::kNothing, 0, C::kLockButton, false},
    {tag::kPresetLock1 + 5, K::kOnOff, kLayoutLocksPresets, 5, kLockFace, "6", nullptr, "Lock preset 6", P::kNothing, 0, C::kLockButton, false},
    {tag::kPresetLock1 + 6, K::kOnOff, kLayoutLocksPresets, 6, kLockFace, "7", nullptr, "Lock preset 7", P::kNothing, 0, C::kLockButton, false},
    {tag::kPresetLock1 + 7, K::kOnOff, kLayoutLocksPresets, 7, kLockFace, "8", nullptr, "Lock preset 8", P::kNothing, 0, C::kLockButton, false},
    {tag::kPresetLock1 + 8, K::kOnOff, kLayoutLocksPresets, 8, kLockFace, "9", nullptr, "Lock preset 9", P::kNothing, 0, C::kLockButton, false},
    {tag::kPresetLock1 + 9, K::kOnOff, kLayoutLocksPresets, 9, kLockFace, "10", nullptr, "Lock preset 10", P::kNothing, 0, C::kLockButton, false},
    {tag::kPresetLock1 + 10, K::kOnOff, kLayoutLocksPresets, 10, kLockFace, "11", nullptr, "Lock preset 11", P::kNothing, 0, C::kLockButton, false},
    {tag::kPresetLock1 + 11, K::kOnOff, kLayoutLocksPresets, 11, kLockFace, "12", nullptr, "Lock preset 12", P::kNothing, 0, C::kLockButton, false},
    {tag::kPresetLock1 + 12, K::kOnOff, kLayoutLocksPresets, 12, kLockFace, "13", nullptr, "Lock preset 13", P::kNothing, 0, C::kLockButton, false},
    {tag::kPresetLock1 + 13, K::kOnOff, kLayoutLocksPresets, 13, kLockFace, "14", nullptr, "Lock preset 14", P::kNothing, 0, C::kLockButton, false},
    // Front panel switches and resets
    {tag::kStoreMasterVolume, K::kOnOff, kLayoutResets, 0, kStoreMasterVolumeButton, nullptr, nullptr, "Store master volume", P::kNothing, 0, C::kFrontPanelSwitch, false},
    {tag::kFrontLock, K::kOnOff, kLayoutResets, 1, kFrontLockButton, nullptr, nullptr, "Front panel lock", P::kNothing, 0, C::kFrontPanelSwitch, false},
    {tag::kResetSpeakers, K::kKick, kLayoutResets, 2, kResetSpeakersButton, nullptr, nullptr, "Reset speakers", P::kNothing, 0, C::kReset, true},
    {tag::kResetEq, K::kKick, kLayoutResets, 3, kResetEqButton, nullptr, nullptr, "Reset EQ", P::kNothing, 0, C::kReset, true},
    {tag::kFullReset, K::kKick, kLayoutResets, 4, kFullResetButton, nullptr, nullptr, "Full reset", P::kNothing, 0, C::kReset, true},
    // Speaker area: the speaker buttons (texts and names follow the speakers) and the tabs
    {tag::kSpeakerButton1, K::kOnOffText, kLayoutSpeakerTabs, 0, kSmallTextButton, nullptr, nullptr, nullptr, P::kViewRadio, 0, C::kSpeakerButton, false},
    {tag::kSpeakerButton1 + 1, K::kOnOffText, kLayoutSpeakerTabs, 1, kSmallTextButton, nullptr, nullptr, nullptr, P::kViewRadio, 0, C::kSpeakerButton, false},
    {tag::kSpeakerButton1 + 2, K::kOnOffText, kLayoutSpeakerTabs, 2, kSmallTextButton, nullptr, nullptr, nullptr, P::kViewRadio, 0, C::kSpeakerButton, false},
    {tag::kSpeakerButton1 + 3, K::kOnOffText, kLayoutSpeakerTabs, 3, kSmallTextButton, nullptr, nullptr, nullptr, P::kViewRadio, 0, C::kSpeakerButton, false},
    {tag::kSpeakerButton1 + 4, K::kOnOffText, kLayoutSpeakerTabs, 4, kSmallTextButton, nullptr, nullptr, nullptr, P::kViewRadio, 0, C::kSpeakerButton, false},
    {tag::kSpeakerButton1 + 5, K::kOnOffText, kLayoutSpeakerTabs, 5, kSmallTextButton, nullptr, nullptr, nullptr, P::kViewRadio, 0, C::kSpeakerButton, false},
    {tag::kSpeakerButton1 + 6, K::kOnOffText, kLayoutSpeakerTabs, 6, kSmallTextButton, nullptr, nullptr, nullptr, P::kViewRadio, 0, C::kSpeakerButton, false},
    {tag::kSpeakerButton1 + 7, K::kOnOffText, kLayoutSpeakerTabs, 7, kSmallTextButton, nullptr, nullptr, nullptr, P::kViewRadio, 0, C::kSpeakerButton, false},
    {tag::kSpeakerTabs, K::kTabView, kLayoutSpeakerTabBar, 0, 0, nullptr, nullptr, nullptr, P::kSpeakerTab, 0, C::kNothing, false},
    // Header: the status line (it names the COM port) and the about button (the editor opens the view)
    {tag::kComPort, K::kTextLabel, kLayoutHeader, 0, 0, nullptr, nullptr, nullptr, P::kNothing, 0, C::kComPort, false},
    {tag::kAbout, K::kKick, kLayoutAbout, 0, kAboutButton, nullptr, nullptr, "About", P::kNothing, 0, C::kNothing, false},
    // Tags without a control
    {tag::kSelectL, K::kTagOnly, kLayoutWindow, 0, 0, nullptr, nullptr, nullptr, P::kNothing, 0, C::kSelectPosition, false},
    {tag::kSelectR, K::kTagOnly, kLayoutWindow, 0, 0, nullptr, nullptr, nullptr, P::kNothing, 0, C::kSelectPosition, false},
    {tag::kSelectC, K::kTagOnly, kLayoutWindow, 0, 0, nullptr, nullptr, nullptr, P::kNothing, 0, C::kSelectPosition, false},
    {tag::kSelectLfe, K::kTagOnly, kLayoutWindow, 0, 0, nullptr, nullptr, nullptr, P::kNothing, 0, C::kSelectPosition, false},
    {tag::kSelectLlfe, K::kTagOnly, kLayoutWindow, 0, 0, nullptr, nullptr, nullptr, P::kNothing, 0, C::kSelectPosition, false},
    {tag::kSelectRlfe, K::kTagOnly, kLayoutWindow, 0, 0, nullptr, nullptr, nullptr, P::kNothing, 0, C::kSelectPosition, false},
    {tag::kSelectCs, K::kTagOnly, kLayoutWindow, 0, 0, nullptr, nullptr, nullptr, P::kNothing, 0, C::kSelectPosition, false},
    {tag::kSelectRs, K::kTagOnly, kLayoutWindow, 0, 0, nullptr, nullptr, nullptr, P::kNothing, 0, C::kSelectPosition, false},
    {tag::kSelectLs, K::kTagOnly, kLayoutWindow, 0, 0, nullptr, nullptr, nullptr, P::kNothing, 0, C::kSelectPosition, false},
    {tag::kBassShortcut1, K::kTagOnly, kLayoutWindow, 0, 0, nullptr, nullptr, nullptr, P::kNothing, 0, C::kBassShortcut, false},
    {tag::kBassShortcut1 + 1, K::kTagOnly, kLayoutWindow, 0, 0, nullptr, nullptr, nullptr, P::kNothing, 0, C::kBassShortcut, false},
    {tag::kBassShortcut1 + 2, K::kTagOnly, kLayoutWindow, 0, 0, nullptr, nullptr, nullptr, P::kNothing, 0, C::kBassShortcut, false},
    {tag::kBassShortcut1 + 3, K::kTagOnly, kLayoutWindow, 0, 0, nullptr, nullptr, nullptr, P::kNothing, 0, C::kBassShortcut, false},
    {tag::kBassShortcut1 + 4, K::kTagOnly, kLayoutWindow, 0, 0, nullptr, nullptr, nullptr, P::kNothing, 0, C::kBassShortcut, false},
    {tag::kBassShortcut1 + 5, K::kTagOnly, kLayoutWindow, 0, 0, nullptr, nullptr, nullptr, P::kNothing, 0, C::kBassShortcut, false},
    {tag::kBassShortcut1 + 6, K::kTagOnly, kLayoutWindow, 0, 0, nullptr, nullptr, nullptr, P::kNothing, 0, C::kBassShortcut, false},
    {tag::kSensitivityShortcut1, K::kTagOnly, kLayoutWindow, 0, 0, nullptr, nullptr, nullptr, P::kNothing, 0, C::kBassShortcut, false},
    {tag::kSensitivityShortcut1 + 1, K::kTagOnly, kLayoutWindow, 0, 0, nullptr, nullptr, nullptr, P::kNothing, 0, C::kBassShortcut, false},
    {tag::kSensitivityShortcut1 + 2, K::kTagOnly, kLayoutWindow, 0, 0, nullptr, nullptr, nullptr, P::kNothing, 0, C::kBassShortcut, false},
    {tag::kSensitivityShortcut1 + 3, K::kTagOnly, kLayoutWindow, 0, 0, nullptr, nullptr, nullptr, P::kNothing, 0, C::kBassShortcut, false},
    {tag::kRefreshSpeakers, K::kTagOnly, kLayoutWindow, 0, 0, nullptr, nullptr, nullptr, P::kNothing, 0, C::kRefreshSpeakers, true},
};

constexpr int kTagLimit = 256;

constexpr bool TagsUniqueAndInRange() {
    std::array<bool, kTagLimit> seen{};
    for (const PanelControl& row : kRows) {
        if (row.tag < 0 || row.tag >= kTagLimit || seen[static_cast<std::size_t>(row.tag)]) return false;
        seen[static_cast<std::size_t>(row.tag)] = true;
    }
    return true;
}
static_assert(TagsUniqueAndInRange(), "every panel tag has one row, below 256");

// Row index by tag; -1 for none.
constexpr std::array<int16_t, kTagLimit> kRowOfTag = [] {
    std::array<int16_t, kTagLimit> index{};
    index.fill(-1);
    for (std::size_t i = 0; i < std::size(kRows); ++i) index[static_cast<std::size_t>(kRows[i].tag)] = static_cast<int16_t>(i);
    return index;
}();

}  // namespace

std::span<const PanelControl> PanelControls() { return kRows; }

const PanelControl* PanelControlOf(int32_t tag) {
    if (tag < 0 || tag >= kTagLimit) return nullptr;
    const int16_t row = kRowOfTag[static_cast<std::size_t>(tag)];
    return row < 0 ? nullptr : &kRows[row];
}

}  // namespace nym
