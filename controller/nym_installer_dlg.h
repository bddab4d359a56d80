#pragma once
// CNymInstallerDlg: the engine controller. It owns the speaker link, the
// settings record, the equaliser link groups and the 18 speaker records; it
// runs the connection sequence and one poll step per timer tick, keeps the
// wanted and sent panel state, and carries out the main panel's parameter
// dispatch. Everything runs on the GUI thread.
#include <array>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/data_file.h"
#include "storage/settings.h"
#include "controller/ctrl_set_interface.h"
#include "storage/eq_links.h"
#include "model/panel_state.h"
#include "model/speaker_data.h"
#include "link/speaker_link.h"

class QTimer;
namespace nym {
enum class ControllerAction : uint8_t;
}

class CNymInstallerDlg {
public:
    // Connection steps.
    enum Step : int32_t { kCreate = 0, kDirect = 1, kScan = 2, kNotFound = 3, kWaitUser = 4, kConnected = 5, kRunning = 6, kClosing = 7 };

    // `timer` is the window's tick timer, stopped and restarted around the
    // reconnect prompt. Reads the settings and EqLinks.ini from the data folder.
    CNymInstallerDlg(CQMXCtrlSetInterface& ctrlSet, QTimer* timer);
    ~CNymInstallerDlg();
    CNymInstallerDlg(const CNymInstallerDlg&) = delete;
    CNymInstallerDlg& operator=(const CNymInstallerDlg&) = delete;

    // One tick of the window timer.
    void Tick();
    // The main panel's parameter dispatch: a control change with tag and value.
    void ParameterDispatch(int32_t tag, float value);

    void SelectSpeaker(int32_t position);
    // Selects the present speaker in `slot` for the tabs; its button's page is shown.
    void SelectSlot(int32_t slot);
    // The speaker buttons show page `page` of the selectable speakers (8 a page).
    void ShowSpeakerPage(int32_t page);
    int32_t SpeakerPage() const { return speakerPage_; }
    int32_t SpeakerPages() const;
    int32_t SelectedSlot() const { return selected_; }
    void ToggleOnline();
    void GoOffline();
    void Reconnect();
    // While busy the tick does no engine work; the panel's tick (the tabs')
    // still runs. The firmware tab's version query sets it.
    void SetBusy(bool busy) { pause_ = busy; }
    bool IsBusy() const { return pause_; }
    void ReadGlobalData();
    void ReadAllData();
    // Sends a speaker record's local settings to the engine (setup and EQ tabs).
    void SpeakerPush(int32_t slot);
    // A speaker took a new monitor task (setup tab): the panel's positions, cards and tabs follow it.
    void SpeakerTaskChanged(int32_t slot);
    // Asks every present speaker for its words and shows the answers; a moment
    // later the whole panel is read again. After the resets.
    void RereadNetwork();
    void SetParameterLock(int32_t parameter, bool locked);
    bool ParameterLocked(int32_t parameter) const;

