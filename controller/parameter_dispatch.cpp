// The main panel's parameter dispatch: a control change (tag, value) becomes
// a change of the wanted panel state, sent on the next tick, or an engine
// call at once.
#include <QGuiApplication>
#include <QTimer>

#include "storage/messages.h"

#include "model/bass_management.h"
#include "model/choice_tables.h"
#include "controller/nym_installer_dlg.h"
#include "model/panel_tags.h"
#include "model/preset_name.h"
#include "model/speaker_names.h"
#include "controller/panel_controls.h"

namespace {

constexpr int kResetPauseMs = 3000;
constexpr int32_t kSubFilterValues = 7;
constexpr int32_t kPresetCount = 32;
constexpr int32_t kUserPresets = 15;

bool Pressed(float value) { return value == 1.0f; }
// A list's value is the index of its chosen entry.
int32_t IndexOf(float value) { return static_cast<int32_t>(value); }

// Tags 30..40: fixed bass management presets and analog sensitivities.
struct Shortcut {
    int32_t tag;
    bool sensitivity;  // false: bass management bits 0..3
    int32_t value;
};
constexpr Shortcut kShortcuts[] = {{30, false, 1}, {31, false, 2}, {32, false, 7}, {33, false, 8}, {34, false, 9}, {35, false, 10},
                                   {36, false, 0}, {37, true, 0},  {38, true, 1},  {39, true, 2},  {40, true, 3}};

// Tags whose list value is sent at once through an engine setter.
struct ImmediateChoice {
    int32_t tag;
    ChoiceList list;
    void (nym::SpeakerLink::*send)(int32_t value);
};
constexpr ImmediateChoice kImmediateChoices[] = {
    {tag::kBacklight, ChoiceList::kBacklight, &nym::SpeakerLink::SetBacklight},
    {tag::kSleepMode, ChoiceList::kSleepMode, &nym::SpeakerLink::SetSleepMode},
    {tag::kStandbyMode, ChoiceList::kStandbyMode, &nym::SpeakerLink::SetStandbyMode},
};

// The chain speakers of the two surround positions follow them.
int32_t ChainOf(int32_t task) { return task == 5 ? 10 : task == 6 ? 11 : -1; }

}  // namespace

using nym::ControllerAction;
const CNymInstallerDlg::ActionHandler CNymInstallerDlg::kHandlers[] = {
    {ControllerAction::kFader, &CNymInstallerDlg::OnFader},
    {ControllerAction::kSelectPosition, &CNymInstallerDlg::OnSelectPosition},
    {ControllerAction::kSpeakerButton, &CNymInstallerDlg::OnSpeakerButton},
    {ControllerAction::kMuteSolo, &CNymInstallerDlg::OnMuteSolo},
    {ControllerAction::kAllMute, &CNymInstallerDlg::OnAllMute},
    {ControllerAction::kClearSolos, &CNymInstallerDlg::OnClearSolos},
    {ControllerAction::kBassShortcut, &CNymInstallerDlg::OnBassShortcut},
    {ControllerAction::kToggleOnline, &CNymInstallerDlg::OnToggleOnline},
    {ControllerAction::kRefreshSpeakers, &CNymInstallerDlg::OnRefreshSpeakers},
    {ControllerAction::kRecall, &CNymInstallerDlg::OnRecall},
    {ControllerAction::kBassBit, &CNymInstallerDlg::OnBassBit},
    {ControllerAction::kBassField, &CNymInstallerDlg::OnBassField},
    {ControllerAction::kLockButton, &CNymInstallerDlg::OnLockButton},
    {ControllerAction::kFrontPanelSwitch, &CNymInstallerDlg::OnFrontPanelSwitch},
    {ControllerAction::kReset, &CNymInstallerDlg::OnReset},
    {ControllerAction::kSetupType, &CNymInstallerDlg::OnSetupType},
    {ControllerAction::kImmediateChoice, &CNymInstallerDlg::OnImmediateChoice},
    {ControllerAction::kComPort, &CNymInstallerDlg::OnComPort},
    {ControllerAction::kWantedChoice, &CNymInstallerDlg::OnWantedChoice},
    {ControllerAction::kStore, &CNymInstallerDlg::OnStore},
    {ControllerAction::kLevelSource, &CNymInstallerDlg::OnLevelSource},
    {ControllerAction::kLinkGroup, &CNymInstallerDlg::OnLinkGroup},
    {ControllerAction::kGroupEnable, &CNymInstallerDlg::OnGroupEnable},
};

