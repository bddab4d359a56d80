// The firmware tab and the software dialog against nym-sim, driven by real
// clicks on the offscreen platform; questions are answered by script. Every
// upload keeps the engine's prescribed waits (about 7.5 s), so the uploads are
// few and their images small. With NYM_SCREENSHOT_DIR set, the tests also
// save what the user sees.
#include <sys/stat.h>
#include <unistd.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "dialogs/software_dlg.h"
#include "model/speaker_data.h"
#include "engine/include/nymcomm.h"
#include "support/controller_fixture.h"
#include "tabs/firmware_progress.h"
#include "tabs/firmware_texts.h"
#include "tabs/speaker_firmware_tab.h"
#include "widgets/kick_text_button.h"
#include "widgets/multi_line_display.h"
#include "widgets/on_off_text_button.h"
#include "widgets/toolkit/option_menu.h"
#include "widgets/toolkit/text_label.h"

namespace nym::test {
namespace {

std::string Syx(uint8_t type, uint8_t major, uint8_t minor, std::size_t payload) {
    std::string s = {static_cast<char>(type), static_cast<char>(major), static_cast<char>(minor),
                     static_cast<char>(2026 >> 8), static_cast<char>(2026 & 0xFF), 12, 1};
    for (std::size_t i = 0; i < payload; ++i) s.push_back(static_cast<char>(i * 7 + 3));
    return s;
}

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

void Screenshot(QWidget* window, const char* name) {
    const QByteArray dir = qgetenv("NYM_SCREENSHOT_DIR");
    if (!dir.isEmpty()) window->grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
}

NymUploadResult Record(uint32_t serial, uint8_t status) {
    NymUploadResult r{};
    r.serial = serial;
    r.status = status;
    r.lastBlock = 3;
    return r;
}

int Count(const QString& text, const char* part) { return static_cast<int>(text.count(QLatin1String(part))); }

// ---- Texts, without a window ---------------------------------------------

TEST(FirmwareTexts, ResultLinesWordEachStatusAndCountTheErrors) {
    struct Case {
        uint8_t status;
        const char* line;
        bool error;
    };
    const Case cases[] = {
        {0, "Monitor #1300101 updated successfully\r\n", false},
        {1, "Monitor #1300101 no reply\r\n", true},
        {2, "Monitor #1300101 not loaded software type doesn't apply\r\n", false},
        {3, "Monitor #1300101 not loaded wrong address\r\n", true},
        {4, "Monitor #1300101 not loaded checksum error\r\n", true},
        {5, "Monitor #1300101 not loaded block missing\r\n", true},
        {6, "Monitor #1300101 failed to be loaded\r\n", true},
        {0xFF, "Monitor #1300101 failed to be loaded\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        bool error = !c.error;
        EXPECT_EQ(ResultLine(Record(1300101, c.status), &error), QString::fromLatin1(c.line));
        EXPECT_EQ(error, c.error);
    }
}

TEST(FirmwareTexts, TheResultListEndsAtTheFirstUnusedRecord) {
    NymUploadResult records[18];
    for (NymUploadResult& r : records) r = NymUploadResult{0, 0xFF, 0, -1, 0, {}};
    EXPECT_EQ(ReadUploadResults(records).text, "Error loading software to NYM monitors\r\n");
    EXPECT_EQ(ReadUploadResults(nullptr).records, 0);
    records[0] = Record(11, 0);
    records[1] = Record(12, 2);
    records[3] = Record(14, 4);  // behind the unused record 2: not read
    const UploadOutcome two = ReadUploadResults(records);
    EXPECT_EQ(two.records, 2);
    EXPECT_FALSE(two.anyError);
    EXPECT_EQ(two.text, "Monitor #11 updated successfully\r\nMonitor #12 not loaded software type doesn't apply\r\n");
    for (NymUploadResult& r : records) r = Record(20, 0);  // all 18 in use: no read past them
    EXPECT_EQ(ReadUploadResults(records).records, 18);
}

TEST(FirmwareTexts, VersionLinesTakeTheLastEntryOfEachKindAndBoundTheNames) {
    VersionTable table{};
    table[0] = {1, 1, 2};
    table[1] = {20, 1, 5};
    table[2] = {1, 1, 3};    // a later boot entry replaces the first
    table[3] = {200, 9, 9};  // no kind
    EXPECT_EQ(VersionLines(20, 3, table),
              QStringList({"Oval 10", "Center", "  Appl ver. 1.05", "", "  Boot ver. 1.03", ""}));
    EXPECT_EQ(VersionLines(255, 200, VersionTable{}), QStringList({" ", "No task", "", "", "", ""}));
    EXPECT_EQ(VersionLines(-1, -1, VersionTable{})[0], " ");
}

// ---- The tab on the main panel's controller ------------------------------

class FirmwareTabTest : public ControllerTest {
protected:
    FirmwareTabTest() {
        window.resize(SpeakerFirmwareTab::kWidth, SpeakerFirmwareTab::kHeight);
        tab = new SpeakerFirmwareTab(&window, QRect(0, 0, SpeakerFirmwareTab::kWidth, SpeakerFirmwareTab::kHeight), nullptr);
        panel.tabs.push_back(tab);
        window.show();
    }
    // Connected to the network, with the shortest packet latency.
    void Connect() {
        ASSERT_TRUE(StartConnected());
        tab->setController(controller.get());
        tab->setEngineHandle(controller->Handle());
        CommSetPacketLatencyTime(controller->Handle(), 5);
        ClearFrames();
    }
    QStringList Lines() const { return tab->display()->getLines(); }
    QString ProgressText() const {
        return tab->progress() && tab->progress()->view() ? tab->progress()->view()->getText() : QString();
    }
    // After an upload the tab reconnects, and the network runs again.
    void ExpectTheNetworkRunsAgain() {
        EXPECT_TRUE(WaitFor([&] { return controller->IsConnected(); }, std::chrono::milliseconds(20000)));
        ClearFrames();
        controller->ParameterDispatch(1, 0.5F);  // the master fader
        EXPECT_TRUE(WaitFor([&] { return !SetFrames().empty(); }));
    }

    QWidget window;
    SpeakerFirmwareTab* tab;
};

TEST_F(FirmwareTabTest, ReadingVersionsShowsTheFirstSpeakersLinesAndReconnects) {
    StartNetwork("stereo");
    Connect();
    // The tab is open for R; the master answers first, and the lines say so.
    CSpeakerData right;
    right.index = 1;
    right.serialText = "1300102";
    tab->setSpeaker(&right);
    Click(tab->readButton());
    ASSERT_NE(tab->progress(), nullptr);
    EXPECT_EQ(ProgressText(), "Reading version. Please wait.");
    EXPECT_EQ(tab->progress()->exitButton(), nullptr);
    EXPECT_TRUE(controller->IsBusy());
    // The phases: query, 200 ticks of waiting with the bar filling, reconnect.
    ASSERT_TRUE(WaitFor([&] { return ProgressText() == "Please Wait for Reconnection..."; }));
    EXPECT_EQ(Lines(), QStringList({"Monitor #1300101, the first to answer", "NYM15", "L Front", "  Appl ver. 1.05",
                                    "  Test ver. 1.00", "  Boot ver. 1.02", "  Fpga ver. 2.01"}));
    ASSERT_TRUE(WaitFor([&] { return tab->progress() && tab->progress()->view()->getValue() > 0.4F; }));
    Screenshot(&window, "firmware-tab-versions");
    ASSERT_TRUE(WaitFor([&] { return !tab->versionReadPending(); }, std::chrono::milliseconds(20000)));
    EXPECT_EQ(tab->progress(), nullptr);
    EXPECT_FALSE(controller->IsBusy());
    EXPECT_TRUE(WaitFor([&] { return controller->IsConnected() && controller->PresentSpeakers() == 2; },
                        std::chrono::milliseconds(20000)));
    ClearFrames();
    controller->ParameterDispatch(1, 0.5F);
    EXPECT_TRUE(WaitFor([&] { return !SetFrames().empty(); }));
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(FirmwareTabTest, DemoModeShowsDemoVersionsAndLoadsNothing) {
    Start();  // no network: the COM port dialog comes up
    ASSERT_TRUE(WaitFor([&] { return panel.dialog.notFound; }, std::chrono::milliseconds(30000)));
    panel.dialog.action = kComActionDemo;
    ASSERT_TRUE(WaitFor([&] { return controller->IsDemo() && controller->IsConnected(); }));
    tab->setController(controller.get());
    tab->setEngineHandle(controller->Handle());
    Click(tab->readButton());
    ASSERT_TRUE(WaitFor([&] { return !tab->versionReadPending(); }, std::chrono::milliseconds(20000)));
    EXPECT_EQ(Lines(), QStringList({"No type", "No task", "  Appl ver. 0.99", "  Test ver. 0.99", "  Boot ver. 0.99",
                                    "  Fpga ver. 0.99"}));
    dir.Write("appl.syx", Syx(3, 1, 6, 66));
    tab->setFile(dir.File("appl.syx"));
    messages.Answer(kAnswerOk);
    Click(tab->loadButton());
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].caption, "nymSoft");
    EXPECT_EQ(messages.Shown()[0].text, "Demo mode - nothing loaded");
    EXPECT_EQ(messages.Shown()[0].symbol, kSymbolInformation);
    EXPECT_EQ(tab->progress(), nullptr);
}

TEST_F(FirmwareTabTest, AnImageChosenWithBrowseLoadsIntoBothSpeakers) {
    StartNetwork("stereo");
    Connect();
    dir.Write("appl.syx", Syx(3, 1, 6, 4 * 66));
    EXPECT_FALSE(tab->loadButton()->isEnabled());
    // The file dialog: titled "Browse", the two filters, Qt's own dialog.
    QStringList filters;
    QString title;
    bool nonNative = false;
    // The user types the file's path into the dialog and presses Return; until
    // the dialog has taken it the typing is repeated.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QFileDialog* dialog = tab->fileDialog();
        if (dialog == nullptr) return;
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        nonNative = dialog->testOption(QFileDialog::DontUseNativeDialog);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr || !name->isVisible()) return;
        name->setFocus();
        name->clear();
        QTest::keyClicks(name, QString::fromStdString(dir.File("appl.syx")));
        QTest::keyClick(name, Qt::Key_Return);
    });
    user.start(50);
    Click(tab->browseButton());
    user.stop();
    EXPECT_EQ(title, "Browse");
    EXPECT_EQ(filters, QStringList({"NYM monitor files (*.syx)", "All Files (*.*)"}));
    EXPECT_TRUE(nonNative);
    EXPECT_EQ(tab->file(), dir.File("appl.syx"));
    EXPECT_EQ(tab->fileLabel()->text(), "Nym15 V1.06 2026/12/1, size: 271");
    EXPECT_TRUE(tab->loadButton()->isEnabled());

    // As on a display, the release of the press that opened the dialog goes
    // to the dialog, not to "Browse"; the next press still opens it.
    int opened = 0;
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        QFileDialog* dialog = tab->fileDialog();
        if (dialog == nullptr || !dialog->isVisible()) return;
        // Through the window system, which holds it back from the blocked window.
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {},
                            tab->browseButton()->mapTo(&window, tab->browseButton()->rect().center()));
        ++opened;
        dialog->reject();
    });
    cancel.start(50);
    QTest::mousePress(tab->browseButton(), Qt::LeftButton);
    EXPECT_EQ(tab->browseButton()->getValue(), 0.0F);
    Click(tab->browseButton());
    cancel.stop();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(tab->file(), dir.File("appl.syx"));  // cancelled: the file stays

    // The bar shows blocks sent over the blocks in the file, the text the phase.
    std::vector<std::pair<float, QString>> seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!tab->progress() || !tab->progress()->view() || !tab->uploadRunning() || tab->uploadFinished()) return;
        const std::pair<float, QString> now{tab->progress()->view()->getValue(), ProgressText()};
        if (seen.empty() || seen.back() != now) seen.push_back(now);
    });
    watch.start(1);
    Click(tab->loadButton());
    ASSERT_NE(tab->progress(), nullptr);
    EXPECT_EQ(ProgressText(), "Starting the upload...");
    // Its press ended with its release, though the progress view holds input.
    EXPECT_EQ(tab->loadButton()->getValue(), 0.0F);
    ASSERT_TRUE(WaitFor([&] { return tab->uploadFinished(); }, std::chrono::milliseconds(30000)));
    watch.stop();
    // Every state seen is one of these, in this order, ending with the last.
    const std::vector<std::pair<float, QString>> phases = {
        {0.0F, "Starting the upload...\nLoader mode, then the upload header"},
        {0.25F, "Block 1 of 4"},
        {0.5F, "Block 2 of 4"},
        {0.75F, "Block 3 of 4"},
        {1.0F, "Block 4 of 4\nEnd: waiting for the last reports"},
    };
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), phases.back());
    auto next = phases.begin();
    for (const auto& state : seen) {
        next = std::find(next, phases.end(), state);
        ASSERT_NE(next, phases.end()) << state.second.toStdString() << " at " << state.first;
    }
    EXPECT_EQ(tab->progress()->view()->getValue(), 1.0F);
    const QString text = ProgressText();
    EXPECT_EQ(Count(text, "updated successfully"), 2) << text.toStdString();
    EXPECT_EQ(Count(text, "Monitor #"), 2);
    EXPECT_EQ(ReceivedFrames(net->Sim(), 'c').size(), 4u);
    EXPECT_TRUE(messages.Shown().empty());  // no retry question
    // "Exit" closes the view now that nothing runs.
    Click(tab->progress()->exitButton());
    EXPECT_EQ(tab->progress(), nullptr);
    ExpectTheNetworkRunsAgain();
}

