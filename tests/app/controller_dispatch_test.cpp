// The main panel's parameter dispatch as the controller carries it out, with
// the frames nym-sim receives checked byte for byte.
#include <chrono>
#include <string>

#include <QTest>
#include <QWindow>

#include "support/controller_fixture.h"
#include "model/bass_management.h"
#include "model/panel_state.h"
#include "model/panel_tags.h"
#include "tests/support/sim_link.h"

namespace nym::test {
namespace {

using namespace std::chrono_literals;

// L, R, the two surround speakers and their chains. The mute mask has one bit
// per role: role r is bit r - 1.
constexpr int kMaskL = 1 << 0, kMaskR = 1 << 1, kMaskLS = 1 << 4, kMaskRS = 1 << 5, kMaskLsChain = 1 << 9, kMaskRsChain = 1 << 10;
constexpr int kMaskAll = kMaskL | kMaskR | kMaskLS | kMaskRS | kMaskLsChain | kMaskRsChain;
// Panel tags of the positions used.
constexpr int32_t kMuteL = 10, kSoloL = 11, kMuteLS = 22, kSoloLS = 23, kSoloRS = 27;

std::string SurroundNetwork() {
    std::string text = "[network]\nname = surround\nword.1 = 4\nword.8 = 8\n";
    const int roles[] = {1, 2, 5, 6, 10, 11};
    for (int d = 0; d < 6; ++d)
        text += "\n[speaker]\ndevice = " + std::to_string(d) + "\nserial = " + std::to_string(5000001 + d) +
                "\nrole = " + std::to_string(roles[d]) + "\nmodel = 20\npreset-names = true\n";
    return text;
}

Bytes MuteFrame(int mask) { return SetFrame(0, 9, mask); }

class Dispatch : public ControllerTest {
protected:
    void SetUp() override {
        net = SimHarness::FromText(SurroundNetwork());
        net->ExportAs(1);
        ASSERT_TRUE(StartConnected());
        ClearFrames();
    }
    // Waits for `count` set frames, then lets a few more ticks run so that
    // anything sent twice would show, and returns them all.
    std::vector<Bytes> FramesAfter(std::size_t count) {
        WaitFor([&] { return SetFrames().size() >= count; }, 3s);
        WaitTicks(5);
        net->Sim().WaitForReceived(count, 100ms);
        std::vector<Bytes> frames = SetFrames();
        ClearFrames();
        return frames;
    }
    void Press(int32_t t) { controller->ParameterDispatch(t, 1.0f); }
    bool SimMuted(int device) { return net->Sim().SpeakerAt(device)->Muted(); }
};

TEST_F(Dispatch, TwoFaderMovesBetweenTicksSendOneVolumeFrameWithTheLastValue) {
    controller->ParameterDispatch(tag::kFader, 0.5f);
    controller->ParameterDispatch(tag::kFader, 0.75f);
    EXPECT_EQ(controller->Wanted().volume, 160);
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(0, 0, 160)});
    EXPECT_EQ(net->Sim().SpeakerAt(3)->Word(0), 160);
    EXPECT_FLOAT_EQ(panel.Value(tag::kFader), 0.75f);
}

TEST_F(Dispatch, AFrontPanelChangeReachesWantedAndSentAndIsNeverEchoed) {
    ASSERT_TRUE(net->Sim().Knob(2, 0, 333));
    ASSERT_TRUE(WaitFor([&] { return controller->Wanted().volume == 333; }));
    EXPECT_EQ(controller->Sent().volume, 333);
    ASSERT_TRUE(WaitFor([&] { return panel.Value(tag::kFader) == FaderOfVolume(333); }));
    ClearFrames();
    ASSERT_TRUE(WaitTicks(15));
    EXPECT_EQ(SetFrames(), std::vector<Bytes>{});
}

