// The settings and link files as the running program meets them: what is
// under their names (a FIFO, a folder, a read-only file) and values out of
// range, with what the controller and the status line then say.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include <QLabel>

#include "model/panel_tags.h"
#include "support/controller_fixture.h"
#include "support/panel_fixture.h"

namespace nym::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Should a reader open the FIFO at `path` after all, this hands it `text`
// and lets it go, instead of leaving the test waiting for ever.
class FifoFeeder {
public:
    FifoFeeder(std::string path, std::string text) : path_(std::move(path)) {
        // A reader that opens the FIFO without waiting and closes it again
        // leaves the writer with a broken pipe: that is no failure.
        std::signal(SIGPIPE, SIG_IGN);
        thread_ = std::thread([this, text] {
            const int fd = ::open(path_.c_str(), O_WRONLY);
            if (fd >= 0) {
                (void)!::write(fd, text.data(), text.size());
                ::close(fd);
            }
        });
    }
    // The FIFO may have been kept aside as NAME.bad meanwhile.
    ~FifoFeeder() {
        const int release = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        const int releaseKept = ::open((path_ + ".bad").c_str(), O_RDONLY | O_NONBLOCK);
        thread_.join();
        for (const int fd : {release, releaseKept})
            if (fd >= 0) ::close(fd);
    }

private:
    std::string path_;
    std::thread thread_;
};

TEST_F(ControllerTest, FifosUnderTheNamesDoNotHoldTheStartAndTheSettingsOneIsKeptAsBad) {
    ASSERT_EQ(::mkfifo(dir.File("NYMSETTINGS.INI").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.File("EqLinks.ini").c_str(), 0600), 0);
    FifoFeeder settings(dir.File("NYMSETTINGS.INI"), "COMPORT = 7");
    FifoFeeder links(dir.File("EqLinks.ini"), "1,1,4,\n");
    StartNetwork("stereo", 1);
    Start();
    EXPECT_EQ(controller->Settings().comPort, 1);  // not the FIFO's 7
    EXPECT_EQ(controller->Links().Group(0).count, 0);
    ASSERT_TRUE(WaitFor([&] { return controller->IsConnected() && controller->PresentSpeakers() > 0; }, 20s));
    // The first running tick writes the defaults; the FIFO is kept aside.
    ASSERT_TRUE(WaitFor([&] { return S_ISREG(ModeOf(dir.File("NYMSETTINGS.INI"))); }));
    EXPECT_TRUE(S_ISFIFO(ModeOf(dir.File("NYMSETTINGS.INI.bad"))));
    EXPECT_EQ(dir.Read("NYMSETTINGS.INI"), FormatSettings(Settings{}));
    EXPECT_EQ(controller->FileNotice(), "NYMSETTINGS.INI could not be used (not a regular file): the old one is kept as "
                                        "NYMSETTINGS.INI.bad");
    // The links file is rewritten only with a change; then it is kept too.
    controller->ParameterDispatch(tag::kGroupEnable1, 1.0f);
    ASSERT_TRUE(WaitFor([&] { return S_ISREG(ModeOf(dir.File("EqLinks.ini"))); }));
    EXPECT_TRUE(S_ISFIFO(ModeOf(dir.File("EqLinks.ini.bad"))));
    EXPECT_TRUE(Contains(controller->FileNotice(), "EqLinks.ini could not be used (not a regular file): the old one "
                                                   "is kept as EqLinks.ini.bad"));
}

TEST_F(ControllerTest, ReadOnlyFilesAreRunOnAndNeverWritten) {
    const std::string settings = "COMPORT = 3\nSERIALNO = 4711\n";
    const std::string links = "1,1,4,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\n";
    WriteSettings(settings);
    dir.Write("EqLinks.ini", links);
    for (const char* name : {"NYMSETTINGS.INI", "EqLinks.ini"}) ASSERT_EQ(::chmod(dir.File(name).c_str(), 0444), 0);
    StartNetwork("stereo", 1);  // found on COM 1, not the file's 3: a change the file would take
    ASSERT_TRUE(StartConnected());
    EXPECT_EQ(controller->Settings().comPort, 1);
    EXPECT_EQ(controller->Settings().serialNo, 4711);
    EXPECT_TRUE(controller->Links().Contains(0, 4));
    controller->ParameterDispatch(tag::kGroupEnable1 + 1, 1.0f);
    ASSERT_TRUE(WaitTicks(10));
    EXPECT_EQ(dir.Read("NYMSETTINGS.INI"), settings);
    EXPECT_EQ(dir.Read("EqLinks.ini"), links);
    EXPECT_EQ(ModeOf(dir.File("NYMSETTINGS.INI")) & 07777, 0444u);
    EXPECT_EQ(ModeOf(dir.File("EqLinks.ini")) & 07777, 0444u);
    for (const std::string& name : dir.List())  // nothing kept aside, no temporary file
        EXPECT_TRUE(name == "EqLinks.ini" || name == "NYMSETTINGS.INI" || name == "Preset.ini") << name;
    EXPECT_EQ(controller->FileNotice(), "NYMSETTINGS.INI is read-only: changes will not be kept; "
                                        "EqLinks.ini is read-only: changes will not be kept");
}