TEST_F(FirmwareTabTest, AChecksumFaultAsksToRetryAndTheRetrySendsNoLoaderMode) {
    StartNetwork("stereo");
    net->Sim().Change([](sim::Network& n) {
        n.Find(1)->uploadFault = sim::UploadFault::kChecksumAtBlock;
        n.Find(1)->faultBlock = 1;
    });
    Connect();
    dir.Write("appl.syx", Syx(3, 1, 6, 4 * 66));
    tab->setFile(dir.File("appl.syx"));
    messages.Answer(kAnswerYes);  // retry once
    messages.Answer(kAnswerNo);   // then give up
    Click(tab->loadButton());
    ASSERT_TRUE(WaitFor([&] { return messages.Shown().size() == 2u; }, std::chrono::milliseconds(60000)));
    for (const ShownMessage& m : messages.Shown()) {
        EXPECT_EQ(m.caption, "nymSoft");
        EXPECT_EQ(m.text, "Error loading - do you want to retry download ?");
        EXPECT_EQ(m.symbol, kSymbolQuestion);
        EXPECT_EQ(m.buttons, kButtonsYesNo);
    }
    const QString text = ProgressText();
    EXPECT_EQ(Count(text, "not loaded checksum error"), 1) << text.toStdString();
    EXPECT_EQ(Count(text, "updated successfully"), 0);
    // Only the first attempt sent the speakers to their loader; a failed
    // upload leaves them there, so no run mode follows.
    const std::vector<Bytes> modes = ReceivedFrames(net->Sim(), 'd');
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0][1], 0x7F);
    EXPECT_EQ(modes[0][3], 1);
    EXPECT_EQ(ReceivedFrames(net->Sim(), 'b').size(), 2u);  // two upload headers
    Screenshot(&window, "firmware-upload-failed");
}