TEST_F(Dispatch, SoloOnLeftSurroundTakesItsChainAndReleasingRestoresTheMutes) {
    Press(kMuteL);  // L muted by the user first
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{MuteFrame(kMaskL)});

    Press(kSoloLS);
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{MuteFrame(kMaskL | kMaskR | kMaskRS | kMaskRsChain)});
    EXPECT_TRUE(controller->SpeakerOfTask(5)->solo);
    EXPECT_TRUE(controller->SpeakerOfTask(10)->solo);
    EXPECT_EQ(panel.Value(kSoloLS), 1.0f);
    EXPECT_EQ(panel.Value(kMuteL), 0.0f);  // its own mute is kept, not shown while soloing
    EXPECT_FALSE(SimMuted(2));
    EXPECT_TRUE(SimMuted(3));

    Press(kSoloLS);  // released: every speaker's own mute comes back
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{MuteFrame(kMaskL)});
    EXPECT_FALSE(controller->SpeakerOfTask(10)->solo);
    EXPECT_EQ(panel.Value(kSoloLS), 0.0f);
    EXPECT_EQ(panel.Value(kMuteL), 1.0f);
}

TEST_F(Dispatch, MuteWhileAnotherIsSoloedLeavesItsButtonOffAndKeepsItMuted) {
    Press(kSoloRS);
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{MuteFrame(kMaskL | kMaskR | kMaskLS | kMaskLsChain)});
    Press(kMuteL);
    const std::vector<Bytes> frames = FramesAfter(0);
    for (const Bytes& f : frames) EXPECT_EQ(f, MuteFrame(kMaskL | kMaskR | kMaskLS | kMaskLsChain));
    EXPECT_EQ(panel.Value(kMuteL), 0.0f);
    EXPECT_FALSE(controller->SpeakerOfTask(1)->mute);
    EXPECT_TRUE(SimMuted(0));
    // Mute on the soloed speaker takes it and its chain out of the solo; both end muted.
    Press(26);
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{MuteFrame(kMaskRS | kMaskRsChain)});
    EXPECT_FALSE(controller->SpeakerOfTask(6)->solo);
}

TEST_F(Dispatch, AllMuteAndClearSolos) {
    Press(tag::kAllMute);
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{MuteFrame(kMaskAll)});
    EXPECT_EQ(panel.lines[tag::kAllMute], std::make_pair(QString("All"), QString("UnMute")));
    Press(tag::kAllMute);
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{MuteFrame(0)});
    EXPECT_EQ(panel.lines[tag::kAllMute], std::make_pair(QString("All"), QString("Mute")));

    Press(kSoloL);
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{MuteFrame(kMaskAll & ~kMaskL)});
    Press(tag::kClearSolos);
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{MuteFrame(0)});
    EXPECT_EQ(panel.Value(kSoloL), 0.0f);
}

// Alt held as the user holds it: a key event through the window system.
class AltKey {
public:
    AltKey() {
        window_.show();
        QTest::keyPress(&window_, Qt::Key_Alt, Qt::AltModifier);
    }
    ~AltKey() { QTest::keyRelease(&window_, Qt::Key_Alt, Qt::NoModifier); }

private:
    QWindow window_;
};

TEST_F(Dispatch, AltVariants) {
    {
        AltKey alt;
        ASSERT_TRUE(QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier);
        Press(kMuteL);  // on an unmuted speaker: everything is muted
        EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{MuteFrame(kMaskAll)});
        EXPECT_TRUE(controller->IsAllMute());
        Press(kMuteLS);  // on a muted speaker: everything is unmuted
        EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{MuteFrame(0)});
        EXPECT_FALSE(controller->IsAllMute());
    }
    Press(kSoloL);
    Press(kSoloRS);
    EXPECT_EQ(FramesAfter(1).back(), MuteFrame(kMaskR | kMaskLS | kMaskLsChain));
    {
        AltKey alt;
        Press(kSoloL);  // Alt on a soloed speaker clears every solo
    }
    EXPECT_EQ(FramesAfter(1).back(), MuteFrame(0));
    for (int task : {1, 6, 11}) EXPECT_FALSE(controller->SpeakerOfTask(task)->solo) << task;
}

