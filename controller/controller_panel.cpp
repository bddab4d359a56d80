// The engine controller's side of the main panel: what it shows after reading
// the engine (speaker positions, global controls, locks, preset list).
#include <algorithm>

#include <QColor>

#include "model/bass_management.h"
#include "model/choice_tables.h"
#include "controller/nym_installer_dlg.h"
#include "model/panel_tags.h"

namespace {
constexpr int32_t kPresetCount = 32;
constexpr int32_t kLockablePresets = 14;  // presets 1..14 carry a lock bit in lock mask 2
constexpr int32_t kSubFilterValues = 7;
constexpr std::array<int32_t, 4> kFaderLockBit = {0, 4, 5, 6};  // lock mask 0 bit per level source
}  // namespace

void CNymInstallerDlg::LayoutPositions() {
    selectable_.clear();
    for (int p = 0; p < kPanelPositions; ++p) {
        const PanelPosition& position = kPanelPositionTable[static_cast<std::size_t>(p)];
        CSpeakerData* record = taskMap_[static_cast<std::size_t>(position.task)];
        positions_[static_cast<std::size_t>(p)] = record;
        ctrlSet_.setControlText(position.nameTag, record ? QString::fromStdString(record->taskName) : QString());
        ctrlSet_.displayUpdate(position.muteTag, record && record->mute ? 1.0f : 0.0f);
        ctrlSet_.displayUpdate(position.soloTag, record && record->solo ? 1.0f : 0.0f);
        ctrlSet_.setControlEnabled(position.muteTag, record != nullptr);
        ctrlSet_.setControlEnabled(position.soloTag, record != nullptr);
        if (record) selectable_.push_back(record->index);
    }
    // Speakers at no panel position (roles without a cell, a second sub) can be selected too.
    for (const CSpeakerData& record : speakers_)
        if (record.present && std::find(selectable_.begin(), selectable_.end(), record.index) == selectable_.end())
            selectable_.push_back(record.index);
    ShowSpeakerPage(speakerPage_);
}

int32_t CNymInstallerDlg::SpeakerPages() const {
    return std::max<int32_t>(1, (static_cast<int32_t>(selectable_.size()) + kSpeakerButtons - 1) / kSpeakerButtons);
}

void CNymInstallerDlg::ShowSpeakerPage(int32_t page) {
    speakerPage_ = std::clamp(page, 0, SpeakerPages() - 1);
    speakerButtons_.fill(-1);
    for (int i = 0; i < kSpeakerButtons; ++i) {
        const auto at = static_cast<std::size_t>(speakerPage_ * kSpeakerButtons + i);
        if (at < selectable_.size()) speakerButtons_[static_cast<std::size_t>(i)] = selectable_[at];
    }
    ctrlSet_.setSpeakerButtons(selectable_, speakerPage_);
}

void CNymInstallerDlg::RefreshBassManagement(bool available) {
    const int32_t word = wanted_.bassManagement;
    for (int32_t t = tag::kBassOn; t <= tag::kSub2ndOrder; ++t) ctrlSet_.setControlEnabled(t, available);
    ctrlSet_.displayUpdate(tag::kBassOn, static_cast<float>(kBassOnBit.Get(word)));
    const bool detailed = available && kBassOnBit.Get(word) != 0;
    for (const int32_t t : {tag::kSatelliteFilter, tag::kSub4thOrder, tag::kSub2ndOrder, tag::kBassSub}) ctrlSet_.setControlEnabled(t, detailed);
    if (!available) return;
    const int32_t preset = kBassPresetField.Get(word);
    if (preset < static_cast<int32_t>(Choices(ChoiceList::kBassPreset).size())) ctrlSet_.displayUpdate(tag::kBassPreset, static_cast<float>(preset));
    ctrlSet_.displayUpdate(tag::kBassSub, static_cast<float>(kBassSubBit.Get(word)));
    if (preset < static_cast<int32_t>(Choices(ChoiceList::kSatelliteFilter).size()))
        ctrlSet_.displayUpdate(tag::kSatelliteFilter, static_cast<float>(preset));
    if (kSub4thOrderField.Get(word) < kSubFilterValues) ctrlSet_.displayUpdate(tag::kSub4thOrder, static_cast<float>(kSub4thOrderField.Get(word)));
    if (kSub2ndOrderField.Get(word) < kSubFilterValues) ctrlSet_.displayUpdate(tag::kSub2ndOrder, static_cast<float>(kSub2ndOrderField.Get(word)));
}

