// The setup tab against nym-sim: each control's change reaches the speaker as
// its per-speaker set frame, byte for byte, and the locks, the subwoofer rule
// and the task lists decide which controls take input.
#include <span>
#include <string>
#include <vector>

#include <QAccessible>
#include <QLabel>
#include <QTest>

#include "support/tab_fixture.h"
#include "tabs/speaker_setup_tab.h"
#include "model/task_lists.h"
#include "widgets/toolkit/text_edit.h"
#include "tests/support/sim_link.h"
#include "widgets/on_off_text_button.h"
#include "widgets/param_box.h"
#include "widgets/toolkit/option_menu.h"

namespace nym::test {
namespace {

using namespace setup_tag;

// 5.1 analog: a master NYM15, a slave NYM12, a Keel 24 subwoofer.
constexpr int kMaster = 0, kMonitor = 1, kSub = 2;
const std::string kNetwork = R"(
[network]
word.1 = 4
[speaker]
device = 0
serial = 12345
role = 1
model = 3
[speaker]
device = 1
serial = 22222
role = 2
model = 9
word.18 = 50
[speaker]
device = 2
serial = 33333
role = 4
model = 13
)";

class SetupTab : public TabTest {
protected:
    void Open(int slot) {
        Connect(kNetwork);
        tab = new SpeakerSetupTab(window.get(), QRect(0, 0, SpeakerSetupTab::kWidth, SpeakerSetupTab::kHeight), &skin);
        Install(tab, slot);
    }
    CQMXParamBox* Box(int tag) { return tab->box(tag); }
    COnOffTextButton* Button(int tag) { return tab->button(tag); }
    SpeakerSetupTab* tab = nullptr;
};

struct TypedCase {
    int tag;
    const char* text;
    bool inches;
    int word;
    int value;
};

// The page is laid out so that values line up and no text touches a neighbour:
// the value fields of a column start at one x, every caption fits left of its
// field, every "Lock" fits beside its lamp, and the rows fill the page.
TEST_F(SetupTab, ValuesLineUpAndCaptionsHaveRoom) {
    Open(kSub);
    Screenshot("setup_layout");
    for (const std::vector<int>& column : {std::vector<int>{kDelay, kCalib, kRefLevel, kTreble, kBass}, std::vector<int>{kLfeGain, kPhase}}) {
        const int left = Box(column.front())->field()->mapTo(tab, QPoint()).x();
        const int right = Box(column.front())->field()->mapTo(tab, QPoint(Box(column.front())->field()->width(), 0)).x();
        for (const int tag : column) {
            QWidget* field = Box(tag)->field();
            EXPECT_EQ(field->mapTo(tab, QPoint()).x(), left) << tag;
            EXPECT_EQ(field->mapTo(tab, QPoint(field->width(), 0)).x(), right) << tag;
            EXPECT_LE(QFontMetrics(Box(tag)->findChild<QLabel*>()->font()).horizontalAdvance(Box(tag)->getCaption()) + 4,
                      field->x())
                << tag;
        }
    }
    int bottom = 0;
    for (const int tag : {kDelayLock, kCalibLock, kTrebleLock, kBassLock, kPhaseLock, kPolarityLock, kRoomPosLock}) {
        COnOffTextButton* lock = Button(tag);
        const int lampColumn = COnOffTextButton::kLampInset + COnOffTextButton::kLampSize;
        const int text = QFontMetrics(lock->font()).horizontalAdvance(QStringLiteral("Lock"));
        // Centred right of the lamp: at least 4 pixels from the lamp and from the right edge.
        EXPECT_GE((lock->width() - lampColumn - text) / 2, 4) << tag;
        bottom = std::max(bottom, lock->geometry().bottom());
    }
    EXPECT_GE(bottom, SpeakerSetupTab::kHeight * 9 / 10);
}

TEST_F(SetupTab, EachNumberBoxSendsItsWordToTheSpeaker) {
    Open(kSub);  // every number box takes input on a subwoofer except treble and bass
    const TypedCase cases[] = {
        {kDelay, "1.75", false, 18, 175},  {kDelay, "68.897637", true, 18, 174}, {kDelay, "0.5", false, 18, 50},
        {kCalib, "6", false, 19, -60},     {kCalib, "-1.3", false, 19, 13},     {kRefLevel, "-10", false, 20, 100},
        {kLfeGain, "8", false, 33, -80},   {kLfeGain, "-6", false, 33, 60},     {kPhase, "90", false, 34, 90},
    };
    for (const TypedCase& c : cases) {
        tab->setInches(c.inches);
        Type(Box(c.tag), c.text);
        EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(kSub, static_cast<uint8_t>(c.word), c.value)})
            << "tag " << c.tag << " typed " << c.text << (c.inches ? " in" : " m");
    }
    EXPECT_EQ(net->Sim().SpeakerAt(kSub)->Word(19), 13);
}