// The tag's row names the action; a tag without a row, or a row without an action, does nothing.
void CNymInstallerDlg::ParameterDispatch(int32_t t, float value) {
    const nym::PanelControl* row = nym::PanelControlOf(t);
    if (!row) return;
    for (const ActionHandler& entry : kHandlers) {
        if (entry.action != row->controller) continue;
        (this->*entry.handler)(t, value);
        return;
    }
}

void CNymInstallerDlg::OnFader(int32_t, float value) {
    // A locked level takes no change, whichever way it comes (fader, keys,
    // typed read-out, a screen reader): the level it holds shows again.
    if (FaderLocked()) {
        if (!ctrlSet_.isParamBoxOpen()) ShowFader();
        return;
    }
    wanted_.volume = VolumeOfFader(value);
    *FaderField() = wanted_.volume;
    if (!ctrlSet_.isParamBoxOpen()) ctrlSet_.displayUpdate(tag::kFader, value);
    wantedDirty_ = true;
}

void CNymInstallerDlg::OnSelectPosition(int32_t t, float) {
    SelectSpeaker(t <= 9 ? kSelectTags4to9[static_cast<std::size_t>(t - 4)] : kSelectTags41to43[static_cast<std::size_t>(t - 41)]);
}

void CNymInstallerDlg::OnSpeakerButton(int32_t t, float) { SelectSlot(speakerButtons_[static_cast<std::size_t>(t - 118)]); }

void CNymInstallerDlg::OnMuteSolo(int32_t t, float) {
    for (const PanelPosition& position : kPanelPositionTable) {
        if (t == position.muteTag) return Mute(position.task);
        if (t == position.soloTag) return Solo(position.task);
    }
}

void CNymInstallerDlg::OnAllMute(int32_t, float value) {
    if (Pressed(value)) AllMuteToggle();
}

void CNymInstallerDlg::OnClearSolos(int32_t, float value) {
    if (Pressed(value)) ClearAllSolos();
}

void CNymInstallerDlg::OnBassShortcut(int32_t t, float) {
    for (const Shortcut& shortcut : kShortcuts) {
        if (shortcut.tag != t) continue;
        if (shortcut.sensitivity)
            wanted_.analogGain = shortcut.value;
        else
            wanted_.bassManagement = kBassPresetField.Set(wanted_.bassManagement, shortcut.value);
        wantedDirty_ = true;
    }
}

void CNymInstallerDlg::OnToggleOnline(int32_t, float) { ToggleOnline(); }

void CNymInstallerDlg::OnRefreshSpeakers(int32_t, float) {
    if (connected_) LayoutPositions();
}

void CNymInstallerDlg::OnRecall(int32_t, float value) {
    if (!Pressed(value)) return;
    for (CSpeakerData& record : speakers_) {
        if (record.solo) {
            record.solo = false;
            SetSoloButton(record, false);
        }
        if (record.present && record.mute) SetMuteButton(record, true);
    }
    const int32_t number = ctrlSet_.selectedPresetNumber();
    if (number < 1 || number > kPresetCount) return;
    wanted_.currentPreset = static_cast<int16_t>(number);
    BuildPresetList();
    sent_.currentPreset = 0;  // so that the recall always goes out
    wantedDirty_ = true;
}