TEST_F(Dispatch, RecallSendsTheRecallOfTheSelectedEntrysPreset) {
    panel.selectedPreset = 20;  // a factory entry: its number, not its place in the list
    Press(tag::kRecall);
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(0, 10, 20)});
    // The same preset again: recalled again.
    panel.selectedPreset = 20;
    Press(tag::kRecall);
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(0, 10, 20)});
}

std::string Line(const std::string& text, int n) {
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) at = text.find('\n', at) + 1;
    return text.substr(at, text.find('\n', at) - at);
}

TEST_F(Dispatch, StoreAppliesThePrefixRuleWritesPresetIniAndSendsTheName) {
    struct Case {
        int32_t number;
        const char* field;
        const char* name;
        const char* inSpeaker;  // the speakers keep the name without its prefix
    };
    const Case cases[] = {
        {3, "#2  Mix", "#3  Mix", "Mix"},
        {3, "Vocals", "#3  Vocals", "Vocals"},
        {12, "Drums", "#12 Drums", "Drums"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        panel.selectedPreset = c.number;
        panel.texts[tag::kStoreNameField] = c.field;
        Press(tag::kStore);
        const std::vector<Bytes> frames = FramesAfter(2);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0][3], 0x07);  // the name, group 7, goes out at once
        EXPECT_EQ(frames[1], SetFrame(0, 11, c.number));
        EXPECT_EQ(Line(dir.Read("Preset.ini"), c.number - 1), c.name);
        EXPECT_EQ(net->Sim().SpeakerAt(0)->PresetName(c.number - 1), c.inSpeaker);
        EXPECT_EQ(panel.presets[static_cast<std::size_t>(c.number - 1)].name.toStdString(), c.name);
        EXPECT_EQ(controller->Wanted().presetToStore, 0);
    }
}

TEST_F(Dispatch, LockedPresetsShowLckOnlyForTheFirstFourteen) {
    for (int32_t t = 84; t <= 97; ++t) Press(t);
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(0, 14, 0x3FFF)});
    for (const PresetEntry& entry : panel.presets) {
        EXPECT_EQ(entry.locked, entry.number <= 14) << entry.number;
        EXPECT_EQ(entry.name.endsWith(" [Lck]"), entry.number <= 14) << entry.number;
        EXPECT_EQ(entry.flag, entry.number >= 16 ? 1 : 0) << entry.number;
    }
    EXPECT_EQ(panel.Value(97), 1.0f);
}

TEST_F(Dispatch, SetupTypeSendsItsValueAndTheNextTickReadsTheNetworkAgain) {
    controller->ParameterDispatch(tag::kSetupType, 4.0f);  // "Stereo 192kHz"
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(0, 1, 11)});
    ASSERT_TRUE(WaitFor([&] { return controller->Wanted().layoutKind == kLayoutStereo; }));
    EXPECT_EQ(controller->Wanted().setupType, 11);
    EXPECT_EQ(controller->Wanted().variant, 2);
    EXPECT_EQ(panel.Value(tag::kSetupType), 4.0f);
    EXPECT_TRUE(panel.Enabled(tag::kBassOn));
    // A setup type without bass management: the section takes no input.
    controller->ParameterDispatch(tag::kSetupType, 6.0f);  // "5.1 digital", type 5
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(0, 1, 5)});
    ASSERT_TRUE(WaitFor([&] { return !panel.Enabled(tag::kBassOn); }));
    for (int32_t t = tag::kBassOn; t <= tag::kSub2ndOrder; ++t) EXPECT_FALSE(panel.Enabled(t)) << t;
}

TEST_F(Dispatch, SleepAndStandbyGoThroughTheirTables) {
    controller->ParameterDispatch(tag::kSleepMode, 3.0f);  // "2h" is 0; the network had "Off" (1)
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(0, 8, 0)});
    controller->ParameterDispatch(tag::kStandbyMode, 0.0f);  // "15min" is 1
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(0, 8, 1)});
    controller->ParameterDispatch(tag::kBacklight, 2.0f);  // "Auto"
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(0, 8, 1 | (2 << 6))});
    // Read back from the speakers (a report makes the controller read them),
    // each box shows the entry that was chosen.
    ASSERT_TRUE(net->Sim().Knob(1, 0, 300));
    ASSERT_TRUE(WaitFor([&] { return controller->Wanted().volume == 300; }));
    EXPECT_EQ(panel.Value(tag::kBacklight), 2.0f);
    EXPECT_EQ(panel.Value(tag::kSleepMode), 3.0f);
    EXPECT_EQ(panel.Value(tag::kStandbyMode), 0.0f);
}