TEST_F(FirmwareTabTest, AnImageForAnotherModelAloneCountsAsSuccessAndLoadWorksAgainAfterExit) {
    StartNetwork("stereo");
    Connect();
    dir.Write("nym6.syx", Syx(4, 1, 0, 66));  // Nym6: not the Nym15s of this network
    tab->setFile(dir.File("nym6.syx"));
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        Click(tab->loadButton());
        ASSERT_NE(tab->progress(), nullptr);  // the second press is not lost
        // A fresh view each round: the result is this round's.
        ASSERT_TRUE(WaitFor([&] { return Count(ProgressText(), "doesn't apply") == 2; }, std::chrono::milliseconds(30000)));
        EXPECT_EQ(Count(ProgressText(), "not loaded software type doesn't apply"), 2) << ProgressText().toStdString();
        // The tab's list shows its lines whole.
        const QFontMetrics metrics(tab->display()->font());
        for (const QString& line : Lines()) EXPECT_LE(metrics.horizontalAdvance(line), tab->display()->width() - 12);
        if (round == 1) Screenshot(&window, "firmware-upload-result");
        Click(tab->progress()->exitButton());
        ASSERT_EQ(tab->progress(), nullptr);
    }
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(FirmwareTabTest, ATestImageSaysTheSpeakersAreInTestModeAndNormalModeBringsThemBack) {
    StartNetwork("stereo");
    Connect();
    dir.Write("test.syx", Syx(2, 1, 1, 66));
    tab->setFile(dir.File("test.syx"));
    Click(tab->loadButton());
    ASSERT_TRUE(WaitFor([&] { return tab->uploadFinished(); }, std::chrono::milliseconds(30000)));
    EXPECT_TRUE(ProgressText().endsWith(
        "The speakers now run in test mode\nand cannot be connected.\nPress \"Normal mode\" to return."))
        << ProgressText().toStdString();
    EXPECT_EQ(Lines().mid(2), QStringList({"The speakers now run in test mode", "and cannot be connected.",
                                           "Press \"Normal mode\" to return."}));
    for (int device : {0, 1}) EXPECT_EQ(net->Sim().SpeakerAt(device)->mode, sim::RunMode::kTest) << device;
    Screenshot(&window, "firmware-upload-test-mode");
    Click(tab->progress()->exitButton());
    net->Sim().ClearReceived();
    Click(tab->normalModeButton());
    EXPECT_EQ(tab->progress(), nullptr);
    // Loader mode (where versions are asked), then normal mode, to every speaker.
    EXPECT_EQ(ReceivedFrames(net->Sim(), 'd'),
              (std::vector<Bytes>{{0xF0, 0x7F, 0x64, 0x01, 0x70, 0xF7}, {0xF0, 0x7F, 0x64, 0x03, 0x6E, 0xF7}}));
    for (int device : {0, 1}) EXPECT_EQ(net->Sim().SpeakerAt(device)->mode, sim::RunMode::kNormal) << device;
    EXPECT_EQ(Lines(), QStringList({"Normal mode sent to every speaker", "Monitor #1300101 answered from loader mode"}));
    ExpectTheNetworkRunsAgain();
}