void CNymInstallerDlg::OnBassBit(int32_t t, float) {
    const BitField bit = t == tag::kBassOn ? kBassOnBit : kBassSubBit;
    wanted_.bassManagement = bit.Set(wanted_.bassManagement, bit.Get(wanted_.bassManagement) ^ 1);
    if (t == tag::kBassOn) {
        const int32_t type = link_.SetupType();
        RefreshBassManagement(type != 0 && type != 1 && type != 5 && type != 10);
    }
    wantedDirty_ = true;
}

void CNymInstallerDlg::OnBassField(int32_t t, float value) {
    const int32_t index = IndexOf(value);
    const int32_t limit = t == tag::kBassPreset ? static_cast<int32_t>(Choices(ChoiceList::kBassPreset).size())
                          : t == tag::kSatelliteFilter ? static_cast<int32_t>(Choices(ChoiceList::kSatelliteFilter).size())
                                                       : kSubFilterValues;
    if (index < 0 || index >= limit) return;
    const BitField field = t == tag::kSub4thOrder ? kSub4thOrderField : t == tag::kSub2ndOrder ? kSub2ndOrderField : kBassPresetField;
    wanted_.bassManagement = field.Set(wanted_.bassManagement, index);
    wantedDirty_ = true;
}

void CNymInstallerDlg::OnLockButton(int32_t t, float value) {
    for (const LockButton& lock : kLockButtons) {
        if (lock.tag != t) continue;
        int16_t& mask = wanted_.lockMask[static_cast<std::size_t>(lock.mask)];
        mask = static_cast<int16_t>(value == 1.0f ? (mask | (1 << lock.bit)) : (mask & ~(1 << lock.bit)));
        wantedDirty_ = true;
        if (lock.mask == 2) RebuildPresetList();
        if (lock.mask == 0 && !ctrlSet_.isParamBoxOpen()) ctrlSet_.setControlEnabled(tag::kFader, !FaderLocked());
        return;
    }
}

void CNymInstallerDlg::OnFrontPanelSwitch(int32_t t, float value) {
    const bool on = value > 0.5f;
    if (t == tag::kStoreMasterVolume)
        link_.SetStoreMasterVolume(on);
    else
        link_.SetFrontLock(on);
}

// The control set passes the reset buttons on only when pressed. After any
// reset the speakers are asked what they now hold, and the panel shows that.
void CNymInstallerDlg::OnReset(int32_t t, float) {
    switch (t) {
    case 100:
        link_.ResetSpeakers(nym::ResetKind::kSettings);
        PauseTicks(kResetPauseMs);
        break;
    case 101: link_.ResetSpeakers(nym::ResetKind::kEqualisers); break;
    default:
        if (!ConfirmFullReset()) return;
        if (demo_) {
            // The demo's own names go; its bands return to the defaults; no file is touched.
            demoPresetNames_.fill(QString());
            for (int32_t n = 1; n <= kUserPresets; ++n)
                demoPresetNames_[static_cast<std::size_t>(n - 1)] = QString::fromLatin1(StoredPresetName(n, QStringLiteral("User")));
            link_.ResetSpeakers(nym::ResetKind::kEqualisers);
        } else {
            link_.ResetSpeakers(nym::ResetKind::kFactory);
            link_.SetDefaultPresetNames();
        }
        RebuildPresetList();  // the names are known here; the speakers' words come later
        for (CSpeakerData& record : speakers_)
            if (record.present) record.taskName = MonitorTaskName(record.task);
        LayoutPositions();
        link_.ResetTimeout();
        PauseTicks(kResetPauseMs);
        break;
    }
    RereadNetwork();
}

