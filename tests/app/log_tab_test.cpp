// The log tab: the parameter listing byte for byte, and the log file it
// writes into the data folder, against nym-sim.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include "support/tab_fixture.h"
#include "engine/include/nymcomm.h"
#include "tabs/parameter_listing.h"
#include "tabs/speaker_log_tab.h"
#include "widgets/kick_text_button.h"
#include "widgets/multi_line_display.h"
#include "widgets/toolkit/text_label.h"

namespace nym::test {
namespace {

// Global words 0 and 8 and the local delay (word 18) differ per speaker.
const std::string kNetwork = R"(
[network]
word.0 = -3
word.8 = 255
[speaker]
device = 0
serial = 12345
role = 1
model = 3
word.18 = 150
[speaker]
device = 12
serial = 4711
role = 2
model = 9
word.18 = 75
)";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ParameterListing, FiftyFourLinesInTheThreeFormats) {
    const auto value = [](int i) -> int32_t {
        switch (i) {
        case 0: return -3;
        case 8: return 255;
        case 35: return 0x3FFF;
        case 40: return 0x1234;
        default: return i < 39 ? i * 7 : i * 300;
        }
    };
    const QStringList lines = ParameterListing(value);
    ASSERT_EQ(lines.size(), 54);
    const char* const expected =
    "Global parameters:\n"
    " \n"
    " 0 Volume                 -3\n"
    " 1 Setup                   7\n"
    " 2 Bass.Management        14\n"
    " 3 Preset                 21\n"
    " 4 Preset Vol 1           28\n"
    " 5 Preset Vol 2           35\n"
    " 6 Preset Vol 3           42\n"
    " 7 Not Used               49\n"
    " 8 Multi Parameter  0x0000FF\n"
    " 9 Mute             0x00003F\n"
    "10 Load Preset            70\n"
    "11 Store Preset           77\n"
    "12 Word Clock             84\n"
    "13 Analog Gain            91\n"
    "14 Preset Lock      0x000062\n"
    "15 Parameter Lock   0x000069\n"
    " \n"
    "Local parameters:\n"
    " \n"
    "16 Parameter Lock   0x000070\n"
    "17 Test Sound            119\n"
    "18 Delay                 126\n"
    "19 Calib. Vol.           133\n"
    "20 Relative Vol.         140\n"
    "21 Clock Source          147\n"
    "22 BQ Type 0             154\n"
    "23 BQ Type 1             161\n"
    "24 BQ Type 2             168\n"
    "25 BQ Type 3             175\n"
    "26 BQ Type 4             182\n"
    "27 COM Errors            189\n"
    "28 BQ Remote             196\n"
    "29 Room Pos.             203\n"
    "30 Sub Multi Param.      210\n"
    "31 Sub BQ LFE            217\n"
    "32 Sub Phase LFE         224\n"
    "33 Sub Gain LFE          231\n"
    "34 Sub Phase             238\n"
    "35 Debug flag       0x003FFF\n"
    "36                       252\n"
    "37                       259\n"
    "38 Write counter         266\n"
    "39 Calib. Tw Elec 1  45 180\n"
    "40 Calib. Tw Elec 2  18  52\n"
    "41 Calib. Tw Elec 3  48  12\n"
    "42 Calib. Tw Elec 4  49  56\n"
    "43 Calib. Wf Elec 1  50 100\n"
    "44 Calib. Wf Elec 2  51 144\n"
    "45 Calib. Wf Elec 3  52 188\n"
    "46 Calib. Wf Elec 4  53 232\n"
    "47 Calib. Tw Driver  55  20\n"
    "48 Calib. Wf Driver  56  64\n";
    EXPECT_EQ(lines.join('\n') + '\n', QString::fromLatin1(expected));
}

class LogTab : public TabTest {
protected:
    void Open(int slot) {
        Connect(kNetwork);
        tab = new SpeakerLogTab(window.get(), QRect(0, 0, SpeakerLogTab::kWidth, SpeakerLogTab::kHeight), &skin);
        tab->setFileOpener([this](const QUrl& url) { opened.push_back(url); });
        Install(tab, slot);
    }
    // As the panel's selection does: the engine fetches the speaker's own words.
    void Resolve(int slot, int delay) {
        CommResolveSpeakerLocal(controller->Handle(), static_cast<uint8_t>(slot));
        ASSERT_TRUE(WaitFor([&] { return CommGetParameter(controller->Handle(), static_cast<uint8_t>(slot), 18) == delay; }));
        // The words may be there already (read when the link came up): the
        // window still lays the tab out before it is looked at.
        ASSERT_TRUE(WaitTicks(2));
        tab->refresh();
    }
    std::string Folder() const { return controller->DataFolder(); }
    SpeakerLogTab* tab = nullptr;
    std::vector<QUrl> opened;
};