TEST_F(SetupTab, ListsAndTrebleAndBassOfAMonitorSendTheirWords) {
    Open(kMonitor);
    Type(Box(kTreble), "-6");
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(kMonitor, 26, 12)});
    Type(Box(kBass), "3.5");
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(kMonitor, 23, -7)});
    Choose(Box(kRoomPos), 4);
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(kMonitor, 29, 4)});
    // X-Curve: EQ slots 2 and 3 (words 24 and 25).
    Choose(Box(kXCurve), 1);
    EXPECT_EQ(FramesAfter(2), (std::vector<Bytes>{SetFrame(kMonitor, 24, 58), SetFrame(kMonitor, 25, 59)}));
    Choose(Box(kXCurve), 2);
    EXPECT_EQ(FramesAfter(2), (std::vector<Bytes>{SetFrame(kMonitor, 24, 60), SetFrame(kMonitor, 25, 61)}));
    Choose(Box(kXCurve), 0);
    EXPECT_EQ(FramesAfter(2), (std::vector<Bytes>{SetFrame(kMonitor, 24, 0), SetFrame(kMonitor, 25, 0)}));
}

TEST_F(SetupTab, SubwooferPolarityAndLowPassSendTheirWords) {
    Open(kSub);
    Choose(Box(kPolarity), 1);
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(kSub, 32, 1)});
    Choose(Box(kLfeLowPass), 1);
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(kSub, 31, 1)});
}

TEST_F(SetupTab, TestButtonSendsTheListedSignalAndTheListActsOnlyWhileOn) {
    Open(kMonitor);
    Choose(Box(kTestSignals), 1);  // "Test" is off: nothing changes
    EXPECT_EQ(FramesAfter(0), std::vector<Bytes>{});
    EXPECT_FALSE(controller->Speaker(kMonitor).auxSignal);
    Click(Button(kTest));
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(kMonitor, 17, 2)});
    Choose(Box(kTestSignals), 0);
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(kMonitor, 17, 1)});
    Click(Button(kTest));
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(kMonitor, 17, 0)});
    Click(Button(kTest));  // pink noise, the list's entry 0
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(kMonitor, 17, 1)});
}

TEST_F(SetupTab, RefreshShowsTheRecordInEitherUnit) {
    Open(kMonitor);
    CSpeakerData& r = controller->Speaker(kMonitor);
    r.calibration = -60;
    r.eqHigh = 12;
    r.eqSlot2 = 60;
    r.eqSlot3 = 61;
    r.delay = 175;
    tab->refresh();
    EXPECT_EQ(Box(kCalib)->getText(), "6.0 dB");
    EXPECT_EQ(Box(kTreble)->getText(), "-6.0 dB");
    EXPECT_EQ(Box(kXCurve)->getIndex(), 2);
    EXPECT_EQ(Box(kDelay)->getText(), "1.75 m");
    tab->setInches(true);
    EXPECT_EQ(Box(kDelay)->getText(), "68.90 \"");
    EXPECT_DOUBLE_EQ(Box(kDelay)->getMax(), SpeakerSetupTab::kMaxInches);
    tab->setInches(false);
    EXPECT_EQ(Box(kDelay)->getText(), "1.75 m");
    Screenshot("setup_monitor_metres");
}

TEST_F(SetupTab, MonitorTaskListFollowsSetupTypeAndMasterAndSendsTheRole) {
    Open(kMonitor);
    // 5.1 analog, a slave: the task list of the surround setups with subwoofers.
    const std::vector<int32_t> expected{0, 2, 3, 4, 8, 9, 5, 6, 7, 10, 11, 14, 12, 13};
    const std::span<const int32_t> ids = tab->taskIds();
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.end()), expected);
    EXPECT_EQ(Box(kTask)->menu()->count(), 14);
    EXPECT_EQ(Box(kTask)->getText(), "R Front");
    Choose(Box(kTask), 2);  // "Center"
    ASSERT_TRUE(WaitFor([&] { return net->Sim().SpeakerAt(kMonitor)->role == 3; }, 3s));
    EXPECT_EQ(controller->Speaker(kMonitor).task, 3);
    EXPECT_EQ(controller->Speaker(kMonitor).taskName, "Center");

    tab->setSpeaker(&controller->Speaker(kMaster));
    EXPECT_EQ(Box(kTask)->menu()->count(), 2);
    EXPECT_EQ(Box(kTask)->getText(), "L Front");
}

TEST(TaskLists, BySetupTypeAndMasterFlag) {
    struct Case {
        int32_t setupType;
        bool master;
        std::vector<int32_t> ids;  // empty: every task
    };
    const Case cases[] = {
        {2, true, {0, 1}},
        {11, false, {0, 2, 4, 8, 9, 10, 11}},
        {1, true, {0, 15}},
        {1, false, {0, 15, 16, 17}},
        {9, false, {0, 2, 3, 4, 8, 9, 5, 6, 7, 10, 11, 14, 12, 13}},
        {14, false, {0, 2, 3, 4, 5, 6, 7, 10, 11, 14, 12, 13}},
        {6, true, {0, 3}},
        {6, false, {0, 1, 2, 4, 5, 6, 7, 10, 11, 14, 12, 13}},
        {15, false, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 14, 12, 13}},
        {0, true, {}},
        {16, false, {}},
    };
    for (const Case& c : cases) {
        const std::span<const int32_t> ids = TaskList(c.setupType, c.master);
        EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.end()), c.ids) << "setup " << c.setupType << " master " << c.master;
    }
}

