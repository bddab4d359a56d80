#include "controller/nym_installer_dlg.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "storage/messages.h"
#include "model/bass_management.h"
#include "model/choice_tables.h"
#include "controller/com_port_dialog_interface.h"
#include "model/panel_tags.h"
#include "controller/pause.h"
#include "model/speaker_names.h"

namespace {

constexpr uint32_t kResetTimeoutAfterMs = 200;  // a longer gap between ticks resets the engine's time-outs
constexpr int kSpeakerReadWaits = 10;           // after connecting, per speaker: at most 10 x 40 ms
constexpr int kSpeakerReadWaitMs = 40;
constexpr int kReplyPollMs = 2;                 // how often a wait looks whether its reply came
constexpr int kDefaultTickMs = 20;
constexpr int32_t kDemoPort = 255;
constexpr int32_t kMaxModelType = 34;
constexpr int32_t kRoomPositions = 6;

uint32_t NowMs() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Deadlines compare by signed difference, so the 32-bit wrap does not matter.
bool Later(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

uint16_t PortArgument(int32_t port) { return port > 0 && port <= 0xFFFF ? static_cast<uint16_t>(port) : 0; }

// The scan's progress callback has no user pointer: the scan in progress.
struct Scan {
    CQMXComPortDlgInterface* dialog = nullptr;
    nym::SpeakerLink* link = nullptr;
    uint16_t port = 0;      // the port being tried
    uint16_t busyPort = 0;  // the first port another program holds
    // The engine calls back before each port, so the previous port's open is over.
    void NoteBusy() {
        if (link->TakePortBusy() && busyPort == 0) busyPort = port;
    }
};
Scan* g_scan = nullptr;

void ScanProgress(uint16_t port) {
    if (!g_scan) return;
    g_scan->NoteBusy();
    g_scan->port = port;
    if (g_scan->dialog) g_scan->dialog->setScanPort(port);
    // Repaint while the scan blocks; input waits until it is over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int32_t Bounded(int32_t value, int32_t count, int32_t fallback) { return value >= 0 && value < count ? value : fallback; }

}  // namespace

CNymInstallerDlg::CNymInstallerDlg(CQMXCtrlSetInterface& ctrlSet, QTimer* timer)
    : ctrlSet_(ctrlSet),
      timer_(timer),
      dataFolder_(nym::DataFolder()),
      settingsFile_(dataFolder_ + nym::kSettingsFileName, nym::kSettingsFileName),
      linksFile_(dataFolder_ + "EqLinks.ini", "EqLinks.ini") {
    const uint32_t now = NowMs();
    nym::FileFound found;
    settingsChanged_ = !nym::LoadSettings(settingsFile_.Path(), settings_, &found);
    settingsFile_.Found(found, now);
    const std::string ignored = nym::ApplySettingRanges(settings_);
    if (!ignored.empty())
        settingsFile_.Say(std::string(nym::kSettingsFileName) + ": ignored " + ignored + " (out of range; default used)", now);
    if (settings_.comPort != kDemoPort) lastRealPort_ = settings_.comPort;
    ClearSpeakers();
    speakerButtons_.fill(-1);
    ctrlSet_.displayUpdate(tag::kFader, 1.0f);
    ctrlSet_.setControlEnabled(tag::kFader, false);  // until the first full read
    ctrlSet_.setControlText(tag::kLevelEntry, QString());  // no level is known yet
    links_.Load(linksFile_.Path(), &found);
    linksFile_.Found(found, now);
}

CNymInstallerDlg::~CNymInstallerDlg() {
    // Nothing goes to the speakers on the way out; the port is closed.
    link_.Destroy();
}

// ---- Tick -----------------------------------------------------------------

void CNymInstallerDlg::Tick() {
    // A pause or a blocking call inside a tick runs a local event loop, where
    // the timer fires again: that tick must not start the engine work anew.
    if (inTick_) return;
    inTick_ = true;
    bool panelTick = true;
    if (!pause_) {
        ConnectionStepOnce();
        if (CQMXSoftwareDlgInterface* software = ctrlSet_.softwareDialog(); software && software->isOpen()) software->tick();
        if (step_ != kRunning) {
            panelTick = false;
        } else {
            Poll();
            if (refreshRequest_) {
                refreshRequest_ = false;
                ReadAllData();
                ReadEveryPresentSpeaker(false);
            }
        }
    }
    if (panelTick) ctrlSet_.tick();
    inTick_ = false;
}

void CNymInstallerDlg::ConnectionStepOnce() {
    CQMXComPortDlgInterface& dialog = ctrlSet_.comPortDialog();
    CQMXSoftwareDlgInterface* software = ctrlSet_.softwareDialog();
    const bool softwareOpen = software && software->isOpen();
    switch (step_) {
    case kCreate:
        link_.Create();
        ctrlSet_.setEngineHandle(link_.Handle());
        link_.SetDataFolder(dataFolder_);
        link_.NumberOfPorts();
        link_.SetProbeDelay(static_cast<uint32_t>(settings_.probeTimeout));
        link_.SetMySerial(settings_.serialNo);
        link_.SetConnectTimeout(static_cast<uint32_t>(settings_.connTimeout));
        link_.SetGlobalTimeout(static_cast<uint32_t>(settings_.globalTimeout));
        dialog.setSelectedPort(settings_.comPort);
        step_ = kDirect;
        break;
    case kDirect: {
        link_.PortName(PortArgument(settings_.comPort), 10);
        // GLOBALTIMEOUT is in milliseconds: a failed handshake is tried again after it.
        watchdogMs_ = static_cast<uint32_t>(std::max<int32_t>(settings_.globalTimeout, 0));
        if (StartConnect()) {
            connecting_ = true;
            step_ = kConnected;
        } else {
            step_ = kScan;
        }
        break;
    }
    case kScan: {
        Scan scan{&dialog, &link_};
        g_scan = &scan;
        const uint16_t port = link_.ConnectFirst(&ScanProgress);
        scan.NoteBusy();
        g_scan = nullptr;
        if (port != 0) {
            if (port != settings_.comPort) {
                settings_.comPort = port;
                lastRealPort_ = port;
                settingsChanged_ = true;
            }
            fault_ = LinkFault::kNone;
            connecting_ = true;
            step_ = kConnected;
        } else {
            // The stored port's own fault, found by the direct connect, comes first.
            if (fault_ != LinkFault::kPortBusy && scan.busyPort != 0) {
                fault_ = LinkFault::kPortBusy;
                faultPort_ = scan.busyPort;
            }
            ++searches_;
            step_ = softwareOpen ? kWaitUser : kNotFound;
        }
        break;
    }
    case kNotFound:
        dialog.show();
        dialog.setNotFoundMode(true);
        dialog.setSearchOutcome({fault_ == LinkFault::kPortBusy ? faultPort_ : 0, link_.NumberOfPorts() == 0, searches_});
        step_ = kWaitUser;
        break;
    case kWaitUser: {
        if (softwareOpen) {
            const int32_t action = software->takeAction();
            if (action == 1 || action == 2) {
                software->hide();
                step_ = kDirect;
            }
            break;
        }
        const int32_t action = dialog.takeAction();
        switch (action) {
        case kComActionRescan:
            settings_.comPort = dialog.getSelectedPort();
            if (settings_.comPort != kDemoPort) lastRealPort_ = settings_.comPort;
            dialog.setNotFoundMode(false);
            step_ = kCreate;
            break;
        case kComActionExit:
            dialog.hide();
            link_.Disconnect();
            link_.Destroy();
            ctrlSet_.setEngineHandle(link_.Handle());
            step_ = kClosing;
            break;
        case kComActionSoftware:
            dialog.hide();
            settings_.comPort = dialog.getSelectedPort();
            if (software) software->open(settings_.comPort);
            step_ = kDirect;
            break;
        case kComActionDemo:
        case kComActionDemoSurround:
            dialog.hide();
            demo_ = true;
            settings_.comPort = kDemoPort;
            demoStereo_ = action == kComActionDemo;
            connecting_ = false;
            step_ = kConnected;
            break;
        default: break;
        }
        break;
    }
    case kConnected: {
        dialog.hide();
        searches_ = 0;
        connectStart_ = NowMs();
        step_ = kRunning;
        ctrlSet_.displayUpdate(tag::kComPort, static_cast<float>(settings_.comPort));
        portName_ = link_.PortName(PortArgument(settings_.comPort), 100);
        connected_ = false;
        hasBeenConnected_ = false;
        if (demo_) {
            LayoutPositions();
            BuildPresetList();
        }
        break;
    }
    default: break;
    }
}

void CNymInstallerDlg::Poll() {
    // A failed write keeps its flag, so nothing pending is lost: the file
    // tries again after its back-off.
    const uint32_t now = NowMs();
    if (settingsChanged_ && settingsFile_.Due(now) && settingsFile_.Save(nym::FormatSettings(SettingsToWrite()), now))
        settingsChanged_ = false;
    if (linksChanged_ && linksFile_.Due(now) && linksFile_.Save(links_.Format(), now)) linksChanged_ = false;

    if (Later(now, lastTick_ + kResetTimeoutAfterMs) && connected_) link_.ResetTimeout();
    lastTick_ = now;

    const bool ticked = link_.Tick();
    if (!ticked && connected_) {
        onlineRequested_ = false;
        connecting_ = false;
        connected_ = false;
    }

    if (connected_ && demo_) {
        if (wantedDirty_) {
            RefreshLockButtons();
            wantedDirty_ = false;
        }
    } else if (connected_) {
        hasBeenConnected_ = true;
        if (wantedDirty_) SendChangedFields();
        if (reread_.pending) ContinueReread();
        if (link_.TakeGlobalDataNew())
            ReadGlobalData();
        else
            ShowReadGlobalData();  // what an earlier read could not show yet
        if (CSpeakerData* record = SelectedSpeaker(); record && link_.TakeSpeakerDataNew(record->index))
            ReadSpeakerData(*record);
    } else if (connecting_ && !ticked && DeviceFailed()) {
        // The adapter went during the handshake: waiting for the watchdog brings it no nearer.
        link_.Disconnect();
        fault_ = LinkFault::kNoAnswer;
        ConnectFailed();
    } else if (connecting_) {
        if (Later(NowMs(), connectStart_ + watchdogMs_)) Reconnect();
        if (link_.IsConnected()) {
            connecting_ = false;
            connected_ = true;
            ReadAllData();
            ReadEveryPresentSpeaker(true);
        }
    } else if (hasBeenConnected_) {
        PromptReconnect();
    } else if (demo_) {
        // Only the demo starts here. Going offline also lands here; it stays
        // offline rather than showing fictitious speakers as if connected.
        StartDemo();
    }
}

template <class T, class Send>
static bool SendIfChanged(T& wanted, T& sent, Send send) {
    if (wanted == sent) return false;
    sent = wanted;
    send(wanted);
    return true;
}

void CNymInstallerDlg::SendChangedFields() {
    const uint32_t now = NowMs();
    for (int i = 0; i < 3; ++i)
        SendIfChanged(wanted_.referenceLevel[static_cast<std::size_t>(i)], sent_.referenceLevel[static_cast<std::size_t>(i)],
                      [&](int32_t v) { link_.SetStoredVolume(4 + i, v); });
    SendIfChanged(wanted_.standbyMode, sent_.standbyMode, [&](int32_t v) { link_.SetStandbyMode(v); });
    SendIfChanged(wanted_.sleepMode, sent_.sleepMode, [&](int32_t v) { link_.SetSleepMode(v); });
    SendIfChanged(wanted_.backlight, sent_.backlight, [&](int32_t v) { link_.SetBacklight(v); });
    SendIfChanged(wanted_.setupInPreset, sent_.setupInPreset, [&](int8_t v) { link_.SetSetupInPreset(v != 0); });
    SendIfChanged(wanted_.storeMasterVolume, sent_.storeMasterVolume, [&](int8_t v) { link_.SetStoreMasterVolume(v != 0); });
    if (SendIfChanged(wanted_.levelSource, sent_.levelSource, [&](int32_t v) { link_.SetStoredVolume(3, v); }))
        lastVolumeChange_ = now;
    SendIfChanged(wanted_.currentPreset, sent_.currentPreset, [&](int16_t v) { link_.RecallPreset(v); });
    if (SendIfChanged(wanted_.presetToStore, sent_.presetToStore, [&](int16_t v) { link_.StorePreset(v); }))
        wanted_.presetToStore = sent_.presetToStore = 0;
    if (SendIfChanged(wanted_.analogGain, sent_.analogGain, [&](int32_t v) { link_.SetAnalogGain(v); }))
        lastVolumeChange_ = now;
    if (SendIfChanged(wanted_.bassManagement, sent_.bassManagement, [&](int32_t v) { link_.SetBassManagement(v); }))
        lastVolumeChange_ = now;
    SendIfChanged(wanted_.wordSync, sent_.wordSync, [&](int16_t v) { link_.SetWordSync(v); });
    for (int k = 0; k < 3; ++k)
        if (SendIfChanged(wanted_.lockMask[static_cast<std::size_t>(k)], sent_.lockMask[static_cast<std::size_t>(k)],
                          [&](int16_t v) { link_.SetLock(k, v); }))
            RefreshLockButtons();
    if (SendIfChanged(wanted_.volume, sent_.volume, [&](int32_t v) { link_.SetVolume(v); }))
        lastVolumeChange_ = now;
    wantedDirty_ = false;
}

void CNymInstallerDlg::StartDemo() {
    connected_ = true;
    connecting_ = false;
    wanted_.setupType = demoStereo_ ? 2 : 4;
    wanted_.layoutKind = demoStereo_ ? kLayoutStereo : kLayout51;
    wanted_.variant = 0;
    wanted_.levelSource = 0;
    wanted_.volume = 120;
    link_.SelectDemoSetup(wanted_.layoutKind == kLayout51);
    ClearSpeakers();
    const int32_t count = wanted_.layoutKind == kLayout51 ? 6 : 2;
    for (int32_t slot = 0; slot < count; ++slot) ReadSpeakerIdentity(slot);
    LayoutPositions();
    if (!ctrlSet_.isParamBoxOpen()) {
        ShowFader();
        ctrlSet_.setControlEnabled(tag::kFader, true);
    }
    RefreshGlobalControls();
}

void CNymInstallerDlg::PromptReconnect() {
    // No tick may run inside the message box's own event loop.
    if (timer_) timer_->stop();
    ctrlSet_.connectionChanged();
    const int answer = nym::CurrentMessages().Show(ctrlSet_.ownerWindow(), QStringLiteral("Connection lost"),
                                                   QStringLiteral(" Try to reconnect ?"), nym::kSymbolError, nym::kButtonsYesNo);
    if (answer == nym::kAnswerYes)
        Reconnect();
    else
        GoOffline();
    // A period of 0 or less would spin or stop the program: the window's own period then.
    if (timer_) timer_->start(settings_.pollTimeout > 0 ? settings_.pollTimeout : kDefaultTickMs);
}

// ---- Connection operations -----------------------------------------------------

void CNymInstallerDlg::ToggleOnline() {
    if (demo_) return;
    if (onlineRequested_) {
        GoOffline();
        return;
    }
    if (!StartConnect()) {
        ConnectFailed();
        return;
    }
    connecting_ = true;
    connected_ = false;
    hasBeenConnected_ = false;
    offlineByUser_ = false;
    connectStart_ = NowMs();
    onlineRequested_ = true;
    readPresetAfterReconnect_ = true;
}

void CNymInstallerDlg::GoOffline() {
    link_.Disconnect();
    ClearSpeakers();
    LayoutPositions();
    connected_ = false;
    connecting_ = false;
    hasBeenConnected_ = false;
    offlineByUser_ = true;
    onlineRequested_ = false;
    fault_ = LinkFault::kNone;
}

void CNymInstallerDlg::Reconnect() {
    link_.Disconnect();
    if (!StartConnect()) {
        ConnectFailed();
        return;
    }
    connecting_ = true;
    connected_ = false;
    connectStart_ = NowMs();
    readPresetAfterReconnect_ = true;
    // Online is requested again, so that the next toggle goes offline.
    onlineRequested_ = true;
    offlineByUser_ = false;
}

bool CNymInstallerDlg::StartConnect() {
    ++linkGeneration_;
    // The error state then tells why the open failed.
    link_.ClearPortErrorState();
    faultPort_ = settings_.comPort;
    if (link_.Connect(PortArgument(settings_.comPort))) {
        fault_ = LinkFault::kNone;
        return true;
    }
    fault_ = link_.TakePortBusy() ? LinkFault::kPortBusy : LinkFault::kNoAnswer;
    return false;
}

void CNymInstallerDlg::ConnectFailed() {
    connecting_ = false;
    connected_ = false;
    hasBeenConnected_ = false;
    onlineRequested_ = false;
    offlineByUser_ = false;
}

bool CNymInstallerDlg::DeviceFailed() const { return link_.DeviceFailed(); }

bool CNymInstallerDlg::NeedsTicks() const {
    if (pause_ || inTick_ || reread_.pending || refreshRequest_ || wantedDirty_) return true;
    if (const CQMXSoftwareDlgInterface* software = ctrlSet_.softwareDialog(); software && software->isOpen()) return true;
    switch (step_) {
    case kWaitUser: return false;  // the dialog's buttons wake the window's timer
    case kRunning:
        if (connected_ || connecting_ || hasBeenConnected_ || demo_) return true;
        return settingsChanged_ || linksChanged_;  // a save waits for its back-off
    default: return true;  // a step of the search is under way
    }
}

CNymInstallerDlg::EngineLink CNymInstallerDlg::EngineLinkState() const {
    if (demo_) return EngineLink::kHeld;
    if (DeviceFailed()) return EngineLink::kGone;
    if (link_.IsConnected()) return EngineLink::kHeld;
    return link_.GetRunMode() == nym::RunMode::kNormal ? EngineLink::kGone : EngineLink::kOutOfNormalMode;
}

void CNymInstallerDlg::SelectSpeaker(int32_t position) {
    if (const CSpeakerData* record = SpeakerAtPosition(position)) SelectSlot(record->index);
}

void CNymInstallerDlg::SelectSlot(int32_t slot) {
    if (slot < 0 || slot >= kSpeakerSlots || !Speaker(slot).present) return;
    CSpeakerData& record = Speaker(slot);
    selected_ = slot;
    if (!demo_) link_.AskSpeaker(slot);
    const auto at = std::find(selectable_.begin(), selectable_.end(), slot);
    if (at != selectable_.end()) {
        const auto page = static_cast<int32_t>((at - selectable_.begin()) / kSpeakerButtons);
        if (page != speakerPage_) ShowSpeakerPage(page);
    }
    ctrlSet_.showSpeaker(&record);
}

// ---- Reading from the engine ------------------------------------------------

void CNymInstallerDlg::ReadGlobalData() {
    if (link_.SpeakerTask(0) >= 19) return;
    const std::array<int16_t, 3> locksBefore = wanted_.lockMask;
    for (int k = 0; k < 3; ++k)
        wanted_.lockMask[static_cast<std::size_t>(k)] = sent_.lockMask[static_cast<std::size_t>(k)] =
            static_cast<int16_t>(link_.Lock(k));
    const auto preset = static_cast<int16_t>(link_.CurrentPreset());
    if (preset != wanted_.currentPreset) {
        wanted_.currentPreset = sent_.currentPreset = preset;
        BuildPresetList();
    }
    if (readPresetAfterReconnect_) {
        wanted_.currentPreset = sent_.currentPreset = preset;
        readPresetAfterReconnect_ = false;
    }
    for (int i = 0; i < 3; ++i)
        wanted_.referenceLevel[static_cast<std::size_t>(i)] = sent_.referenceLevel[static_cast<std::size_t>(i)] =
            link_.StoredVolume(4 + i);
    wanted_.levelSource = sent_.levelSource = link_.StoredVolume(3);
    wanted_.standbyMode = sent_.standbyMode = link_.StandbyMode();
    wanted_.sleepMode = sent_.sleepMode = link_.SleepMode();
    wanted_.backlight = sent_.backlight = link_.Backlight();
    wanted_.setupInPreset = sent_.setupInPreset = link_.SetupInPreset() ? 1 : 0;
    wanted_.storeMasterVolume = sent_.storeMasterVolume = link_.StoreMasterVolume() ? 1 : 0;
    wanted_.volume = sent_.volume = link_.Volume();
    wanted_.analogGain = sent_.analogGain = link_.AnalogGain();
    wanted_.bassManagement = sent_.bassManagement = link_.BassManagement();
    wanted_.wordSync = sent_.wordSync = static_cast<int16_t>(link_.WordSync());
    const auto setupType = static_cast<int16_t>(link_.SetupType());
    const bool setupChanged = setupType != sent_.setupType;
    wanted_.setupType = sent_.setupType = setupType;
    if (setupChanged) ReadAllData();
    // A lock set elsewhere (another program, the front panel): its button, the
    // preset list's marks and the setup tab's locks follow the speakers.
    if (wanted_.lockMask != locksBefore) {
        RefreshLockButtons();
        if (wanted_.lockMask[2] != locksBefore[2]) RebuildPresetList();
        if (CSpeakerData* shown = SelectedSpeaker(); shown && wanted_.lockMask[1] != locksBefore[1]) ctrlSet_.showSpeaker(shown);
    }
    globalControlsPending_ = true;
    ShowReadGlobalData();
}

void CNymInstallerDlg::ShowReadGlobalData() {
    // Just after a level change of the panel's own, or while a parameter box's
    // list makes the fader its wheel, the read values wait for a later tick:
    // the flag rises once per change, so no later read would show them.
    if (!Later(NowMs(), lastVolumeChange_ + 1)) return;
    if (globalControlsPending_) {
        globalControlsPending_ = false;
        faderPending_ = true;
        RefreshGlobalControls();
    }
    if (faderPending_ && !ctrlSet_.isParamBoxOpen()) {
        faderPending_ = false;
        ShowFader();
    }
}

void CNymInstallerDlg::ReadWantedFromEngine() {
    // Written into both records: what was just read must not be sent back.
    for (int k = 0; k < 3; ++k)
        wanted_.lockMask[static_cast<std::size_t>(k)] = sent_.lockMask[static_cast<std::size_t>(k)] =
            static_cast<int16_t>(link_.Lock(k));
    wanted_.currentPreset = sent_.currentPreset = static_cast<int16_t>(link_.CurrentPreset());
    wanted_.bassManagement = sent_.bassManagement = link_.BassManagement();
    wanted_.analogGain = sent_.analogGain = link_.AnalogGain();
    wanted_.levelSource = sent_.levelSource = link_.StoredVolume(3);
    for (int i = 0; i < 3; ++i)
        wanted_.referenceLevel[static_cast<std::size_t>(i)] = sent_.referenceLevel[static_cast<std::size_t>(i)] =
            link_.StoredVolume(4 + i);
    wanted_.standbyMode = sent_.standbyMode = link_.StandbyMode();
    wanted_.sleepMode = sent_.sleepMode = link_.SleepMode();
    wanted_.backlight = sent_.backlight = link_.Backlight();
    wanted_.setupInPreset = sent_.setupInPreset = link_.SetupInPreset() ? 1 : 0;
    wanted_.storeMasterVolume = sent_.storeMasterVolume = link_.StoreMasterVolume() ? 1 : 0;
    wanted_.wordSync = sent_.wordSync = static_cast<int16_t>(link_.WordSync());
    wanted_.volume = sent_.volume = link_.Volume();
}

void CNymInstallerDlg::ReadAllData() {
    ClearSpeakers();
    wanted_.setupType = sent_.setupType = static_cast<int16_t>(link_.SetupType());
    const SetupLayout layout = LayoutOfSetupType(wanted_.setupType);
    wanted_.layoutKind = sent_.layoutKind = layout.layoutKind;
    wanted_.variant = sent_.variant = layout.variant;
    ReadSpeakerIdentity(0);
    int32_t remaining = link_.SpeakerCount() - 1;
    for (int32_t slot = 1; slot < kSpeakerSlots && remaining > 0; ++slot) {
        if (link_.SpeakerSerial(slot) == -1) continue;
        ReadSpeakerIdentity(slot);
        --remaining;
    }
    ReadWantedFromEngine();
    if (!ctrlSet_.isParamBoxOpen()) {
        ShowFader();
        ctrlSet_.setControlEnabled(tag::kFader, true);
    }
    LayoutPositions();
    RefreshLockButtons();
    RefreshGlobalControls();
    BuildPresetList();
}

void CNymInstallerDlg::ReadSpeakerIdentity(int32_t slot) {
    const int32_t task = link_.SpeakerTask(slot);
    if (task >= kMonitorTasks) return;  // not a task the panel knows
    CSpeakerData& record = speakers_[static_cast<std::size_t>(slot)];
    record.Clear();
    record.index = slot;
    record.task = task;
    record.taskName = MonitorTaskName(task);
    taskMap_[static_cast<std::size_t>(task)] = &record;
    char serial[16];
    std::snprintf(serial, sizeof serial, "%i", link_.SpeakerSerial(slot));
    record.serialText = serial;
    record.mute = record.sentMute = link_.Mute(slot);
    const int32_t model = link_.SpeakerModel(slot);
    record.modelType = model <= kMaxModelType ? model : 0;
    record.master = link_.SpeakerIsMaster(slot);
    record.present = true;
}

void CNymInstallerDlg::ReadSpeakerData(CSpeakerData& record) {
    const int32_t s = record.index;
    record.delay = link_.Delay(s);
    record.calibration = link_.Calibration(s);
    record.relativeLevel = link_.RelativeLevel(s);
    record.position = Bounded(link_.Position(s), kRoomPositions, 0);
    record.eqLow = link_.EqLow(s);
    record.eqHigh = link_.EqHigh(s);
    record.eqSlot2 = link_.Eq(s, 2);
    record.eqSlot3 = link_.Eq(s, 3);
    record.lfePhase = link_.LfePhase(s);
    record.lfeGain = link_.LfeGain(s);
    record.lfeLowPass = link_.LfeLowPass(s);
    record.subPhase = link_.SubPhase(s);
    const int32_t test = link_.TestSignal(s);
    record.pinkNoise = (test & 1) != 0;
    record.auxSignal = (test & 2) != 0;
    // Whether the host's EQ is in force is the speaker's word too (it outlives a reconnect).
    record.bqMode = record.previousBqMode = link_.HostEqOn(s) ? 1 : 0;
    if (record.index == selected_) ctrlSet_.showSpeaker(&record);
}

void CNymInstallerDlg::ReadEveryPresentSpeaker(bool waitForReplies) {
    const uint32_t generation = linkGeneration_;
    for (CSpeakerData& record : speakers_) {
        if (!record.present) continue;
        const uint32_t repliesBefore = link_.SpeakerReplies(record.index);
        if (!demo_) link_.AskSpeaker(record.index);
        if (waitForReplies) {
            WaitForReply(kSpeakerReadWaits * kSpeakerReadWaitMs,
                         [&] { return link_.SpeakerReplies(record.index) != repliesBefore; });
            // The user went offline, reconnected or rescanned meanwhile: these records are gone.
            if (generation != linkGeneration_) return;
        }
        ReadSpeakerData(record);
    }
}

void CNymInstallerDlg::ClearSpeakers() {
    ++linkGeneration_;
    for (CSpeakerData& record : speakers_) record.Clear();
    taskMap_.fill(nullptr);
    positions_.fill(nullptr);
}

// ---- Speaker push and locks -------------------------------------------------

void CNymInstallerDlg::SpeakerPush(int32_t slot) {
    if (slot < 0 || slot >= kSpeakerSlots) return;
    CSpeakerData& r = speakers_[static_cast<std::size_t>(slot)];
    link_.SetDelay(slot, r.delay);
    link_.SetCalibration(slot, r.calibration);
    link_.SetRelativeLevel(slot, r.relativeLevel);
    link_.SetPosition(slot, r.position);
    link_.SetEqLow(slot, r.eqLow);
    link_.SetEqHigh(slot, r.eqHigh);
    link_.SetEq(slot, 2, r.eqSlot2);
    link_.SetEq(slot, 3, r.eqSlot3);
    link_.SetLfePhase(slot, r.lfePhase);
    link_.SetLfeGain(slot, r.lfeGain);
    link_.SetLfeLowPass(slot, r.lfeLowPass);
    link_.SetSubPhase(slot, r.subPhase);
    link_.SetTestSignal(slot, (r.pinkNoise ? 1 : 0) | (r.auxSignal ? 2 : 0));
    if (r.bqMode != r.previousBqMode) {
        link_.SendBands(slot, r.bqMode != 0);
        r.previousBqMode = r.bqMode;
    }
    if (r.mute != r.sentMute) {
        link_.SetMute(slot, r.mute);
        r.sentMute = r.mute;
    }
    link_.MarkSpeakerForSending(slot);
}

void CNymInstallerDlg::SetParameterLock(int32_t parameter, bool locked) {
    for (const ParameterLock& lock : kParameterLocks) {
        if (lock.parameter != parameter) continue;
        int16_t& mask = wanted_.lockMask[1];
        mask = static_cast<int16_t>(locked ? (mask | (1 << lock.bit)) : (mask & ~(1 << lock.bit)));
        wantedDirty_ = true;
        return;
    }
}

bool CNymInstallerDlg::ParameterLocked(int32_t parameter) const {
    for (const ParameterLock& lock : kParameterLocks)
        if (lock.parameter == parameter) return (wanted_.lockMask[1] >> lock.bit) & 1;
    return false;
}

// ---- Lookups ----------------------------------------------------------------

CSpeakerData* CNymInstallerDlg::SpeakerOfTask(int32_t task) const {
    return task >= 0 && task < kMonitorTasks ? taskMap_[static_cast<std::size_t>(task)] : nullptr;
}

CSpeakerData* CNymInstallerDlg::SpeakerAtPosition(int32_t position) const {
    return position >= 0 && position < kPanelPositions ? positions_[static_cast<std::size_t>(position)] : nullptr;
}

CSpeakerData* CNymInstallerDlg::SelectedSpeaker() {
    if (selected_ < 0 || selected_ >= kSpeakerSlots) return nullptr;
    CSpeakerData& record = speakers_[static_cast<std::size_t>(selected_)];
    return record.present ? &record : nullptr;
}

int32_t CNymInstallerDlg::PresentSpeakers() const {
    return static_cast<int32_t>(std::count_if(speakers_.begin(), speakers_.end(), [](const CSpeakerData& r) { return r.present; }));
}

nym::Settings CNymInstallerDlg::SettingsToWrite() const {
    nym::Settings written = settings_;
    if (written.comPort == kDemoPort) written.comPort = lastRealPort_;  // the demo is no port to come back to
    return written;
}

std::string CNymInstallerDlg::FileNotice() const {
    const uint32_t now = NowMs();
    std::string settings = settingsFile_.Notice(now);
    const std::string links = linksFile_.Notice(now);
    if (!settings.empty() && !links.empty()) settings += "; ";
    return settings + links;
}

uint64_t CNymInstallerDlg::FileNoticeKey() const {
    const uint32_t now = NowMs();
    return static_cast<uint64_t>(settingsFile_.NoticeKey(now)) << 32 | linksFile_.NoticeKey(now);
}

void CNymInstallerDlg::PauseTicks(int milliseconds) {
    const bool outer = pause_;
    pause_ = true;
    PauseKeepingWindowAlive(milliseconds);
    pause_ = outer;
}

bool CNymInstallerDlg::WaitForReply(int milliseconds, const std::function<bool()>& arrived) {
    const bool outer = pause_;
    pause_ = true;
    const uint32_t deadline = NowMs() + static_cast<uint32_t>(std::max(milliseconds, 0));
    bool came = arrived();
    while (!came && Later(deadline, NowMs())) {
        // The window, and the user, go on; only the tick's own work waits.
        QEventLoop loop;
        QTimer::singleShot(kReplyPollMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::AllEvents);
        // The link takes in what the speakers sent; a silent or failed link
        // ends the wait, and the next tick deals with it.
        const bool ticked = link_.Tick();
        came = arrived();
        if (!ticked) break;
    }
    pause_ = outer;
    return came;
}
