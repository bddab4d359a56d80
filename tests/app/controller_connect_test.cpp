// The controller's connection sequence and link handling, against nym-sim on
// a pseudo-terminal, ticked by the real 20 ms timer.
#include <chrono>
#include <cstdlib>
#include <string>

#include <QTest>
#include <QWindow>

#include "support/controller_fixture.h"
#include "model/panel_state.h"
#include "model/panel_tags.h"

namespace nym::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool HasLine(const std::string& text, const std::string& line) {
    return ("\n" + text + "\n").find("\n" + line + "\n") != std::string::npos;
}

TEST_F(ControllerTest, MissingSettingsAndTheNetworkOnCom3) {
    StartNetwork("stereo", 3);
    Start();
    ASSERT_TRUE(WaitFor([&] { return controller->IsConnected() && controller->PresentSpeakers() == 2; }, 20s));
    EXPECT_EQ(panel.dialog.scanned, (std::vector<int32_t>{1, 2, 3}));  // COM 1 failed, then the scan
    EXPECT_FALSE(panel.dialog.visible);
    EXPECT_EQ(controller->Settings().comPort, 3);
    EXPECT_EQ(panel.Value(tag::kComPort), 3.0f);
    ASSERT_TRUE(WaitFor([&] { return dir.Exists("NYMSETTINGS.INI"); }));
    const std::string file = dir.Read("NYMSETTINGS.INI");
    EXPECT_TRUE(HasLine(file, "COMPORT = 3")) << file;
    EXPECT_TRUE(HasLine(file, "GLOBALTIMEOUT = 15000")) << file;
}

TEST_F(ControllerTest, ConnectedReadsEverySpeakerIntoThePanel) {
    StartNetwork("5.1");
    ASSERT_TRUE(StartConnected());
    EXPECT_EQ(controller->PresentSpeakers(), 6);
    EXPECT_EQ(panel.dialog.scanned, std::vector<int32_t>{});  // COM 1 answered at once
    // Positions in visual order: L C R LLFE LFE RLFE LS CS RS; 5.1 has no LLFE, RLFE, CS.
    const char* names[] = {"L Front", "Center", "R Front", "", "(C) Sub", "", "L Sur", "", "R Sur"};
    for (int p = 0; p < kPanelPositions; ++p)
        EXPECT_EQ(panel.controlText(kPanelPositionTable[static_cast<std::size_t>(p)].nameTag).toStdString(), names[p]) << p;
    const CSpeakerData* sub = controller->SpeakerOfTask(4);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->serialText, "2010004");
    EXPECT_EQ(sub->modelType, 32);
    EXPECT_EQ(panel.Value(tag::kFader), FaderOfVolume(controller->Wanted().volume));
    EXPECT_TRUE(panel.Enabled(tag::kFader));
    EXPECT_EQ(panel.presets.size(), 32u);
    EXPECT_EQ(panel.presets[0].name.toStdString(), "#1  Mixing");
}

TEST_F(ControllerTest, DemoAndSurroundDemo) {
    struct Case {
        int action;
        int speakers;
        int setupType;
    };
    for (const Case c : {Case{kComActionDemo, 2, 2}, Case{kComActionDemoSurround, 6, 4}}) {
        SCOPED_TRACE(c.action);
        Start();
        ASSERT_TRUE(WaitFor([&] { return panel.dialog.visible && panel.dialog.notFound; }));
        panel.dialog.action = c.action;
        ASSERT_TRUE(WaitFor([&] { return controller->IsConnected(); }));
        EXPECT_TRUE(controller->IsDemo());
        EXPECT_FALSE(panel.dialog.visible);
        EXPECT_EQ(controller->PresentSpeakers(), c.speakers);
        EXPECT_EQ(controller->Wanted().volume, 120);
        EXPECT_EQ(controller->Wanted().setupType, c.setupType);
        EXPECT_FLOAT_EQ(panel.Value(tag::kFader), FaderOfVolume(120));
        // The demo is no port: the file keeps the real one.
        ASSERT_TRUE(WaitFor([&] { return dir.Exists("NYMSETTINGS.INI"); }));
        EXPECT_TRUE(HasLine(dir.Read("NYMSETTINGS.INI"), "COMPORT = 1"));
        timer.stop();
        controller.reset();
        ::unlink(dir.File("NYMSETTINGS.INI").c_str());
    }
}