    // State for the panel and the tabs.
    int32_t Handle() const { return link_.Handle(); }
    int32_t ConnectionStep() const { return step_; }
    bool ShouldQuit() const { return step_ == kClosing; }
    // Whether the next tick has work: false with no link, no search, no
    // pending read, send or save, and no open software dialog (the COM port
    // dialog only waits for the user then).
    bool NeedsTicks() const;
    bool IsConnected() const { return connected_; }
    bool IsConnecting() const { return connecting_; }
    bool IsDemo() const { return demo_; }
    bool IsOfflineByUser() const { return offlineByUser_; }
    // Why the last connect, or the search, gave no link; kNone after a link
    // came up, after going offline and while nothing failed.
    enum class LinkFault { kNone, kNoAnswer, kPortBusy };
    LinkFault Fault() const { return fault_; }
    int32_t FaultPort() const { return faultPort_; }  // the COM port the fault concerns
    // What the engine holds while the controller counts itself connected. A
    // tab's blocking call (versions, upload) takes the speakers out of normal
    // mode, or the adapter goes, while the tick is held off: the flags then
    // still say connected, the engine does not. Demo mode is always held.
    enum class EngineLink { kHeld, kOutOfNormalMode, kGone };
    EngineLink EngineLinkState() const;
    bool LinkHeld() const { return connected_ && EngineLinkState() == EngineLink::kHeld; }
    bool IsAllMute() const { return allMute_; }
    const nym::Settings& Settings() const { return settings_; }
    // What the status line says about the settings and link files ("" for
    // nothing): a save that keeps failing, a file kept as NAME.bad, a
    // read-only file, ignored settings. FileNoticeKey changes whenever it does.
    std::string FileNotice() const;
    uint64_t FileNoticeKey() const;
    const std::string& DataFolder() const { return dataFolder_; }
    const std::string& PortName() const { return portName_; }
    const PanelState& Wanted() const { return wanted_; }
    const PanelState& Sent() const { return sent_; }
    const EqLinks& Links() const { return links_; }
    CSpeakerData& Speaker(int32_t slot) { return speakers_[static_cast<std::size_t>(slot)]; }
    const CSpeakerData& Speaker(int32_t slot) const { return speakers_[static_cast<std::size_t>(slot)]; }
    CSpeakerData* SpeakerOfTask(int32_t task) const;
    CSpeakerData* SpeakerAtPosition(int32_t position) const;
    CSpeakerData* SelectedSpeaker();
    const std::vector<PresetEntry>& PresetList() const { return presetList_; }
    // Speakers shown on the panel (present records).
    int32_t PresentSpeakers() const;

private:
    // The handler of each controller action of the panel's rows (editor/panel_controls.h).
    using Handler = void (CNymInstallerDlg::*)(int32_t tag, float value);
    struct ActionHandler {
        nym::ControllerAction action;
        Handler handler;
    };
    static const ActionHandler kHandlers[];

    // Connection sequence and poll.
    void ConnectionStepOnce();
    void Poll();
    void SendChangedFields();
    void StartDemo();
    void PromptReconnect();
    // Connects on COMPORT; false, with the fault noted, when no link starts.
    bool StartConnect();
    // A connect that did not start: nothing runs, "Go online" tries again.
    void ConnectFailed();
    // The port's device failed (unplugged) since the last connect attempt.
    bool DeviceFailed() const;
    void ReadEveryPresentSpeaker(bool waitForReplies);
    // One poll step of a pending RereadNetwork.
    void ContinueReread();
    void ReadSpeakerIdentity(int32_t slot);
    void ReadSpeakerData(CSpeakerData& record);
    void ReadWantedFromEngine();
    // Shows what ReadGlobalData read, as far as it may show now; the rest on a later tick.
    void ShowReadGlobalData();
    void ClearSpeakers();
    nym::Settings SettingsToWrite() const;
    // Runs a fixed pause with the tick's engine work held off.
    void PauseTicks(int milliseconds);
    // Waits until `arrived` holds or `milliseconds` have passed, whichever
    // comes first, ticking the link so that replies are taken in. The tick's
    // own work is held off; the window takes input. Whether it arrived.
    bool WaitForReply(int milliseconds, const std::function<bool()>& arrived);

    // Panel.
    void LayoutPositions();
    void RefreshGlobalControls();
    void RefreshBassManagement(bool available);
    void RefreshLockButtons();
    void RefreshMuteButtons();
    // The preset list from the names; Build also selects the current preset, Rebuild keeps the user's selection.
    void BuildPresetList();
    void RebuildPresetList();
    void ShowFader();
    void PointFaderAtSource();
    // Whether lock mask 0 locks the level the fader drives.
    bool FaderLocked() const;
    void SetMuteButton(const CSpeakerData& record, bool on);
    void SetSoloButton(const CSpeakerData& record, bool on);
    void RefreshAllMuteLabel();
    int32_t* FaderField();