TEST(FirmwareProgressView, AResultOfEighteenSpeakersStaysInsideTheView) {
    QWidget window;
    window.resize(SpeakerFirmwareTab::kWidth, SpeakerFirmwareTab::kHeight);
    window.show();
    SpeakerFirmwareTab tab(&window, QRect(0, 0, SpeakerFirmwareTab::kWidth, SpeakerFirmwareTab::kHeight), nullptr);
    FirmwareProgress progress(&window, QStringLiteral("Starting the upload..."), nullptr, nullptr, &tab, true);
    struct Case {
        int lines;
        const char* lastLine;  // what the text ends with
    };
    // Eighteen speakers fit whole; a text longer than the view leaves lines
    // out and says how many.
    const Case cases[] = {{3, "Monitor #1300102 not loaded software type doesn't apply"},
                          {18, "Monitor #1300117 not loaded software type doesn't apply"},
                          {40, "more in the list)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        QString text;
        for (int i = 0; i < c.lines; ++i)
            text += QString::asprintf("Monitor #%d not loaded software type doesn't apply\r\n", 1300100 + i);
        progress.showResult(text);
        CQMXProgressBarView* view = progress.view();
        EXPECT_FALSE(view->barShown());
        EXPECT_TRUE(view->getText().endsWith(QLatin1String(c.lastLine))) << view->getText().toStdString();
        // Drawn as the view draws it, the text stays above "Exit" and inside the view.
        const QRect area(10, 10, view->width() - 20, progress.exitButton()->geometry().top() - 20);
        const QRect drawn = QFontMetrics(view->font()).boundingRect(area, Qt::AlignHCenter | Qt::TextWordWrap, view->getText());
        EXPECT_GE(drawn.top(), 0);
        EXPECT_LE(drawn.bottom(), progress.exitButton()->geometry().top());
        if (c.lines == 18) Screenshot(&window, "firmware-progress-eighteen");
    }
}

TEST_F(FirmwareTabTest, ExitDuringAnUploadStopsItAndBlocksEveryOtherInput) {
    StartNetwork("stereo");
    Connect();
    dir.Write("appl.syx", Syx(3, 1, 6, 30 * 66));
    tab->setFile(dir.File("appl.syx"));
    // Inside the upload: the other controls take no click, "Exit" does.
    bool clicked = false;
    bool readStarted = false;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (clicked || !tab->progress() || ReceivedFrames(net->Sim(), 'c').size() < 3) return;
        clicked = true;
        Screenshot(&window, "firmware-upload-progress");
        Click(tab->readButton());
        Click(tab->browseButton());
        readStarted = tab->versionReadPending() || tab->fileDialog() != nullptr;
        Click(tab->progress()->exitButton());
    });
    during.start(5);
    messages.Answer(kAnswerNo);  // the retry question
    Click(tab->loadButton());
    ASSERT_TRUE(WaitFor([&] { return tab->uploadFinished(); }, std::chrono::milliseconds(30000)));
    during.stop();
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(readStarted);
    EXPECT_LT(ReceivedFrames(net->Sim(), 'c').size(), 10u);
    // The end phase ran: the speakers were switched back to normal mode.
    const std::vector<Bytes> modes = ReceivedFrames(net->Sim(), 'd');
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.back()[3], 3);
    // A stream cut short loaded nothing: never "updated successfully".
    const QString text = ProgressText();
    EXPECT_EQ(Count(text, "updated successfully"), 0) << text.toStdString();
    EXPECT_EQ(Count(text, "not loaded block missing"), 2);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Error loading - do you want to retry download ?");
    Click(tab->progress()->exitButton());
    EXPECT_EQ(tab->progress(), nullptr);
    ExpectTheNetworkRunsAgain();
}

