// Equalisers on the wire: both forms of sending the coefficients, switching
// them off, and reading the bands back, against the simulator.
#include <vector>

#include <gtest/gtest.h>

#include "engine/eq/payload.h"
#include "engine/eq/speaker_eq.h"
#include "engine/frame.h"
#include "engine/include/nymcomm.h"
#include "tests/support/sim_link.h"

namespace nym::test {
namespace {

// Speakers 0 and 2 keep bands (per-band sending), speaker 1 does not (whole
// table).
const char kNetwork[] = R"(
[speaker]
device = 0
serial = 1400001
role = 1
model = 20
band.1 = 1 250 0.7 9 -3.5
band.2 = 2 3150 1.5 6 2.25

[speaker]
device = 1
serial = 1400002
role = 2
model = 20
preset-names = no

[speaker]
device = 2
serial = 1400003
role = 3
model = 20
)";

// The frames of one send, built from an equaliser with the same settings.
Bytes BandFrame(eq::SpeakerEq& model, uint8_t slot, uint16_t band) {
    uint8_t payload[eq::kTablePayloadBytes];
    uint8_t buf[frame::kMaxFrame];
    const std::size_t n = eq::BuildBandPayload(model, band, payload);
    return Bytes(buf, buf + frame::BuildCoefficients(buf, slot, eq::kBandGroup, payload, n));
}

class EqLink : public SimLinkTest {
protected:
    EqLink() : SimLinkTest(SimHarness::FromText(kNetwork)) {}
    void SetUp() override {
        ASSERT_TRUE(session.Connect(1));
        net->Sim().ClearReceived();
    }
};

TEST_F(EqLink, PerBandFormSendsPendingBandsOnceThenOnlySwitchesThemOn) {
    ASSERT_TRUE(CommSetBqLevel(h, 4.0, 1, 0));
    ASSERT_TRUE(CommSetBqCFreq(h, 800.0, 1, 0));
    eq::SpeakerEq model;
    model.SetLevel(1, 4.0);
    model.SetCFreq(1, 800.0);
    ASSERT_TRUE(model.BuildFixedTable());

    CommSendBqUpdate(h, 0, 1);
    std::vector<Bytes> expected;
    for (uint16_t band = 0; band < 4; ++band) expected.push_back(BandFrame(model, 0, band));
    expected.push_back(SetFrame(0, 28, 1));
    const std::vector<Bytes> sent = FramesSoon();
    EXPECT_EQ(sent, expected);
    ASSERT_EQ(sent[1].size(), 91u);
    EXPECT_EQ(Bytes(sent[1].begin(), sent[1].begin() + 5), (Bytes{0xF0, 0x00, 0x61, 0x06, 0x01}));
    EXPECT_EQ(CommGetGlobalEq(h, 0), 1);

    // What the speaker keeps is the engine's table.
    const auto kept = net->Sim().SpeakerAt(0)->coefficients;
    for (int b = 0; b < 4; ++b)
        for (int s = 0; s < 3; ++s)
            for (int c = 0; c < 5; ++c) EXPECT_EQ(kept.values[15 * b + 5 * s + c], model.fixedCoefficients[b][s][c]);

    // Nothing is pending any more: only the switch goes out.
    CommSendBqUpdate(h, 0, 1);
    EXPECT_EQ(FramesSoon(), std::vector<Bytes>{SetFrame(0, 28, 1)});
    ASSERT_TRUE(CommSetBqLevel(h, -2.0, 3, 0));
    CommSendBqUpdate(h, 0, 1);
    model.SetLevel(3, -2.0);
    ASSERT_TRUE(model.BuildFixedTable());
    EXPECT_EQ(FramesSoon(), (std::vector<Bytes>{BandFrame(model, 0, 3), SetFrame(0, 28, 1)}));
    CommForceBqUpdate(h, 0);
    CommSendBqUpdate(h, 0, 1);
    EXPECT_EQ(FramesSoon().size(), 5u);
}

// A reset of the bands (here by a recall) brings back the 96 kHz family and
// its rate code, so choosing rate code 1 again sends every band anew.
TEST_F(EqLink, RateCodeOneAfterABandResetSendsEveryBandAgain) {
    CommResolveSpeakerLocal(h, 2);  // its words tell that it keeps bands
    ASSERT_TRUE(session.TickUntil([&] { return (CommGetParameter(h, 2, 30) & 2) != 0; }));
    ASSERT_TRUE(CommSetBqRate(h, 1, 2));
    CommSendBqUpdate(h, 2, 1);
    CommRecallPreset(h, 2, 0);
    CommSendBqUpdate(h, 2, 1);
    FramesSoon();
    ASSERT_TRUE(CommSetBqRate(h, 1, 2));
    CommSendBqUpdate(h, 2, 1);
    eq::SpeakerEq model;
    model.SetRate(1);
    ASSERT_TRUE(model.BuildFixedTable());
    std::vector<Bytes> expected;
    for (uint16_t band = 0; band < 4; ++band) expected.push_back(BandFrame(model, 2, band));
    expected.push_back(SetFrame(2, 28, 1));
    EXPECT_EQ(FramesSoon(), expected);
}

TEST_F(EqLink, WholeTableFormSendsEverythingEveryTime) {
    ASSERT_TRUE(CommSetBqFilterType(h, 2, 2, 1));
    ASSERT_TRUE(CommSetBqLevel(h, -6.0, 2, 1));
    eq::SpeakerEq model;
    model.SetFilterType(2, 2);
    model.SetLevel(2, -6.0);
    ASSERT_TRUE(model.BuildFixedTable());
    uint8_t payload[eq::kTablePayloadBytes];
    uint8_t buf[frame::kMaxFrame];
    const std::size_t n = eq::BuildTablePayload(model, payload);
    const Bytes table(buf, buf + frame::BuildCoefficients(buf, 1, eq::kTableGroup, payload, n));
    ASSERT_EQ(table.size(), 259u);
    EXPECT_EQ(Bytes(table.begin(), table.begin() + 5), (Bytes{0xF0, 0x01, 0x61, 0x04, 0x1E}));

    for (int round = 0; round < 2; ++round) {
        CommSendBqUpdate(h, 1, 1);
        EXPECT_EQ(FramesSoon(), (std::vector<Bytes>{table, SetFrame(1, 28, 1)})) << "round " << round;
    }
    EXPECT_EQ(net->Sim().SpeakerAt(1)->coefficients.lastGroup, 4);
}

TEST_F(EqLink, SwitchingOffSendsOnlyTheSwitch) {
    CommSendBqUpdate(h, 1, 0);
    EXPECT_EQ(FramesSoon(), std::vector<Bytes>{SetFrame(1, 28, 0)});
    EXPECT_EQ(CommGetGlobalEq(h, 1), 0);
    CommSendBqUpdate(h, 7, 1);  // no such speaker
    EXPECT_TRUE(FramesSoon().empty());
}

TEST_F(EqLink, ReadBackAppliesAllFourBands) {
    CommRefreshSpeakerEQ(h, 0);
    EXPECT_EQ(CommGetBqFilterType(h, 1, 0), 1);
    EXPECT_DOUBLE_EQ(CommGetBqCFreq(h, 1, 0), 250.0);
    EXPECT_DOUBLE_EQ(CommGetBqWidth(h, 1, 0), 0.7);
    EXPECT_DOUBLE_EQ(CommGetBqLevel(h, 1, 0), -3.5);
    EXPECT_EQ(CommGetBqFilterType(h, 2, 0), 2);
    EXPECT_DOUBLE_EQ(CommGetBqCFreq(h, 2, 0), 3150.0);
    EXPECT_EQ(CommGetBqSlope(h, 2, 0), 6);
    EXPECT_DOUBLE_EQ(CommGetBqLevel(h, 2, 0), 2.25);
    EXPECT_EQ(CommGetBqFilterType(h, 3, 0), 4);  // a default band comes back as it was
    // The bands read back are what the speaker holds: nothing is pending.
    CommSendBqUpdate(h, 0, 1);
    EXPECT_EQ(FramesSoon().size(), 2u);  // the get request and the switch
}

TEST_F(EqLink, ReadBackRetriesLostRepliesAndGivesUpAfterFiveAttempts) {
    net->Sim().DropReplies(2);
    CommRefreshSpeakerEQ(h, 0);
    EXPECT_DOUBLE_EQ(CommGetBqCFreq(h, 1, 0), 250.0);
    int gets = 0;
    for (const Bytes& f : FramesSoon()) gets += f[2] == 'G';
    EXPECT_EQ(gets, 3);

    net->Sim().Change([](sim::Network& n) { n.Find(0)->bands[6 + 1] = 300; });
    net->Sim().DropReplies(100);
    CommRefreshSpeakerEQ(h, 0);
    gets = 0;
    for (const Bytes& f : FramesSoon()) gets += f[2] == 'G';
    EXPECT_EQ(gets, 5);
    EXPECT_DOUBLE_EQ(CommGetBqCFreq(h, 1, 0), 250.0);  // unchanged

    // A speaker that keeps no bands is not asked.
    CommRefreshSpeakerEQ(h, 1);
    EXPECT_TRUE(FramesSoon().empty());
}

}  // namespace
}  // namespace nym::test