TEST_F(ControllerTest, RescanStartsOverWithANewEngineAndExitCloses) {
    Start();
    ASSERT_TRUE(WaitFor([&] { return panel.dialog.notFound; }));
    EXPECT_EQ(panel.enginesGiven, 1);
    StartNetwork("stereo", 2);
    panel.dialog.selectedPort = 2;
    panel.dialog.action = kComActionRescan;
    ASSERT_TRUE(WaitFor([&] { return controller->IsConnected(); }, 20s));
    EXPECT_EQ(panel.enginesGiven, 2);  // a new engine instance
    EXPECT_EQ(panel.engineHandle, controller->Handle());
    EXPECT_EQ(controller->Settings().comPort, 2);

    controller.reset();
    net.reset();
    Start();
    ASSERT_TRUE(WaitFor([&] { return panel.dialog.notFound; }));
    panel.dialog.action = kComActionExit;
    ASSERT_TRUE(WaitFor([&] { return controller->ShouldQuit(); }));
    EXPECT_FALSE(panel.dialog.visible);
}

TEST_F(ControllerTest, ADroppedConnectReplyIsTriedAgainAfterTheGlobalTimeOutInMilliseconds) {
    WriteSettings("CONNTIMEOUT = 1000\nGLOBALTIMEOUT = 3000");
    StartNetwork("stereo");
    net->Sim().DropReplies(1);
    const auto start = Clock::now();
    Start();
    ASSERT_TRUE(WaitFor([&] { return controller->IsConnected(); }, 15s));
    EXPECT_GE(Clock::now() - start, 3s);  // the first handshake did fail
    EXPECT_EQ(net->Sim().Stats().repliesDropped, 1u);
}

class LinkLost : public ControllerTest {
protected:
    // Connected with a short silence time-out; then the network vanishes and,
    // unless the adapter stays away, a second one takes its place on COM 1.
    void ConnectThenVanish(bool replace = true) {
        WriteSettings("POLLTIMEOUT = 30\nCONNTIMEOUT = 2000\nGLOBALTIMEOUT = 1000");
        StartNetwork("stereo");
        ASSERT_TRUE(StartConnected());
        net->Sim().Vanish();
        // Gone for good: the freed terminal's name may soon be another program's.
        if (!replace) return (void)::unsetenv("NYM_COM1");
        replacement = std::make_unique<SimHarness>("5.1");
        replacement->ExportAs(1);
    }
    std::unique_ptr<SimHarness> replacement;
};

using Fault = CNymInstallerDlg::LinkFault;

TEST_F(LinkLost, NoLeavesItOfflineAndToggleOnlineConnectsAgain) {
    messages.Answer(kAnswerNo);
    ConnectThenVanish();
    ASSERT_TRUE(WaitFor([&] { return messages.Shown().size() == 1; }));
    EXPECT_EQ(messages.Shown()[0].caption.toStdString(), "Connection lost");
    EXPECT_EQ(messages.Shown()[0].text.toStdString(), " Try to reconnect ?");
    EXPECT_EQ(messages.Shown()[0].buttons, kButtonsYesNo);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 30);  // POLLTIMEOUT from now on
    ASSERT_TRUE(WaitTicks(10));
    EXPECT_TRUE(controller->IsOfflineByUser());
    EXPECT_FALSE(controller->IsConnected());
    EXPECT_FALSE(controller->IsConnecting());
    EXPECT_EQ(controller->PresentSpeakers(), 0);
    EXPECT_EQ(panel.controlText(130).toStdString(), "");

    controller->ParameterDispatch(tag::kToggleOnline, 1.0f);
    ASSERT_TRUE(WaitFor([&] { return controller->IsConnected() && controller->PresentSpeakers() == 6; }, 20s));
    EXPECT_EQ(messages.Shown().size(), 1u);
}

