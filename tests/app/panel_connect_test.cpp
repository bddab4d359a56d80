// The search for the speakers as the user meets it: the COM port dialog with
// its scan, Demo, Demo/Surround, Rescan and Exit, and the lost link's prompt.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include "dialogs/com_port_dlg.h"
#include "model/panel_tags.h"
#include "panel/network_overview.h"
#include "engine/include/nymcomm.h"
#include "support/panel_fixture.h"
#include "tabs/firmware_progress.h"
#include "tabs/speaker_firmware_tab.h"
#include "widgets/ctab_view.h"
#include "widgets/kick_text_button.h"
#include "widgets/list_menu.h"
#include "widgets/toolkit/text_edit.h"

namespace nym::test {
namespace {

using namespace std::chrono_literals;

// Records the text of every label painted, and looks at the window once while the scan runs.
class PaintedTexts : public QObject {
public:
    std::vector<std::string> texts;
    std::function<void()> onScan;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            if (auto* label = qobject_cast<QLabel*>(watched)) {
                texts.push_back(label->text().toStdString());
                // Not inside the paint: on the next pass of the scan's event processing.
                if (onScan && texts.back() == "Scanning COM port 2.")
                    QMetaObject::invokeMethod(qApp, std::exchange(onScan, nullptr), Qt::QueuedConnection);
            }
        return false;
    }
};

// Another program on the port, holding it as the engine does: opened, locked
// and made exclusive.
class PortHolder {
public:
    explicit PortHolder(const std::string& device) : fd_(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {
        if (fd_ >= 0 && (::flock(fd_, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd_, TIOCEXCL) != 0)) Release();
    }
    ~PortHolder() { Release(); }
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;
    bool Holds() const { return fd_ >= 0; }
    void Release() {
        if (fd_ < 0) return;
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

std::string Shown(const QString& status) { return status.toStdString(); }
std::string Line(const QString& text) { return QString(QStringLiteral("\u25CF  ") + text).toStdString(); }

class PanelSearch : public PanelTest {
protected:
    // Found by name: the dialog's first base is not a QObject, so it has no meta-object of its own.
    CQMXComPortDlg* Dialog() const {
        return dynamic_cast<CQMXComPortDlg*>(window->findChild<QWidget*>(QStringLiteral("ComPortDialog")));
    }
    // The dialog's button with this tag (its tags overlap the panel's).
    void Press(int tag) {
        for (auto* w : Dialog()->findChildren<QWidget*>())
            if (w->accessibleDescription() == QStringLiteral("tag %1").arg(tag)) {
                ASSERT_TRUE(w->isVisible());
                QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
                return;
            }
        ADD_FAILURE() << "no dialog button with tag " << tag;
    }
    bool NothingFound() {
        return WaitFor([&] { return Controller().ConnectionStep() == CNymInstallerDlg::kWaitUser; }, 20s);
    }
    NetworkOverview* OverviewList() const {
        auto* list = window->FrameParent()->findChild<NetworkOverview*>();
        if (!list) ADD_FAILURE() << "no overview";
        return list;
    }
    // The state column, one entry per row.
    QStringList OverviewStates() const {
        QStringList states;
        if (OverviewList())
            for (const NetworkOverview::Row& row : OverviewList()->rows()) states << row.state;
        return states;
    }
};

TEST_F(PanelSearch, TheScanCountsThePortsWhileTheWindowRepaintsThenOffersTheWaysOn) {
    Pty silent1, silent2;  // ports that never answer
    silent1.ExportAs(1);
    silent2.ExportAs(2);
    Start();
    // Every status the dialog paints while the scan blocks inside the engine.
    PaintedTexts painted;
    painted.onScan = [&] { Look("scanning"); };
    qApp->installEventFilter(&painted);
    ASSERT_TRUE(NothingFound());
    qApp->removeEventFilter(&painted);
    const std::vector<std::string>& seen = painted.texts;
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Scanning COM port 2."), seen.end());
    EXPECT_EQ(Dialog()->Title().toStdString(), "No NYM Speakers found.");
    EXPECT_EQ(Dialog()->Status().toStdString(), "Connect your speakers and press Rescan.");
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_TRUE(StatusLine().contains(QStringLiteral("No speakers found")));
    Look("nothing-found");
}

TEST_F(PanelSearch, DemoSurroundShowsSixSpeakersAtVolume120) {
    Start();
    ASSERT_TRUE(NothingFound());
    Press(kComActionDemoSurround);
    ASSERT_TRUE(WaitFor([&] { return Controller().IsConnected() && Controller().PresentSpeakers() == 6; }));
    EXPECT_EQ(Controller().Wanted().volume, 120);
    EXPECT_FALSE(Dialog()->isVisible());
    ASSERT_TRUE(WaitTicks(3));
    EXPECT_TRUE(StatusLine().contains(QStringLiteral("Demo mode"))) << StatusLine().toStdString();
    EXPECT_EQ(ByTag<toolkit::CTextEdit>(136)->text().toStdString(), "L Sur");
    Look("demo");
}

TEST_F(PanelSearch, DemoIsStereo) {
    Start();
    ASSERT_TRUE(NothingFound());
    Press(kComActionDemo);
    ASSERT_TRUE(WaitFor([&] { return Controller().IsConnected() && Controller().PresentSpeakers() == 2; }));
    EXPECT_EQ(Controller().Wanted().volume, 120);
}

TEST_F(PanelSearch, RescanStartsOverAndFindsTheNetwork) {
    Start();
    ASSERT_TRUE(NothingFound());
    StartNetwork("stereo", 1);  // plugged in now, on the port the dialog offers
    Press(kComActionRescan);
    ASSERT_TRUE(WaitFor([&] { return Controller().IsConnected() && Controller().PresentSpeakers() == 2; }, 20s));
    EXPECT_FALSE(Dialog()->isVisible());
}

TEST_F(PanelSearch, ExitEndsTheLoopWithCodeZero) {
    Start();
    ASSERT_TRUE(NothingFound());
    QEventLoop loop;
    QTimer::singleShot(5000, &loop, [&] { loop.exit(99); });
    Press(kComActionExit);
    EXPECT_EQ(loop.exec(), 0);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(PanelSearch, ALostLinkAsksAndNoLeavesItOfflineUntilGoOnline) {
    dir.Write("NYMSETTINGS.INI", "POLLTIMEOUT = 30\nCONNTIMEOUT = 2000\nGLOBALTIMEOUT = 1000\n");
    StartNetwork("stereo");
    ASSERT_TRUE(StartConnected());
    messages.Answer(kAnswerNo);
    QString whileAsking;
    messages.whileShown = [&] {
        whileAsking = StatusLine();
        Look("connection-lost");
    };
    net->Sim().Vanish();
    auto replacement = std::make_unique<SimHarness>("5.1");
    replacement->ExportAs(1);
    ASSERT_TRUE(WaitFor([&] { return messages.Shown().size() == 1; }));
    EXPECT_EQ(messages.Shown()[0].caption.toStdString(), "Connection lost");
    EXPECT_TRUE(whileAsking.contains(QStringLiteral("Connection lost"))) << whileAsking.toStdString();
    ASSERT_TRUE(WaitFor([&] { return StatusLine().contains(QStringLiteral("Offline")); }));
    EXPECT_EQ(ByTag<toolkit::CTextEdit>(130)->text().toStdString(), "");
    EXPECT_EQ(ByTag<CKickTextButton>(tag::kToggleOnline)->getText1().toStdString(), "Go online");

    Click(tag::kToggleOnline);
    EXPECT_TRUE(Controller().IsConnecting());
    ASSERT_TRUE(WaitFor([&] { return Controller().IsConnected() && Controller().PresentSpeakers() == 6; }, 20s))
        << StatusLine().toStdString() << " connecting " << Controller().IsConnecting();
    ASSERT_TRUE(WaitTicks(3));
    EXPECT_TRUE(StatusLine().contains(QStringLiteral("Online"))) << StatusLine().toStdString();
    EXPECT_EQ(messages.Shown().size(), 1u);
}

// With nothing to do (no link, the dialog waiting for the user, or offline)
// timer 1 sleeps; the user's action wakes it, and a link keeps it ticking.
TEST_F(PanelSearch, WithNothingToDoTheTimerSleepsUntilTheUserActs) {
    Start();
    ASSERT_TRUE(NothingFound());
    ASSERT_TRUE(WaitFor([&] { return !window->TimerActive(); }));
    Press(kComActionDemo);
    EXPECT_TRUE(window->TimerActive());
    ASSERT_TRUE(WaitFor([&] { return Controller().IsConnected() && Controller().PresentSpeakers() == 2; }));
    ASSERT_TRUE(WaitTicks(5));
    EXPECT_TRUE(window->TimerActive());
}

TEST_F(PanelSearch, OfflineTheTimerSleepsUntilGoOnline) {
    StartNetwork("stereo");
    ASSERT_TRUE(StartConnected());
    EXPECT_TRUE(window->TimerActive());
    Click(tag::kToggleOnline);
    ASSERT_TRUE(WaitFor([&] { return StatusLine().contains(QStringLiteral("Offline")) && !window->TimerActive(); }))
        << StatusLine().toStdString();
    Click(tag::kToggleOnline);
    EXPECT_TRUE(window->TimerActive());
    ASSERT_TRUE(WaitFor([&] { return Controller().IsConnected() && Controller().PresentSpeakers() == 2; }, 20s));
    ASSERT_TRUE(WaitTicks(5));
    EXPECT_TRUE(window->TimerActive());
    EXPECT_TRUE(StatusLine().contains(QStringLiteral("Online"))) << StatusLine().toStdString();
}

// Before any level is read the read-out claims none; the demo's level then shows.
TEST_F(PanelSearch, TheReadOutShowsNoLevelBeforeOneIsRead) {
    Start();
    ASSERT_TRUE(NothingFound());
    auto* field = ByTag<toolkit::CTextEdit>(tag::kLevelEntry);
    EXPECT_EQ(field->text().toStdString(), "");
    EXPECT_FALSE(field->isEnabled());
    Look("nothing-read");
    Press(kComActionDemo);
    ASSERT_TRUE(WaitFor([&] { return field->text() == QStringLiteral("-12.0 dB"); })) << field->text().toStdString();
    EXPECT_TRUE(field->isEnabled());
}

// The demo keeps what it changes in memory: a stored preset name, link
// groups and a full reset leave the data folder as it was.
TEST_F(PanelSearch, DemoChangesNothingOnDisk) {
    std::string names;
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal plus a temporary string.
    for (int n = 1; n <= 32; ++n) {
        names.append("#").append(std::to_string(n)).append(n < 10 ? "  " : " ").append(n == 1 ? "Mixing" : "Line").append("\n");
    }
    dir.Write("Preset.ini", names);
    Start();
    ASSERT_TRUE(NothingFound());
    Press(kComActionDemoSurround);
    ASSERT_TRUE(WaitFor([&] { return Controller().IsConnected() && Controller().PresentSpeakers() == 6; }));
    const auto onDisk = [&] {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            if (entry.path().filename() != "NYMSETTINGS.INI") files.push_back(entry.path().filename().string());
        return files;
    };
    ASSERT_TRUE(WaitTicks(3));
    const std::vector<std::string> before = onDisk();
    const auto unchanged = [&](const char* after) {
        EXPECT_EQ(onDisk(), before) << after;
        std::ifstream ini(dir.Path() + "/Preset.ini");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(ini), {}), names) << after;
    };

    Click(62);
    ClickRow(63, 0);
    ClickRow(64, 3);  // preset 4
    auto* name = ByTag<toolkit::CTextEdit>(65);
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("DemoTest"));
    QTest::keyClick(name, Qt::Key_Return);
    Click(58);
    ASSERT_TRUE(ByTag(tag::kStore)->isVisible());  // "#4  Line" is a named preset: asked first
    Click(tag::kStore);
    ASSERT_TRUE(WaitFor([&] { return ByTag<CQMXListMenu>(64)->getCell(3, 0) == QStringLiteral("#4  DemoTest"); }));
    Click(141);
    Click(142);
    Click(158);  // link group 1
    Click(162);
    ASSERT_TRUE(WaitTicks(10));
    Look("demo-stored");
    unchanged("a store and a link group");

    messages.Answer(kAnswerYes);
    Click(102);  // FULL RESET
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_FALSE(messages.Shown()[0].text.contains(QStringLiteral("Preset.ini")));
    ASSERT_TRUE(WaitFor([&] { return ByTag<CQMXListMenu>(64)->getCell(3, 0) == QStringLiteral("#4  User"); }));
    ASSERT_TRUE(WaitTicks(10));
    unchanged("a full reset");
}

TEST_F(PanelSearch, APortAnotherProgramHoldsIsNamedInUseAndRescanConnectsOnceItIsFree) {
    StartNetwork("stereo", 1);
    PortHolder other(net->DevicePath());
    ASSERT_TRUE(other.Holds());
    Start();
    ASSERT_TRUE(NothingFound());
    EXPECT_EQ(Dialog()->Title().toStdString(), "COM 1 is in use by another program.");
    EXPECT_EQ(Dialog()->Status().toStdString(), "Close the program that holds it and press Rescan.");
    EXPECT_EQ(Shown(StatusLine()), Line(QStringLiteral("COM 1 (%1) is in use by another program").arg(QString::fromStdString(net->DevicePath()))));
    Look("port-busy");

    other.Release();
    Press(kComActionRescan);
    ASSERT_TRUE(WaitFor([&] { return Controller().IsConnected() && Controller().PresentSpeakers() == 2; }, 20s));
}

TEST_F(PanelSearch, RescanWithNoPortSaysSoAndCountsEachSearch) {
    Start();
    ASSERT_TRUE(NothingFound());
    EXPECT_EQ(Dialog()->Title().toStdString(), "No COM port found.");
    EXPECT_EQ(Dialog()->Status().toStdString(), "Connect your speakers and press Rescan.");
    for (const int search : {2, 3}) {
        Press(kComActionRescan);
        ASSERT_TRUE(WaitFor([&] { return Dialog()->Title() == QStringLiteral("No COM port found (search %1).").arg(search); }))
            << Dialog()->Title().toStdString();
        ASSERT_TRUE(NothingFound());
    }
    Look("rescan-no-port");
}

// The adapter goes while an image is uploaded. While the tab asks whether to
// try again, the status line says the link is lost (the controller's tick is
// held off, its flags still say connected); after No the tab reconnects, which
// ends in "no answer", and the overview no longer claims the speakers are on.
TEST_F(PanelSearch, AnAdapterGoneDuringAnUploadReadsLostThenNoAnswerWithTheSpeakersUnknown) {
    StartNetwork("stereo");
    ASSERT_TRUE(StartConnected());
    const QString where = QStringLiteral("COM 1 (%1)").arg(QString::fromStdString(net->DevicePath()));
    EXPECT_TRUE(OverviewStates().contains(QStringLiteral("On"))) << OverviewStates().join(',').toStdString();
    CommSetPacketLatencyTime(Controller().Handle(), 20);
    Click(118);  // the first speaker's tabs
    auto* tabs = ByTag<CQMXCTabView>(111);
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs->getTabButton(2), Qt::LeftButton);
    auto* firmware = dynamic_cast<SpeakerFirmwareTab*>(tabs->getTabPage(2));
    ASSERT_NE(firmware, nullptr);
    // An application image for the network's Nym15s, 20 blocks long.
    std::string image = {3, 1, 6, static_cast<char>(2026 >> 8), static_cast<char>(2026 & 0xFF), 12, 1};
    image.append(20 * 66, '\x11');
    dir.Write("appl.syx", image);
    firmware->setFile(dir.File("appl.syx"));

