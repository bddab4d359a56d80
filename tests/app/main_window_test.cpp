// The main window in process, on a scripted editor: start-up order,
// title, fixed size (at least 100 x 100), no maximise box, timer 1 at 20 ms,
// idle then quit query on every tick, both shut-down paths. Then the real
// nym-control: --version, --help, a bad option, and a run on the offscreen
// platform that paints, saves its screenshot and ends with code 0.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "app/about_view.h"
#include "skin/skin_container.h"
#include "storage/identity.h"
#include "app/main_window.h"
#include "storage/settings.h"
#include "engine/version.h"
#include "support/panel_fixture.h"
#include "widgets/kick_text_button.h"
#include "tests/support/temp_dir.h"

namespace nym {
namespace {

// A scripted editor: records what the window asks, in order.
struct Script {
    std::vector<std::string> calls;
    QRect rect{0, 0, 300, 200};
    int idles = 0;
    int quitAfterIdles = -1;  // the quit query answers true from this idle on
    bool deleted = false;
};

class ScriptedEditor final : public WindowClient {
public:
    explicit ScriptedEditor(Script& s) : s_(s) {}
    ~ScriptedEditor() override { s_.deleted = true; }
    void CreateControlSet(int mode) override { s_.calls.push_back("createControlSet " + std::to_string(mode)); }
    bool Open(MainWindow& window) override {
        s_.calls.push_back(window.FrameParent() ? "open" : "open without frame");
        return true;
    }
    QRect Rect() const override {
        s_.calls.push_back("getRect");
        return s_.rect;
    }
    void Idle() override {
        ++s_.idles;
        s_.calls.push_back("idle");
    }
    bool QuitRequested() const override {
        s_.calls.push_back("quit?");
        return s_.quitAfterIdles >= 0 && s_.idles >= s_.quitAfterIdles;
    }
    void Close() override { s_.calls.push_back("close"); }

private:
    Script& s_;
};

TEST(MainWindow, StartsUpInOrder) {
    Script s;
    MainWindow window(std::make_unique<ScriptedEditor>(s));
    const std::vector<std::string> expected = {"createControlSet 0", "open", "getRect"};
    EXPECT_EQ(s.calls, expected);
    EXPECT_TRUE(window.TimerActive());
    EXPECT_EQ(window.TimerPeriod(), 20);
    EXPECT_EQ(MainWindow::Instance(), &window);
}

TEST(MainWindow, TitleSizeAndFrame) {
    Script s;
    MainWindow window(std::make_unique<ScriptedEditor>(s));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), "NYM Control");
    EXPECT_EQ(window.size(), QSize(300, 200));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());  // not resizable
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(window.FrameParent()->size(), QSize(300, 200));
    EXPECT_FALSE(window.Scrolls());
}

TEST(MainWindow, ClientIsAtLeast100By100) {
    Script s;
    s.rect = QRect(0, 0, 60, 40);
    MainWindow window(std::make_unique<ScriptedEditor>(s));
    EXPECT_EQ(window.ClientSize(), QSize(100, 100));
    EXPECT_EQ(window.size(), QSize(100, 100));
}

TEST(MainWindow, SmallScreenScrollsThePanelAtItsOwnSize) {
    // The offscreen platform's screen is 800 x 600 unless configured.
    Script s;
    s.rect = QRect(0, 0, 1400, 860);
    MainWindow window(std::make_unique<ScriptedEditor>(s));
    const QSize room = window.screen()->availableGeometry().size();
    if (room.width() >= 1500 && room.height() >= 950) GTEST_SKIP() << "the screen is large enough for the panel";
    EXPECT_LE(window.width(), room.width());
    EXPECT_LE(window.height(), room.height());
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.FrameParent()->size(), QSize(1400, 860));
    EXPECT_TRUE(window.Scrolls());
}

TEST(MainWindow, EveryTickRunsIdleThenTheQuitQuery) {
    Script s;
    MainWindow window(std::make_unique<ScriptedEditor>(s));
    s.calls.clear();
    ASSERT_TRUE(QTest::qWaitFor([&s] { return s.idles >= 4; }, 5000));
    for (std::size_t i = 0; i + 1 < s.calls.size(); i += 2) {
        EXPECT_EQ(s.calls[i], "idle");
        EXPECT_EQ(s.calls[i + 1], "quit?");
    }
}

TEST(MainWindow, QuitQueryEndsTheLoopWithCodeZero) {
    Script s;
    s.quitAfterIdles = 2;
    MainWindow window(std::make_unique<ScriptedEditor>(s));
    window.show();
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, [&loop] { loop.exit(99); });
    EXPECT_EQ(loop.exec(), 0);
    EXPECT_EQ(s.idles, 2);
    EXPECT_FALSE(window.TimerActive());
    EXPECT_TRUE(s.deleted);
    EXPECT_EQ(s.calls.back(), "close");
    EXPECT_FALSE(window.isVisible());
}

TEST(MainWindow, ClosingStopsTheTimerAndClosesTheEditorOnce) {
    Script s;
    {
        MainWindow window(std::make_unique<ScriptedEditor>(s));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(window.close());
        EXPECT_FALSE(window.TimerActive());
        EXPECT_TRUE(s.deleted);
    }
    int closes = 0;
    for (const std::string& c : s.calls) closes += c == "close";
    EXPECT_EQ(closes, 1);
}

TEST(MainWindow, FirstPaintCallback) {
    Script s;
    MainWindow window(std::make_unique<ScriptedEditor>(s));
    bool painted = false;
    window.OnFirstPaint([&painted] { painted = true; });
    window.show();
    EXPECT_TRUE(QTest::qWaitFor([&painted] { return painted; }, 3000));
}

