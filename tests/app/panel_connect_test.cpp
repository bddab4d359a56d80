// The search for the speakers as the user meets it: the COM port dialog with
// its scan, Demo, Demo/Surround, Rescan and Exit, and the lost link's prompt.
#include <filesystem>
#include <fstream>

#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include "dialogs/com_port_dlg.h"
#include "editor/panel_tags.h"
#include "support/panel_fixture.h"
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
    for (int n = 1; n <= 32; ++n) names += (n == 1 ? std::string("#1  Mixing") : "#" + std::to_string(n) + (n < 10 ? "  " : " ") + "Line") + "\n";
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

}  // namespace
}  // namespace nym::test