    QTimer unplug;  // once the first block is out
    QObject::connect(&unplug, &QTimer::timeout, [&] {
        if (ReceivedFrames(net->Sim(), 'c').empty()) return;
        net->Sim().Vanish();
        ::unsetenv("NYM_COM1");  // gone for good: the freed terminal's name may soon be another program's
        unplug.stop();
    });
    unplug.start(5);
    QString whileAsking;
    messages.Answer(kAnswerNo);
    messages.whileShown = [&] {
        WaitTicks(5);  // the box's own event loop runs the window's timer
        whileAsking = StatusLine();
        Look("upload-retry-adapter-gone");
    };
    QTest::mouseClick(firmware->loadButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return messages.Shown().size() == 1; }, 60s));
    EXPECT_EQ(messages.Shown()[0].text.toStdString(), "Error loading - do you want to retry download ?");
    EXPECT_EQ(Shown(whileAsking), Line(QStringLiteral("Connection lost on %1").arg(where)));

    ASSERT_TRUE(WaitFor([&] { return StatusLine().contains(QStringLiteral("No speakers answer")); }, 10s)) << Shown(StatusLine());
    EXPECT_TRUE(StatusLine().startsWith(QString::fromStdString(Line(QStringLiteral("No speakers answer on COM 1")))))
        << Shown(StatusLine());
    auto* online = ByTag<CKickTextButton>(tag::kToggleOnline);
    EXPECT_EQ(online->getText1().toStdString(), "Go online");
    EXPECT_TRUE(online->isEnabled());
    ASSERT_NE(firmware->progress(), nullptr);
    QTest::mouseClick(firmware->progress()->exitButton(), Qt::LeftButton);  // the upload's view
    Click(117);  // the overview
    ASSERT_TRUE(WaitFor([&] { return OverviewList()->isVisible(); }));
    EXPECT_TRUE(OverviewStates().contains(QStringLiteral("Unknown"))) << OverviewStates().join(',').toStdString();
    EXPECT_FALSE(OverviewStates().contains(QStringLiteral("On"))) << OverviewStates().join(',').toStdString();
    Look("no-answer");
}

}  // namespace
}  // namespace nym::test
