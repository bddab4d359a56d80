#pragma once
// The engine controller as the window runs it: a real 20 ms QTimer ticks it,
// the network is nym-sim on a pseudo-terminal, the data folder is a fresh
// temporary folder (NYM_DATA_DIR), message boxes are answered by script.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QTimer>
#include <gtest/gtest.h>

#include "controller/nym_installer_dlg.h"
#include "recording_ctrl_set.h"
#include "scripted_messages.h"
#include "tests/support/pty.h"
#include "tests/support/sim_harness.h"
#include "tests/support/temp_dir.h"

namespace nym::test {

class ControllerTest : public ::testing::Test {
protected:
    ControllerTest();
    ~ControllerTest() override;

    // Starts nym-sim with a built-in network on COM port `com`.
    void StartNetwork(const std::string& builtin, int com = 1);
    // A settings file with these lines (written before Start).
    void WriteSettings(const std::string& text) { dir.Write("NYMSETTINGS.INI", text); }
    // Creates the controller and starts the window's timer.
    void Start();
    // Processes events (the timer ticks) until done holds or the time is up.
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
    // Processes events until `count` more ticks have run.
    bool WaitTicks(int count);
    // Starts and waits until the controller is connected and has read the network.
    bool StartConnected();
    // The set frames ('a') nym-sim received since the last clear.
    std::vector<Bytes> SetFrames() const { return ReceivedFrames(net->Sim(), 'a'); }
    void ClearFrames() { net->Sim().ClearReceived(); }

    IsolatedPorts ports;
    TempDir dir;
    ScriptedMessages messages;
    RecordingCtrlSet panel;
    std::unique_ptr<SimHarness> net;
    QTimer timer;
    std::unique_ptr<CNymInstallerDlg> controller;
    int ticks = 0;

private:
    std::optional<QByteArray> savedDataDir_;
};

}  // namespace nym::test