bool CNymInstallerDlg::ConfirmFullReset() {
    // No tick runs under the question (as under the lost-link prompt).
    const bool ticking = timer_ && timer_->isActive();
    if (ticking) timer_->stop();
    const int answer = nym::CurrentMessages().Show(
        ctrlSet_.ownerWindow(), QStringLiteral("FULL RESET"),
        QStringLiteral("FULL RESET returns every speaker to its factory settings and erases:\n"
                       "- the volume, reference levels, setup, bass management, sync, sensitivity, sleep, standby and backlight\n"
                       "- every lock\n"
                       "- each speaker's room position, test signal, delay, calibration, level, treble, bass, LFE settings and EQ\n"
                       "- all stored presets, and the user preset names%1\n\n"
                       "Do you want to continue?")
            .arg(demo_ ? QString() : QStringLiteral(" (Preset.ini is rewritten)")),
        nym::kSymbolWarning, nym::kButtonsYesNo, nym::kAnswerNo);  // Return must not erase everything
    if (ticking) timer_->start();
    return answer == nym::kAnswerYes;
}

void CNymInstallerDlg::OnSetupType(int32_t, float value) {
    const int32_t type = ChoiceValue(ChoiceList::kSetupType, IndexOf(value));
    if (type < 0) return;
    link_.SetSetupType(type);
    refreshRequest_ = true;
}

void CNymInstallerDlg::OnImmediateChoice(int32_t t, float value) {
    for (const ImmediateChoice& choice : kImmediateChoices) {
        if (choice.tag != t) continue;
        const int32_t sent = ChoiceValue(choice.list, IndexOf(value));
        if (sent >= 0) (link_.*choice.send)(sent);
        return;
    }
}

void CNymInstallerDlg::OnComPort(int32_t, float value) {
    settings_.comPort = static_cast<int32_t>(value);
    if (settings_.comPort >= 1 && settings_.comPort < 255) lastRealPort_ = settings_.comPort;
}

void CNymInstallerDlg::OnWantedChoice(int32_t t, float value) {
    const int32_t index = IndexOf(value);
    const ChoiceList list = t == tag::kWordSync ? ChoiceList::kWordSync : ChoiceList::kSensitivity;
    if (index < 0 || index >= static_cast<int32_t>(Choices(list).size())) return;
    if (t == tag::kWordSync)
        wanted_.wordSync = static_cast<int16_t>(index);
    else
        wanted_.analogGain = index;
    wantedDirty_ = true;
}

void CNymInstallerDlg::OnStore(int32_t, float value) {
    if (!Pressed(value) || !connected_) return;
    const int32_t number = ctrlSet_.selectedPresetNumber();
    if (number < 1 || number > kPresetCount) return;
    wanted_.presetToStore = static_cast<int16_t>(number);
    wantedDirty_ = true;
    const QByteArray name = StoredPresetName(number, ctrlSet_.controlText(tag::kStoreNameField));
    if (demo_)
        demoPresetNames_[static_cast<std::size_t>(number - 1)] = QString::fromLatin1(name);  // the demo writes no file
    else
        link_.SetPresetName(number - 1, name.constData());
    RebuildPresetList();  // the user's selection stays where it is
}

void CNymInstallerDlg::OnLevelSource(int32_t t, float) {
    if (t == 129) {
        wanted_.levelSource = 0;
    } else {
        wanted_.volume = wanted_.referenceLevel[static_cast<std::size_t>(t - 126)];
        wanted_.levelSource = t - 126 + 1;
    }
    if (!ctrlSet_.isParamBoxOpen()) ShowFader();
    ctrlSet_.setControlEnabled(tag::kFader, !FaderLocked());
    wantedDirty_ = true;
}

void CNymInstallerDlg::OnLinkGroup(int32_t t, float value) {
    if (!Pressed(value)) return;
    ctrlSet_.moveMarkedSpeakers(t == 161 ? -1 : t - 158, links_);
    if (!demo_) linksChanged_ = true;  // the demo writes nothing to disk
}

void CNymInstallerDlg::OnGroupEnable(int32_t t, float value) {
    links_.Group(t - tag::kGroupEnable1).enabled = value != 0.0f;
    if (!demo_) linksChanged_ = true;
}

// ---- Solo and mute ----------------------------------------------------------