// ---- The tab on its own port: bad files, boot images, the dialog ---------

class SoftwareDialogTest : public ::testing::Test {
protected:
    SoftwareDialogTest() : dialog(nullptr, QRect(0, 0, CQMXSoftwareDlg::kWidth, CQMXSoftwareDlg::kHeight), nullptr) {
        handle = CommCreate();
        dialog.setEngineHandle(handle);
    }
    ~SoftwareDialogTest() override { CommDestroy(handle); }
    void StartNetwork(bool loaderMode) {
        net = std::make_unique<SimHarness>("stereo");
        net->ExportAs(2);
        if (loaderMode) {
            net->Sim().Change([](sim::Network& n) {
                for (auto& s : n.speakers) s.mode = sim::RunMode::kLoader;
            });
        }
        CommSetPacketLatencyTime(handle, 5);
        dialog.open(1);
        dialog.portMenu()->setValue(0);
        // The user picks Com 2 in the menu.
        QTest::keyClick(dialog.portMenu(), Qt::Key_Down);
    }
    SpeakerFirmwareTab* Tab() { return dialog.firmwareTab(); }

    IsolatedPorts ports;
    TempDir dir;
    ScriptedMessages messages;
    std::unique_ptr<SimHarness> net;
    int32_t handle = -1;
    CQMXSoftwareDlg dialog;
};

