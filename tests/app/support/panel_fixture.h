#pragma once
// The whole application in the test: the main window on the real editor
// (control set, COM port dialog, controller) with its own 20 ms timer,
// offscreen, against nym-sim on a pseudo-terminal. Controls are found the way
// GUI tools find them: by the accessible description "tag N".
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "controller/nym_installer_dlg.h"
#include "app/nym_soft_gui_editor.h"
#include "scripted_messages.h"
#include "tests/support/pty.h"
#include "tests/support/sim_harness.h"
#include "tests/support/temp_dir.h"

namespace nym::test {

class PanelTest : public ::testing::Test {
protected:
    PanelTest();
    ~PanelTest() override;

    void StartNetwork(const std::string& builtin, int com = 1);
    // Opens the window on the editor; the timer starts ticking.
    void Start();
    // Start, then wait until the network is connected and read.
    bool StartConnected(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    bool WaitTicks(int count);

    // The visible control with this tag (for a parameter box, its menu); fails the test when none.
    QWidget* ByTag(int tag) const;
    template <class T> T* ByTag(int tag) const { return dynamic_cast<T*>(ByTag(tag)); }
    // A left click in the middle of the control.
    void Click(int tag);
    // Chooses entry `index` of the parameter box's menu with the keyboard.
    void Choose(int tag, int index);
    // A click on row `row` of the list menu with this tag.
    void ClickRow(int tag, int row);
    // The text of the text field with this tag.
    QString Text(int tag) const;
    // Types `text` over the field's text and presses Return.
    void TypeInto(int tag, const QString& text);
    // The set frames nym-sim received since the last clear.
    std::vector<Bytes> SetFrames() const { return ReceivedFrames(net->Sim(), 'a'); }
    void ClearFrames() { net->Sim().ClearReceived(); }
    // Waits for `count` set frames, lets a few ticks more pass (a second copy would show), returns and clears them.
    std::vector<Bytes> FramesAfter(std::size_t count);
    // Saves the window into $NYM_LOOK_DIR/<name>.png when that variable is set (for looking at the panel).
    void Look(const char* name) const;

    CNymInstallerDlg& Controller() const { return *editor->Controller(); }
    // The status line, and under it the whole file notice when one is shown.
    QString StatusLine() const;

    IsolatedPorts ports;
    TempDir dir;
    ScriptedMessages messages;
    std::unique_ptr<SimHarness> net;
    std::unique_ptr<MainWindow> window;
    CQMXNymSoftGUIEditor* editor = nullptr;

private:
    std::optional<QByteArray> savedDataDir_;
};

}  // namespace nym::test