// With the time-outs used as they stand, the program never connected.
TEST_F(ControllerTest, TimeOutsOutOfRangeFallBackToTheirDefaultsAndAreNamed) {
    WriteSettings("CONNTIMEOUT = 0\nGLOBALTIMEOUT = -1\nPOLLTIMEOUT = 0\n");
    StartNetwork("stereo", 1);
    ASSERT_TRUE(StartConnected());
    EXPECT_EQ(controller->Settings().connTimeout, 9000);
    EXPECT_EQ(controller->Settings().globalTimeout, 15000);
    EXPECT_EQ(controller->Settings().pollTimeout, 150);
    EXPECT_EQ(controller->FileNotice(),
              "NYMSETTINGS.INI: ignored POLLTIMEOUT = 0, CONNTIMEOUT = 0, GLOBALTIMEOUT = -1 (out of range; default used)");
}

// A folder under the name: the save fails, is shown until it works, and the
// pending values are written once it can.
TEST_F(ControllerTest, AFailingSaveIsShownUntilItWorksAndThenWritesThePendingValues) {
    fs::create_directory(dir.File("NYMSETTINGS.INI"));
    StartNetwork("stereo", 2);  // the scan moves COMPORT to 2: a value pending for the file
    ASSERT_TRUE(StartConnected());
    EXPECT_EQ(controller->FileNotice(), "Cannot save NYMSETTINGS.INI (Is a directory); retrying");
    ASSERT_TRUE(WaitTicks(20));
    EXPECT_EQ(controller->FileNotice(), "Cannot save NYMSETTINGS.INI (Is a directory); retrying");
    fs::remove(dir.File("NYMSETTINGS.INI"));
    ASSERT_TRUE(WaitFor([&] { return dir.Read("NYMSETTINGS.INI").find("COMPORT = 2") != std::string::npos; }, 15s));
    ASSERT_TRUE(WaitTicks(2));
    EXPECT_EQ(controller->FileNotice(), "");
}

TEST_F(PanelTest, TheStatusLineSaysWhichSettingWasIgnored) {
    dir.Write("NYMSETTINGS.INI", "GLOBALTIMEOUT = 0\n");
    Start();
    ASSERT_TRUE(WaitFor([&] {
        return StatusLine().contains(QStringLiteral("NYMSETTINGS.INI: ignored GLOBALTIMEOUT = 0 (out of range; default used)"));
    })) << StatusLine().toStdString();
    EXPECT_TRUE(StatusLine().contains(QStringLiteral("Searching for speakers...")) ||
                StatusLine().contains(QStringLiteral("No speakers found")))
        << StatusLine().toStdString();
}

// A failing save and the connection each have a line of their own in the
// header: the connection text is whole, the notice is whole or cut at its end
// with its whole text in the tooltip and for screen readers.
TEST_F(PanelTest, AFileNoticeAndTheConnectionAreBothReadable) {
    fs::create_directory(dir.File("NYMSETTINGS.INI"));
    StartNetwork("5.1", 2);  // the scan moves COMPORT to 2: a value pending for the file
    ASSERT_TRUE(StartConnected());
    const QString notice = QStringLiteral("Cannot save NYMSETTINGS.INI (Is a directory); retrying");
    ASSERT_TRUE(WaitFor([&] { return StatusLine().contains(notice); })) << StatusLine().toStdString();
    auto* status = ByTag<QLabel>(106);
    auto* noticeLine = window->findChild<QLabel*>(QStringLiteral("FileNotice"));
    ASSERT_NE(noticeLine, nullptr);
    Look("status-with-file-notice");
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("\u25CF  Online on COM 2"))) << status->text().toStdString();
    EXPECT_FALSE(status->text().contains(notice));
    EXPECT_LE(status->fontMetrics().horizontalAdvance(status->text()), status->contentsRect().width());
    EXPECT_TRUE(noticeLine->isVisible());
    EXPECT_TRUE(noticeLine->text() == notice || noticeLine->text().endsWith(QChar(0x2026))) << noticeLine->text().toStdString();
    EXPECT_LE(noticeLine->fontMetrics().horizontalAdvance(noticeLine->text()), noticeLine->contentsRect().width());
    EXPECT_EQ(noticeLine->toolTip(), notice);
    EXPECT_EQ(noticeLine->accessibleName(), notice);
    EXPECT_FALSE(status->geometry().intersects(noticeLine->geometry()));

    // Once a save works, the notice goes and the status line stands alone again.
    fs::remove(dir.File("NYMSETTINGS.INI"));
    ASSERT_TRUE(WaitFor([&] { return !noticeLine->isVisible(); }, 15s));
    EXPECT_EQ(StatusLine(), status->text());
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("\u25CF  Online on COM 2"))) << status->text().toStdString();
}

}  // namespace
}  // namespace nym::test