TEST_F(SoftwareDialogTest, BadFilesAreRefusedWithNothingSent) {
    StartNetwork(false);
    ASSERT_EQ(Tab()->port(), 2);
    dir.Write("empty.syx", "");
    dir.Write("six.syx", std::string(6, '\x03'));
    dir.Write("locked.syx", Syx(3, 1, 6, 66));
    chmod(dir.File("locked.syx").c_str(), 0);
    dir.Write("two.syx", "\x03\x01");
    dir.Write("fpga.syx", Syx(0, 1, 0, 4097));  // one byte over the logic device's region
    struct Case {
        std::string file;
        const char* label;
    };
    std::vector<Case> files = {
        {dir.File("empty.syx"), "ERROR fileaccess failed: the file is empty"},
        {dir.File("six.syx"), "ERROR fileaccess failed: too short (6 bytes)"},
        {dir.File("two.syx"), "ERROR fileaccess failed: too short (2 bytes)"},
        {dir.File("fpga.syx"), "ERROR fileaccess failed: too large for its type"},
        {dir.Path(), "ERROR fileaccess failed: not a file that can be read"},
    };
    // root reads every file: that case runs only as another user
    if (geteuid() != 0) files.push_back({dir.File("locked.syx"), "ERROR fileaccess failed: not a file that can be read"});
    for (const auto& [file, label] : files) {
        SCOPED_TRACE(file);
        Tab()->setFile(file);
        EXPECT_EQ(Tab()->fileLabel()->text(), label);
        messages.Answer(kAnswerOk);
        Click(Tab()->loadButton());
        ASSERT_FALSE(messages.Shown().empty());
        EXPECT_EQ(messages.Shown().back().text, "Invalid NYM software file");
        EXPECT_EQ(Tab()->progress(), nullptr);
    }
    EXPECT_EQ(messages.Shown().size(), files.size());
    QTest::qWait(200);
    EXPECT_TRUE(net->Sim().Received().empty());
}