void CNymInstallerDlg::RefreshGlobalControls() {
    const int32_t setupType = link_.SetupType();
    RefreshBassManagement(setupType != 0 && setupType != 1 && setupType != 5 && setupType != 10);

    // Boxes show the entry that carries the engine's value; a value no entry carries leaves the box alone.
    const auto showChoice = [&](int32_t t, ChoiceList list, int32_t value) {
        const int32_t index = ChoiceIndex(list, value);
        if (index < static_cast<int32_t>(Choices(list).size())) ctrlSet_.displayUpdate(t, static_cast<float>(index));
    };
    showChoice(tag::kStandbyMode, ChoiceList::kStandbyMode, link_.StandbyMode());
    showChoice(tag::kSleepMode, ChoiceList::kSleepMode, link_.SleepMode());
    showChoice(tag::kBacklight, ChoiceList::kBacklight, link_.Backlight());
    ctrlSet_.displayUpdate(tag::kStoreMasterVolume, link_.StoreMasterVolume() ? 1.0f : 0.0f);
    ctrlSet_.displayUpdate(tag::kFrontLock, link_.FrontLock() ? 1.0f : 0.0f);
    showChoice(tag::kSensitivity, ChoiceList::kSensitivity, wanted_.analogGain);
    showChoice(tag::kWordSync, ChoiceList::kWordSync, wanted_.wordSync);
    int32_t shownType = setupType;
    if (setupType < 0 || setupType > 15) shownType = demo_ ? (demoStereo_ ? 2 : 4) : 0;
    showChoice(tag::kSetupType, ChoiceList::kSetupType, shownType);

    PointFaderAtSource();
    RefreshMuteButtons();
}

int32_t* CNymInstallerDlg::FaderField() {
    const int32_t source = wanted_.levelSource;
    if (source >= 1 && source <= 3) return &wanted_.referenceLevel[static_cast<std::size_t>(source - 1)];
    return &wanted_.volume;
}

bool CNymInstallerDlg::FaderLocked() const {
    // The level source comes from the speakers: anything but 1..3 is the volume.
    const int32_t source = wanted_.levelSource >= 1 && wanted_.levelSource <= 3 ? wanted_.levelSource : 0;
    return ((wanted_.lockMask[0] >> kFaderLockBit[static_cast<std::size_t>(source)]) & 1) != 0;
}

void CNymInstallerDlg::PointFaderAtSource() {
    const int32_t source = wanted_.levelSource >= 1 && wanted_.levelSource <= 3 ? wanted_.levelSource : 0;
    wanted_.volume = *FaderField();
    ctrlSet_.displayUpdate(tag::kLevelSource, static_cast<float>(source == 0 ? 3 : source - 1));
    if (!ctrlSet_.isParamBoxOpen()) ctrlSet_.setControlEnabled(tag::kFader, !FaderLocked());
}

void CNymInstallerDlg::ShowFader() { ctrlSet_.displayUpdate(tag::kFader, FaderOfVolume(wanted_.volume)); }

void CNymInstallerDlg::RefreshMuteButtons() {
    for (int p = 0; p < kPanelPositions; ++p)
        if (const CSpeakerData* record = positions_[static_cast<std::size_t>(p)])
            ctrlSet_.displayUpdate(kPanelPositionTable[static_cast<std::size_t>(p)].muteTag, record->mute ? 1.0f : 0.0f);
    for (int32_t speaker = 1; speaker < kLinkMembers; ++speaker) ctrlSet_.setSelectionColour(speaker, EqLinks::GroupColour(links_.GroupOf(speaker)));
    for (int g = 0; g < kLinkGroups; ++g) ctrlSet_.displayUpdate(tag::kGroupEnable1 + g, links_.Group(g).enabled ? 1.0f : 0.0f);
}

void CNymInstallerDlg::RefreshLockButtons() {
    for (const LockButton& lock : kLockButtons)
        ctrlSet_.displayUpdate(lock.tag, static_cast<float>((wanted_.lockMask[static_cast<std::size_t>(lock.mask)] >> lock.bit) & 1));
}

void CNymInstallerDlg::RebuildPresetList() {
    presetList_.clear();
    for (int32_t index = 0; index < kPresetCount; ++index) {
        const std::string name = link_.PresetName(index);
        const bool locked = index < kLockablePresets && ((wanted_.lockMask[2] >> index) & 1);
        const QString& demoName = demoPresetNames_[static_cast<std::size_t>(index)];
        QString text = demo_ && !demoName.isEmpty() ? demoName : QString::fromLatin1(name.c_str());
        if (locked) text += QStringLiteral(" [Lck]");
        presetList_.push_back({text, index + 1, index >= 15 ? 1 : 0, locked});
    }
    ctrlSet_.setPresetList(presetList_);
}

void CNymInstallerDlg::BuildPresetList() {
    RebuildPresetList();
    // The current preset comes from the speakers: outside 1..32 the first entry.
    const int32_t current = wanted_.currentPreset;
    ctrlSet_.selectPreset(current >= 1 && current <= kPresetCount ? current : 1);
}

void CNymInstallerDlg::SetMuteButton(const CSpeakerData& record, bool on) {
    for (int p = 0; p < kPanelPositions; ++p)
        if (positions_[static_cast<std::size_t>(p)] == &record)
            ctrlSet_.displayUpdate(kPanelPositionTable[static_cast<std::size_t>(p)].muteTag, on ? 1.0f : 0.0f);
}

void CNymInstallerDlg::SetSoloButton(const CSpeakerData& record, bool on) {
    for (int p = 0; p < kPanelPositions; ++p)
        if (positions_[static_cast<std::size_t>(p)] == &record)
            ctrlSet_.displayUpdate(kPanelPositionTable[static_cast<std::size_t>(p)].soloTag, on ? 1.0f : 0.0f);
}

void CNymInstallerDlg::RefreshAllMuteLabel() {
    ctrlSet_.setButtonLines(tag::kAllMute, QStringLiteral("All"), allMute_ ? QStringLiteral("UnMute") : QStringLiteral("Mute"));
}