TEST_F(Dispatch, ListValuesOutsideTheListsAreIgnored) {
    const std::pair<int32_t, float> outside[] = {{tag::kSetupType, 16}, {tag::kBacklight, 3},  {tag::kSleepMode, 7},
                                                 {tag::kStandbyMode, 5}, {tag::kWordSync, 2},   {tag::kSensitivity, 5},
                                                 {tag::kBassPreset, 11}, {tag::kSatelliteFilter, 7}, {tag::kSub4thOrder, 7},
                                                 {tag::kSetupType, -1}};
    const PanelState before = controller->Wanted();
    for (const auto& [t, v] : outside) controller->ParameterDispatch(t, v);
    EXPECT_EQ(FramesAfter(0), std::vector<Bytes>{});
    EXPECT_TRUE(controller->Wanted() == before);
}

TEST_F(Dispatch, BassManagementFromBoxesButtonsAndShortcuts) {
    controller->ParameterDispatch(tag::kBassPreset, 2.0f);
    controller->ParameterDispatch(tag::kSub4thOrder, 5.0f);
    controller->ParameterDispatch(tag::kSub2ndOrder, 3.0f);
    controller->ParameterDispatch(tag::kBassOn, 1.0f);
    controller->ParameterDispatch(tag::kBassSub, 1.0f);
    const int expected = 2 | (3 << 4) | (5 << 7) | (1 << 10) | (1 << 11);
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(0, 2, expected)});
    EXPECT_TRUE(panel.Enabled(tag::kSub4thOrder));  // bit 11 on: the details take input
    controller->ParameterDispatch(33, 1.0f);  // bits 0..3 = 8
    controller->ParameterDispatch(39, 1.0f);  // analog sensitivity 2
    EXPECT_EQ(FramesAfter(2), (std::vector<Bytes>{SetFrame(0, 2, (expected & ~0xF) | 8), SetFrame(0, 13, 2)}));
}

TEST_F(Dispatch, ParameterLocksAndLockButtonsGoToTheirMasks) {
    controller->SetParameterLock(23, true);  // bit 2 of lock mask 1
    controller->SetParameterLock(34, true);  // bit 11
    controller->SetParameterLock(20, true);  // no bit: nothing
    EXPECT_TRUE(controller->ParameterLocked(23));
    EXPECT_FALSE(controller->ParameterLocked(20));
    controller->ParameterDispatch(72, 1.0f);  // lock mask 0 bit 4
    EXPECT_EQ(FramesAfter(2), (std::vector<Bytes>{SetFrame(0, 15, 1 << 4), SetFrame(0, 16, (1 << 2) | (1 << 11))}));
    EXPECT_EQ(panel.Value(79), 1.0f);  // tag 79 is lock mask 1 bit 2
    // Reference level 1 follows the fader only while its lock bit is clear.
    controller->ParameterDispatch(126, 1.0f);
    EXPECT_FALSE(panel.Enabled(tag::kFader));
    controller->ParameterDispatch(129, 1.0f);
    EXPECT_TRUE(panel.Enabled(tag::kFader));
}

TEST_F(Dispatch, SpeakerPushSendsTheRecordsLocalSettings) {
    CSpeakerData& record = controller->Speaker(3);
    record.delay = 40;
    record.position = 2;
    controller->SpeakerPush(3);
    EXPECT_EQ(FramesAfter(2), (std::vector<Bytes>{SetFrame(3, 18, 40), SetFrame(3, 29, 2)}));
}

}  // namespace
}  // namespace nym::test