TEST_F(SetupTab, EachLockSetsItsBitOfLockMaskOneAndHoldsItsControl) {
    Open(kMonitor);
    struct Case {
        int button;
        int control;
        int bit;
    };
    // Lock mask 1 is word 16; the host sends it to the master.
    const Case monitorLocks[] = {{kRoomPosLock, kRoomPos, 6}, {kDelayLock, kDelay, 0}, {kCalibLock, kCalib, 1},
                                 {kTrebleLock, kTreble, 5},   {kBassLock, kBass, 2}};
    int mask = 0;
    for (const Case& c : monitorLocks) {
        Click(Button(c.button));
        mask |= 1 << c.bit;
        EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(kMaster, 16, mask)}) << "lock " << c.button;
        tab->refresh();
        EXPECT_FALSE(Box(c.control)->isActive()) << "after refresh, tag " << c.control;
        EXPECT_EQ(Button(c.button)->getValue(), 1.0F);
    }
    Screenshot("setup_monitor_locked");
    for (const Case& c : monitorLocks) {
        Click(Button(c.button));
        mask &= ~(1 << c.bit);
        EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(kMaster, 16, mask)}) << "unlock " << c.button;
        EXPECT_TRUE(Box(c.control)->isActive()) << "tag " << c.control;
    }
    // Treble and bass stay inactive unlocked while the BQ mode is 1.
    controller->Speaker(kMonitor).bqMode = 1;
    tab->refresh();
    EXPECT_FALSE(Box(kTreble)->isActive());
    EXPECT_FALSE(Box(kBass)->isActive());
    EXPECT_TRUE(Box(kCalib)->isActive());
}

TEST_F(SetupTab, SubwooferLocksPhaseAndPolarity) {
    Open(kSub);
    Click(Button(kPhaseLock));
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(kMaster, 16, 1 << 11)});
    Click(Button(kPolarityLock));
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(kMaster, 16, (1 << 11) | (1 << 9))});
    tab->refresh();
    EXPECT_FALSE(Box(kPhase)->isActive());
    EXPECT_FALSE(Box(kPolarity)->isActive());
    Screenshot("setup_sub_locked");
}

TEST_F(SetupTab, SubwooferAndMonitorHaveOppositeControlSets) {
    Open(kSub);
    const int subOnly[] = {kPhase, kPolarity, kLfeGain, kLfeLowPass};
    const int monitorOnly[] = {kRoomPos, kTreble, kBass, kXCurve, kTestSignals};
    const int always[] = {kTask, kDelay, kCalib, kRefLevel};
    auto expectSet = [&](bool sub) {
        for (int t : subOnly) EXPECT_EQ(Box(t)->isActive(), sub) << "tag " << t;
        for (int t : monitorOnly) EXPECT_EQ(Box(t)->isActive(), !sub) << "tag " << t;
        for (int t : always) EXPECT_TRUE(Box(t)->isActive()) << "tag " << t;
        for (int t : {kPhaseLock, kPolarityLock}) EXPECT_EQ(Button(t)->isEnabled(), sub) << "tag " << t;
        for (int t : {kRoomPosLock, kTrebleLock, kBassLock}) EXPECT_EQ(Button(t)->isEnabled(), !sub) << "tag " << t;
    };
    expectSet(true);
    EXPECT_EQ(Box(kTestSignals)->getText(), "Pink Noise");
    EXPECT_EQ(Box(kXCurve)->getIndex(), 0);
    Screenshot("setup_sub_metres");
    tab->setInches(true);
    Screenshot("setup_sub_inches");

    tab->setSpeaker(&controller->Speaker(kMonitor));
    expectSet(false);
    tab->setInches(true);
    Screenshot("setup_monitor_inches");
    // A locked room position stays inactive on a monitor; unlocking a treble
    // lock on a subwoofer leaves treble inactive.
    Click(Button(kTrebleLock));
    tab->setSpeaker(&controller->Speaker(kSub));
    Click(Button(kTrebleLock));  // inactive on a subwoofer: the click does nothing
    EXPECT_EQ(Button(kTrebleLock)->getValue(), 1.0F);
    EXPECT_FALSE(Box(kTreble)->isActive());
}

TEST_F(SetupTab, EveryControlCarriesItsNameAndTag) {
    Open(kMonitor);
    for (int tag = kTest; tag <= kLfeLowPass; ++tag) {
        QWidget* control = Box(tag) != nullptr ? static_cast<QWidget*>(Box(tag)->getLinkedControl()->widget())
                                               : static_cast<QWidget*>(Button(tag));
        ASSERT_NE(control, nullptr) << "tag " << tag;
        EXPECT_EQ(control->accessibleDescription(), QString("tag %1").arg(tag));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << "tag " << tag;
    }
    EXPECT_EQ(Button(kDelayLock)->accessibleName(), "Lock Delay");
}

}  // namespace
}  // namespace nym::test