TEST_F(LogTab, ShowsTheSpeakersWordsAndTheSecondDisplaysLines) {
    Open(12);
    Resolve(12, 75);
    const QStringList lines = tab->listing()->getLines();
    ASSERT_EQ(lines.size(), 54);
    EXPECT_EQ(lines[2], " 0 Volume                 -3");
    EXPECT_EQ(lines[10], " 8 Multi Parameter  0x0000FF");
    EXPECT_EQ(lines[23], "18 Delay                  75");
    EXPECT_GE(tab->listing()->height(), tab->listing()->contentHeight());
    // The listing scrolls with a scroll bar in the skin's dark colours, not the platform's light one.
    QScrollBar* bar = tab->findChild<QScrollArea*>()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    for (const qreal scale : {1.0, 2.0}) {
        QImage groove(bar->size() * scale, QImage::Format_ARGB32_Premultiplied);
        groove.setDevicePixelRatio(scale);
        bar->render(&groove);
        EXPECT_LT(groove.pixelColor(groove.width() / 2, groove.height() - 3).lightness(), 60) << scale;
    }
    // The second display names the speaker and the file "Get Logfile" writes; no placeholder lines.
    EXPECT_EQ(tab->secondDisplay()->getLines(),
              (QStringList{QString::fromStdString(controller->Speaker(12).taskName) + ", slot 12", "NYM12, serial 4711",
                           "Log file: S#12NYM124711.txt"}));
    tab->setSpeaker(&controller->Speaker(0));
    EXPECT_EQ(tab->listing()->getLines()[23], "18 Delay                 150");
    EXPECT_EQ(tab->secondDisplay()->getLines().value(2), "Log file: M#00NYM1512345.txt");
    Screenshot("log_master");
}

TEST_F(LogTab, GetLogfileWritesTheListingUnderTheSpeakersNameAndOpensIt) {
    Open(0);
    Resolve(12, 75);
    struct Case {
        int slot;
        const char* name;
        const char* delayLine;
    };
    for (const Case& c : {Case{0, "M#00NYM1512345.txt", "18 Delay                 150"},
                          Case{12, "S#12NYM124711.txt", "18 Delay                  75"}}) {
        tab->setSpeaker(&controller->Speaker(c.slot));
        opened.clear();
        Click(tab->logfileButton());
        const std::string path = Folder() + c.name;
        const std::string text = ReadAll(path);
        EXPECT_EQ(QString::fromStdString(text), tab->listing()->getLines().join('\n') + '\n') << c.name;
        EXPECT_NE(text.find(std::string("\n") + c.delayLine + "\n"), std::string::npos) << c.name;
        EXPECT_EQ(tab->statusLine()->text(), QString("Done. Log file %1 stored").arg(QString::fromStdString(path)));
        EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(path))});
    }
    Screenshot("log_written");
}

TEST_F(LogTab, AFileThatCannotBeWrittenChangesNothing) {
    Open(0);
    tab->statusLine()->setText("earlier");
    // A folder where the file would go: nothing can replace it, even as root.
    const std::string path = Folder() + "M#00NYM1512345.txt";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path)));
    Click(tab->logfileButton());
    EXPECT_EQ(tab->statusLine()->text(), "earlier");
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(path)).isDir());
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(LogTab, HostileSerialOrModelTextStaysInTheDataFolder) {
    Open(12);
    CSpeakerData& r = controller->Speaker(12);
    struct Case {
        int32_t modelType;
        const char* serial;
        const char* name;
    };
    const Case cases[] = {
        {9, "/../../escaped", "S#12NYM12_.._.._escaped.txt"},
        {99, "..\\x\n/y", "S#12.._x__y.txt"},  // a type without a name adds none
        {34, "ok-1_2.3 #", "S#12QR112 xLPok-1_2.3 #.txt"},
    };
    for (const Case& c : cases) {
        r.modelType = c.modelType;
        r.serialText = c.serial;
        opened.clear();
        Click(tab->logfileButton());
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(Folder() + c.name))) << c.serial;
        ASSERT_EQ(opened.size(), 1u) << c.serial;
        EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).absolutePath(), QFileInfo(QString::fromStdString(Folder())).absolutePath())
            << c.serial;
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Folder() + "../escaped.txt")));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Folder() + "../../escaped.txt")));
}

TEST_F(LogTab, TheListingCopiesAsText) {
    Open(0);
    tab->listing()->setFocus();
    QTest::keyClick(tab->listing(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), tab->listing()->getLines().join('\n') + '\n');
}

}  // namespace
}  // namespace nym::test