bool CNymInstallerDlg::AltHeld() { return (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0; }

bool CNymInstallerDlg::AnySoloed(const CSpeakerData* except) const {
    for (const CSpeakerData& record : speakers_)
        if (record.present && record.solo && &record != except) return true;
    return false;
}

void CNymInstallerDlg::SendMute(const CSpeakerData& record, bool on) {
    link_.SetMute(record.index, on);
}

void CNymInstallerDlg::Solo(int32_t task) {
    SoloOne(task, AltHeld());
    // The chain speaker ends in the same solo state as its surround speaker.
    if (const int32_t chain = ChainOf(task); chain >= 0) {
        const CSpeakerData* lead = SpeakerOfTask(task);
        const CSpeakerData* follower = SpeakerOfTask(chain);
        if (follower && (!lead || follower->solo != lead->solo)) SoloOne(chain, false);
    }
    Tick();
    PauseTicks(150);
}

void CNymInstallerDlg::SoloOne(int32_t task, bool alt) {
    CSpeakerData* r = SpeakerOfTask(task);
    if (!r) return;
    const bool wasSoloed = r->solo;
    if (alt && wasSoloed) ClearAllSolos();
    if (r->mute) {
        SetMuteButton(*r, false);
        r->mute = false;
    }
    if (wasSoloed) {
        if (AnySoloed(r)) {
            SendMute(*r, true);
        } else {
            for (CSpeakerData& p : speakers_) {
                if (!p.present) continue;
                if (p.mute) SetMuteButton(p, true);
                SendMute(p, p.mute);
            }
        }
        SetSoloButton(*r, false);
        r->solo = false;
    } else {
        if (AnySoloed(r)) {
            SendMute(*r, false);
        } else {
            for (CSpeakerData& p : speakers_) {
                if (!p.present) continue;
                if (&p == r)
                    SendMute(p, false);
                else if (p.mute)
                    SetMuteButton(p, false);  // stays muted in the speakers
                else
                    SendMute(p, true);
            }
        }
        SetSoloButton(*r, true);
        r->solo = true;
    }
}

void CNymInstallerDlg::Mute(int32_t task) {
    CSpeakerData* r = SpeakerOfTask(task);
    if (AltHeld()) {
        if (r) allMute_ = r->mute;
        AllMuteToggle();
        return;
    }
    const bool wantedState = r && r->mute;
    const int32_t chain = ChainOf(task);
    // A soloed speaker leaves the solo together with its chain before the
    // mute applies to both; otherwise the chain, still soloed, would keep the
    // speaker from being muted and its release would unmute it again.
    for (const int32_t t : {task, chain}) {
        const CSpeakerData* s = SpeakerOfTask(t);
        if (s && s->solo) SoloOne(t, false);
    }
    MuteOne(task, wantedState);
    if (chain >= 0) MuteOne(chain, wantedState);
    RefreshAllMuteLabel();
}

void CNymInstallerDlg::MuteOne(int32_t task, bool wantedState) {
    CSpeakerData* r = SpeakerOfTask(task);
    if (!r) return;
    if (AnySoloed()) {
        SetMuteButton(*r, false);
        SendMute(*r, true);
        return;
    }
    r->mute = !wantedState;
    SetMuteButton(*r, r->mute);
    SendMute(*r, r->mute);
}

void CNymInstallerDlg::AllMuteToggle() {
    for (CSpeakerData& p : speakers_) {
        if (!p.present) continue;
        SetSoloButton(p, false);
        p.solo = false;
    }
    const bool mute = !allMute_;
    for (CSpeakerData& p : speakers_) {
        if (!p.present) continue;
        SetMuteButton(p, mute);
        p.mute = mute;
        SendMute(p, mute);
    }
    allMute_ = mute;
    RefreshAllMuteLabel();
}

void CNymInstallerDlg::ClearAllSolos() {
    for (CSpeakerData& p : speakers_) {
        if (!p.solo) continue;
        p.solo = false;
        SetSoloButton(p, false);
    }
    for (CSpeakerData& p : speakers_) {
        if (!p.present) continue;
        SendMute(p, p.mute);
        if (p.mute) SetMuteButton(p, true);
    }
}
