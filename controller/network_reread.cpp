// Reading the speakers again after something changed what they hold behind
// the panel's back: a reset, or a speaker's new monitor task.
#include <chrono>

#include "controller/nym_installer_dlg.h"
#include "model/speaker_names.h"

namespace {

// How long the speakers are given to answer: a full network's 18 replies of
// 35 words take about 0.8 s at 19200 baud. Answers that come sooner show at
// once; when the time is up, the whole network is read again.
constexpr uint32_t kRereadWaitMs = 1500;

uint32_t NowMs() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

void CNymInstallerDlg::SpeakerTaskChanged(int32_t slot) {
    if (slot < 0 || slot >= kSpeakerSlots) return;
    CSpeakerData& changed = speakers_[static_cast<std::size_t>(slot)];
    // The engine's record holds the task as sent; in demo mode the tab's own.
    if (!demo_) {
        const int32_t task = link_.SpeakerTask(slot);
        if (task >= 0 && task < kMonitorTasks) {
            changed.task = task;
            changed.taskName = MonitorTaskName(task);
        }
    }
    taskMap_.fill(nullptr);
    for (CSpeakerData& record : speakers_)
        if (record.present) taskMap_[static_cast<std::size_t>(record.task)] = &record;
    LayoutPositions();
    RefreshMuteButtons();
}

void CNymInstallerDlg::RereadNetwork() {
    if (demo_) {
        // Nothing to ask: the demo's speakers are the engine's own records.
        RefreshGlobalControls();
        RefreshLockButtons();
        BuildPresetList();
        for (CSpeakerData& record : speakers_)
            if (record.present) ReadSpeakerData(record);
        return;
    }
    for (CSpeakerData& record : speakers_)
        if (record.present) link_.AskSpeaker(record.index);
    reread_.pending = true;
    reread_.deadline = NowMs() + kRereadWaitMs;
}

void CNymInstallerDlg::ContinueReread() {
    for (CSpeakerData& record : speakers_)
        if (record.present && link_.TakeSpeakerDataNew(record.index)) ReadSpeakerData(record);
    if (static_cast<int32_t>(NowMs() - reread_.deadline) < 0) return;
    reread_.pending = false;
    ReadAllData();
    for (CSpeakerData& record : speakers_)
        if (record.present) ReadSpeakerData(record);
}