TEST_F(LinkLost, YesReconnectsAndTheFirstGoOfflineGoesOffline) {
    messages.Answer(kAnswerYes);
    ConnectThenVanish();
    ASSERT_TRUE(WaitFor([&] { return messages.Shown().size() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return controller->IsConnected() && controller->PresentSpeakers() == 6; }, 20s));
    EXPECT_FALSE(controller->IsOfflineByUser());
    EXPECT_TRUE(controller->LinkHeld());

    // One toggle after the reconnect goes offline, and asks the speakers for nothing.
    replacement->Sim().ClearReceived();
    controller->ParameterDispatch(tag::kToggleOnline, 1.0f);
    EXPECT_TRUE(controller->IsOfflineByUser());
    EXPECT_FALSE(controller->IsConnecting());
    ASSERT_TRUE(WaitTicks(10));
    EXPECT_FALSE(controller->IsConnected());
    EXPECT_FALSE(controller->IsConnecting());
    EXPECT_EQ(ReceivedFrames(replacement->Sim(), 'Q').size(), 0u) << "no connect request";
    EXPECT_EQ(controller->PresentSpeakers(), 0);
}

// The adapter stays away: answering Yes, and later going online, each end
// with "no answer" within the connect time-out instead of connecting for ever.
TEST_F(LinkLost, YesWithTheAdapterGoneEndsWithAFaultAndSoDoesGoingOnline) {
    messages.Answer(kAnswerYes);
    ConnectThenVanish(false);
    ASSERT_TRUE(WaitFor([&] { return messages.Shown().size() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return !controller->IsConnecting(); }, 4s)) << "still connecting";
    EXPECT_FALSE(controller->IsConnected());
    EXPECT_EQ(controller->Fault(), Fault::kNoAnswer);
    EXPECT_EQ(controller->FaultPort(), 1);
    EXPECT_FALSE(controller->LinkHeld());
    // Longer than the connect watchdog: no silent retry, no second prompt.
    ASSERT_TRUE(WaitTicks(100));
    EXPECT_FALSE(controller->IsConnecting());
    EXPECT_EQ(messages.Shown().size(), 1u);

    controller->ParameterDispatch(tag::kToggleOnline, 1.0f);  // go online
    EXPECT_FALSE(controller->IsConnecting());
    EXPECT_EQ(controller->Fault(), Fault::kNoAnswer);

    // The adapter is back: going online connects, and the fault is gone.
    StartNetwork("5.1");
    controller->ParameterDispatch(tag::kToggleOnline, 1.0f);
    ASSERT_TRUE(WaitFor([&] { return controller->IsConnected() && controller->PresentSpeakers() == 6; }, 20s));
    EXPECT_EQ(controller->Fault(), Fault::kNone);
}

TEST_F(ControllerTest, AnAdapterGoneDuringTheHandshakeEndsWithAFaultAtOnce) {
    // Time-outs far beyond the wait below: only the adapter's going can end it.
    WriteSettings("CONNTIMEOUT = 30000\nGLOBALTIMEOUT = 60000");
    StartNetwork("stereo");
    net->Sim().DropReplies(1);  // the connect reply: the handshake waits
    Start();
    ASSERT_TRUE(WaitFor([&] { return controller->IsConnecting() && !net->Sim().Received().empty(); }));
    net->Sim().Vanish();
    ASSERT_TRUE(WaitFor([&] { return !controller->IsConnecting(); }, 5s)) << "still connecting";
    EXPECT_FALSE(controller->IsConnected());
    EXPECT_EQ(controller->Fault(), CNymInstallerDlg::LinkFault::kNoAnswer);
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(ControllerTest, BadSettingsAndLinkFilesStartWithDefaults) {
    WriteSettings(std::string("\x01\x02 = = =\nCOMPORT\nPOLLTIMEOUT = banana\n") + std::string(200, 'x'));
    dir.Write("EqLinks.ini", "1,99,3,\n-5,x\n\n\n");
    Start();
    ASSERT_TRUE(WaitFor([&] { return panel.dialog.notFound; }));
    panel.dialog.action = kComActionDemo;
    ASSERT_TRUE(WaitFor([&] { return controller->IsConnected(); }));
    EXPECT_EQ(controller->Settings().comPort, 255);
    EXPECT_EQ(controller->Settings().globalTimeout, 15000);
    for (int g = 0; g < kLinkGroups; ++g) EXPECT_EQ(controller->Links().Group(g).count, 0);
}

}  // namespace
}  // namespace nym::test