// --- On the real editor: the window's size and the about view ---------------------

using AboutOnThePanel = test::PanelTest;

TEST_F(AboutOnThePanel, SizeFromTheBackgroundAndTheAboutViewOpensOnPressClosesOnRelease) {
    StartNetwork("stereo");
    Start();
    EXPECT_EQ(window->ClientSize(), QSize(1400, 860));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    auto* about = ByTag<QAbstractButton>(AboutView::kOpenTag);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(about)->text(QAccessible::Name), "About");
    AboutView* view = window->findChild<AboutView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isVisible());
    // Sized from bitmap 900's header; the bitmap is decoded when the view is first shown.
    EXPECT_EQ(view->size(), QSize(460, 280));
    EXPECT_FALSE(editor->Skin().IsDecoded(900));

    QTest::mousePress(about, Qt::LeftButton);  // tag 165 with value 1 opens
    EXPECT_TRUE(view->isVisible());
    view->grab();
    EXPECT_TRUE(editor->Skin().IsDecoded(900));
    QTest::mouseRelease(about, Qt::LeftButton);
    EXPECT_TRUE(view->isVisible());
    QStringList texts;
    for (const QLabel* label : view->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains("NYM Control"));
    EXPECT_TRUE(texts.contains(QString("version ") + NYM_CONTROL_VERSION));
    EXPECT_EQ(AboutView::VersionText(), QString("version ") + NYM_CONTROL_VERSION);

    QAbstractButton* close = view->CloseButton();
    QAccessibleInterface* closeAccessible = QAccessible::queryAccessibleInterface(close);
    ASSERT_NE(closeAccessible, nullptr);
    EXPECT_EQ(closeAccessible->role(), QAccessible::Button);
    EXPECT_EQ(closeAccessible->text(QAccessible::Name), "Close");
    EXPECT_EQ(closeAccessible->text(QAccessible::Description), "tag 167");
    QTest::mousePress(close, Qt::LeftButton);
    EXPECT_TRUE(view->isVisible());              // the press (value 1) does not close
    QTest::mouseRelease(close, Qt::LeftButton);  // tag 167 with value 0 closes
    EXPECT_FALSE(view->isVisible());

    // From the keyboard: the open view has the focus on its close button.
    QTest::mousePress(about, Qt::LeftButton);
    QTest::mouseRelease(about, Qt::LeftButton);
    ASSERT_TRUE(view->isVisible());
    EXPECT_TRUE(close->hasFocus());
    QTest::keyClick(close, Qt::Key_Space);
    EXPECT_FALSE(view->isVisible());
    // Esc, Return and Enter close it too, from wherever the focus is in the view.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        QTest::mouseClick(about, Qt::LeftButton);
        ASSERT_TRUE(view->isVisible());
        QTest::keyClick(close, key);
        EXPECT_FALSE(view->isVisible());
        QTest::mouseClick(about, Qt::LeftButton);
        view->setFocus();
        QTest::keyClick(view, key);
        EXPECT_FALSE(view->isVisible());
    }
}

TEST(Identity, StandardPathsAgreeWithTheDataFolder) {
    test::TempDir dir;
    const QString oldName = QCoreApplication::applicationName(), oldOrg = QCoreApplication::organizationName();
    ::unsetenv("NYM_DATA_DIR");
    ::setenv("XDG_DATA_HOME", dir.File("xdg").c_str(), 1);
    SetApplicationIdentity();
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString() + "/", DataFolder());
    EXPECT_EQ(QCoreApplication::applicationVersion(), NYM_CONTROL_VERSION);
    ::unsetenv("XDG_DATA_HOME");
    QCoreApplication::setApplicationName(oldName);
    QCoreApplication::setOrganizationName(oldOrg);
}

// --- The real program -------------------------------------------------------------------

struct ProgramRun {
    int status = -1;
    std::string out;
};

ProgramRun RunProgram(const std::string& arguments, const std::string& environment = "") {
    const std::string command = environment + " '" NYM_CONTROL_EXE "' " + arguments + " 2>/dev/null";
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

TEST(Program, VersionPrintsAndExitsWithoutADisplay) {
    const ProgramRun run = RunProgram("--version", "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string("NYM Control ") + NYM_CONTROL_VERSION + "\n");
}

TEST(Program, HelpPrintsAndExits) {
    const ProgramRun run = RunProgram("--help", "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Usage:"), std::string::npos);
    EXPECT_NE(run.out.find("--version"), std::string::npos);
    EXPECT_NE(run.out.find("--screenshot <file>"), std::string::npos);
}

TEST(Program, BadArgumentsFail) {
    EXPECT_NE(RunProgram("--no-such-option").status, 0);
    EXPECT_NE(RunProgram("positional").status, 0);
}

TEST(Program, StartsPaintsAndEndsCleanly) {
    test::TempDir dir;
    const std::string shot = dir.File("window.png");
    const std::string env = "env QT_QPA_PLATFORM=offscreen NYM_DATA_DIR='" + dir.File("data") + "'";
    const ProgramRun run = RunProgram("--screenshot '" + shot + "'", env);
    EXPECT_EQ(run.status, 0);
    const QImage image(QString::fromStdString(shot));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1400, 860));
}

TEST(Program, ScreenshotIntoAnUnwritablePlaceFails) {
    test::TempDir dir;
    const ProgramRun run = RunProgram("--screenshot '" + dir.File("missing/folder/window.png") + "'",
                               "env QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(run.status, 1);
}

}  // namespace
}  // namespace nym