TEST_F(SoftwareDialogTest, AFileTooLongForTheUploadIsRefusedWithNothingSent) {
    StartNetwork(false);
    // Past the upload's 21-bit length field.
    dir.Write("huge.syx", Syx(3, 1, 6, (std::size_t{1} << 21) + 1));
    Tab()->setFile(dir.File("huge.syx"));
    EXPECT_EQ(Tab()->fileLabel()->text(), "ERROR fileaccess failed: too large for its type");
    Screenshot(&dialog, "software-dialog-file-too-large");
    messages.Answer(kAnswerOk);
    Click(Tab()->loadButton());
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Invalid NYM software file");
    EXPECT_EQ(Tab()->progress(), nullptr);
    for (int i = 0; i < 5; ++i) dialog.tick();
    QTest::qWait(200);
    EXPECT_TRUE(net->Sim().Received().empty());
}

TEST_F(SoftwareDialogTest, FpgaAndBootImagesAskFirstAndLoadInBootModeOnThePortChosen) {
    StartNetwork(true);  // set to boot mode by hand, as the question says
    dir.Write("fpga.syx", Syx(0, 2, 7, 66));
    dir.Write("boot.syx", Syx(1, 1, 3, 2 * 66));

    // Refused: nothing runs, nothing is sent.
    Tab()->setFile(dir.File("fpga.syx"));
    messages.Answer(kAnswerNo);
    Click(Tab()->loadButton());
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text,
              "To load Fpga code - Monitor must be manually set to boot mode \nand disconnected from network.\n\n"
              "Press the 'Exit' and 'Arrow Up' buttons and turn power on. \nThe display will show 'Boot V1.x'. \n"
              "A slave monitor will flash with the 'Lock' light. \nThen it is in boot mode.\n\n"
              "If it fails then retry and do not turn power off !\n\nDo you want to continue ?");
    EXPECT_EQ(messages.Shown()[0].symbol, kSymbolQuestion);
    EXPECT_EQ(messages.Shown()[0].buttons, kButtonsYesNo);
    EXPECT_EQ(Tab()->progress(), nullptr);
    for (int i = 0; i < 5; ++i) dialog.tick();
    EXPECT_TRUE(net->Sim().Received().empty());

    // "Exit" before any upload: action 1.
    Click(dialog.exitButton());
    EXPECT_EQ(dialog.takeAction(), 1);
    EXPECT_EQ(dialog.takeAction(), 0);

    // Consent: broadcast on, loader mode off, and the boot-mode success.
    Tab()->setFile(dir.File("boot.syx"));
    Tab()->broadcastOption()->setValue(0.0F);
    messages.Answer(kAnswerYes);
    messages.Answer(kAnswerOk);
    Click(Tab()->loadButton());
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_TRUE(messages.Shown()[1].text.startsWith(
        "To load Boot code - Monitor must be manually set to boot mode \nand disconnected from network."));
    ASSERT_NE(Tab()->progress(), nullptr);
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] { dialog.tick(); });
    ticks.start(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tab()->uploadFinished(); }, 30000));
    ticks.stop();
    ASSERT_EQ(messages.Shown().size(), 3u);
    EXPECT_EQ(messages.Shown()[2].text, "Updated succeeded - safe to power monitor off/on");
    EXPECT_EQ(Tab()->progress(), nullptr);
    EXPECT_TRUE(ReceivedFrames(net->Sim(), 'd').empty());  // no loader mode, and a boot image ends in it
    const std::vector<Bytes> headers = ReceivedFrames(net->Sim(), 'b');
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0][1], 0x7F);  // to every speaker
    EXPECT_EQ(headers[0][3], 1);     // a boot image, no type flag
    EXPECT_EQ(net->Sim().SpeakerAt(1)->firmware.boot.minor, 3);

    // "Exit" after an upload: action 2.
    Click(dialog.exitButton());
    EXPECT_EQ(dialog.takeAction(), 2);
}

}  // namespace