    // Dispatch handlers.
    void OnFader(int32_t tag, float value);
    void OnSelectPosition(int32_t tag, float value);
    void OnSpeakerButton(int32_t tag, float value);
    void OnMuteSolo(int32_t tag, float value);
    void OnAllMute(int32_t tag, float value);
    void OnClearSolos(int32_t tag, float value);
    void OnBassShortcut(int32_t tag, float value);
    void OnToggleOnline(int32_t tag, float value);
    void OnRefreshSpeakers(int32_t tag, float value);
    void OnRecall(int32_t tag, float value);
    void OnBassBit(int32_t tag, float value);
    void OnBassField(int32_t tag, float value);
    void OnLockButton(int32_t tag, float value);
    void OnFrontPanelSwitch(int32_t tag, float value);
    void OnReset(int32_t tag, float value);
    bool ConfirmFullReset();
    void OnSetupType(int32_t tag, float value);
    void OnImmediateChoice(int32_t tag, float value);
    void OnComPort(int32_t tag, float value);
    void OnWantedChoice(int32_t tag, float value);
    void OnStore(int32_t tag, float value);
    void OnLevelSource(int32_t tag, float value);
    void OnLinkGroup(int32_t tag, float value);
    void OnGroupEnable(int32_t tag, float value);

    // Solo and mute.
    void Solo(int32_t task);
    void SoloOne(int32_t task, bool alt);
    void Mute(int32_t task);
    void MuteOne(int32_t task, bool wantedState);
    void AllMuteToggle();
    void ClearAllSolos();
    bool AnySoloed(const CSpeakerData* except = nullptr) const;
    void SendMute(const CSpeakerData& record, bool on);
    static bool AltHeld();

    CQMXCtrlSetInterface& ctrlSet_;
    QTimer* timer_;

    EqLinks links_;
    bool linksChanged_ = false;
    std::string dataFolder_;
    nym::DataFile settingsFile_;
    nym::DataFile linksFile_;
    nym::Settings settings_;
    bool settingsChanged_ = false;
    int32_t lastRealPort_ = 1;  // what the file keeps while the demo runs on "port" 255
    nym::SpeakerLink link_;

    std::array<CSpeakerData, kSpeakerSlots> speakers_{};
    std::array<CSpeakerData*, kMonitorTasks> taskMap_{};
    std::array<CSpeakerData*, 9> positions_{};
    std::array<int32_t, 8> speakerButtons_{};  // speaker slot behind tags 118..125, -1 none
    // Every present speaker in button order: the panel positions' speakers in
    // visual order, then the others by slot. The buttons page through it.
    std::vector<int32_t> selectable_;
    int32_t speakerPage_ = 0;
    int32_t selected_ = -1;

    bool connected_ = false;
    bool hasBeenConnected_ = false;
    bool connecting_ = false;
    bool demo_ = false;
    bool demoStereo_ = false;
    bool onlineRequested_ = true;
    bool offlineByUser_ = false;
    bool allMute_ = false;
    LinkFault fault_ = LinkFault::kNone;
    int32_t faultPort_ = 0;
    int32_t searches_ = 0;  // searches in a row that found nothing

    uint32_t connectStart_ = 0;
    uint32_t lastTick_ = 0;
    uint32_t lastVolumeChange_ = 0;
    uint32_t watchdogMs_ = 0;

    PanelState wanted_;
    PanelState sent_;
    bool wantedDirty_ = false;
    bool readPresetAfterReconnect_ = true;
    bool refreshRequest_ = false;
    bool globalControlsPending_ = false;  // read network words not yet shown on the controls
    bool faderPending_ = false;           // a read level not yet shown on the fader
    bool pause_ = false;
    bool inTick_ = false;
    // Changes whenever the speaker records or the link start over, so that a
    // wait can tell that what it waited for is gone.
    uint32_t linkGeneration_ = 0;
    int32_t step_ = kCreate;

    // RereadNetwork in progress: answers are read as they come until the deadline.
    struct Reread {
        bool pending = false;
        uint32_t deadline = 0;
    } reread_;

    std::string portName_;
    std::vector<PresetEntry> presetList_;
    // Names stored in demo mode, by entry; empty: the name on file. The demo writes nothing to disk.
    std::array<QString, 32> demoPresetNames_{};
};