// The controller opens the dialog from the COM port dialog's "Software..."
// and goes back to connecting on its "Exit".
TEST_F(ControllerTest, TheSoftwareDialogOpensOnThePortAndExitGoesBackToConnecting) {
    CQMXSoftwareDlg dialog(nullptr, QRect(0, 0, CQMXSoftwareDlg::kWidth, CQMXSoftwareDlg::kHeight), nullptr);
    panel.software = &dialog;
    Start();  // no network
    ASSERT_TRUE(WaitFor([&] { return panel.dialog.notFound; }, std::chrono::milliseconds(30000)));
    panel.dialog.selectedPort = 7;
    panel.dialog.action = kComActionSoftware;
    ASSERT_TRUE(WaitFor([&] { return dialog.isOpen(); }));
    EXPECT_FALSE(panel.dialog.visible);
    EXPECT_EQ(dialog.firmwareTab()->port(), 7);
    EXPECT_EQ(dialog.portMenu()->getCurrentIndex(), 6);
    EXPECT_EQ(dialog.portMenu()->itemText(18), "Com 19");
    Screenshot(&dialog, "software-dialog");
    // While it is open the failed connects wait for it.
    ASSERT_TRUE(WaitFor([&] { return controller->ConnectionStep() == CNymInstallerDlg::kWaitUser; }, std::chrono::milliseconds(30000)));
    Click(dialog.exitButton());
    ASSERT_TRUE(WaitFor([&] { return !dialog.isOpen(); }));
    EXPECT_NE(controller->ConnectionStep(), CNymInstallerDlg::kWaitUser);
    EXPECT_EQ(controller->Settings().comPort, 7);
}

}  // namespace nym::test
