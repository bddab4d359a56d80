// Realism and faults: dropped replies, corrupted checksums, silence, noise,
// a vanishing port, output pacing, speakers changing values by themselves,
// and hosts that close and reopen the port.
#include <gtest/gtest.h>

#include <memory>

#include "engine/frame.h"
#include "tests/support/sim_harness.h"

namespace nym::test {
namespace {

// The stereo network gives the host device id 2; word 0 is 200 everywhere.
const Bytes kAskVolume = Frame(0, 'G', {2, 0, 0, 0, 1});
const Bytes kVolumeReply = {0xF0, 0x02, 0x22, 0x00, 0x00, 0x01, 0x48, 0x22, 0xF7};

class SimFaults : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = net_.OpenHost();
        ASSERT_TRUE(host_->IsOpen());
    }
    sim::Simulator& sim() { return net_.Sim(); }

    SimHarness net_{"stereo"};
    std::unique_ptr<HostLine> host_;
};

TEST_F(SimFaults, DropsTheNextRepliesOnly) {
    sim().DropReplies(2);
    host_->Send(kAskVolume);
    host_->Send(kAskVolume);
    host_->Send(kAskVolume);
    EXPECT_EQ(host_->NextFrame(), kVolumeReply);
    EXPECT_TRUE(host_->NextFrame(100ms).empty());
    EXPECT_EQ(sim().Stats().repliesDropped, 2u);
}

TEST_F(SimFaults, CorruptsChecksumsAtTheGivenRate) {
    sim().SetCorruptRate(1.0);
    host_->Send(kAskVolume);
    Bytes corrupted = kVolumeReply;
    corrupted[7] = 0x23;
    EXPECT_EQ(host_->NextFrame(), corrupted);

    sim().SetCorruptRate(0.5);
    for (int i = 0; i < 40; ++i) host_->Send(kAskVolume);
    int bad = 0;
    for (int i = 0; i < 40; ++i) bad += host_->NextFrame() != kVolumeReply;
    EXPECT_GT(bad, 5);
    EXPECT_LT(bad, 35);
    EXPECT_EQ(sim().Stats().checksumsCorrupted, 1u + static_cast<unsigned>(bad));

    sim().SetCorruptRate(0.0);
    host_->Send(kAskVolume);
    EXPECT_EQ(host_->NextFrame(), kVolumeReply);
}

TEST_F(SimFaults, SilenceStopsTheTokensUntilLifted) {
    ASSERT_NE(host_->NextToken(), -1);
    QuietLine(sim(), *host_);
    EXPECT_EQ(host_->NextToken(150ms), -1);
    host_->Send(kAskVolume);
    EXPECT_EQ(host_->NextFrame(), kVolumeReply) << "a silent network still answers";
    sim().SetSilence(false);
    EXPECT_NE(host_->NextToken(), -1);
}

TEST_F(SimFaults, NoiseIsGarbageAHostMustSkip) {
    QuietLine(sim(), *host_);
    host_->Drain();
    sim().SendNoise(300);
    const Bytes noise = host_->ReadCount(300);
    ASSERT_EQ(noise.size(), 300u);
    EXPECT_TRUE(host_->ReadFor(50ms).empty());
    for (uint8_t b : noise) {
        EXPECT_NE(b, 0xF0);
        EXPECT_NE(b, 0xFE);
        EXPECT_NE(b & 0xF0, 0xB0);
    }
    EXPECT_EQ(sim().Stats().noiseBytes, 300u);
}

TEST_F(SimFaults, VanishClosesThePortForGood) {
    ASSERT_NE(host_->NextToken(), -1);
    sim().Vanish();
    ASSERT_TRUE(Eventually([&] { return sim().Vanished(); }));
    EXPECT_TRUE(Eventually([&] {
        host_->ReadFor(5ms);
        return !host_->PeerAlive();
    })) << "the host sees the line hang up";
    EXPECT_FALSE(sim().HostConnected());
    EXPECT_TRUE(sim().Running());
}

TEST_F(SimFaults, SpeakerChangesAValueByItselfAndReportsIt) {
    host_->Drain();
    ASSERT_TRUE(sim().Knob(1, 18, 33));
    EXPECT_EQ(host_->NextFrame(), (Bytes{0xF0, 0x7F, 0x61, 0x00, 0x12, 0x00, 0x21, 0x66, 0xF7}));
    EXPECT_EQ(sim().SpeakerAt(1)->Word(18), 33);
    EXPECT_EQ(sim().SpeakerAt(0)->Word(18), 0);

    ASSERT_TRUE(sim().Knob(1, 0, -5));  // the volume is the whole network's
    EXPECT_EQ(host_->NextFrame(), (Bytes{0xF0, 0x7F, 0x61, 0x00, 0x00, 0x7F, 0x7B, 0x73, 0xF7}));
    EXPECT_EQ(sim().SpeakerAt(0)->Word(0), -5);

    EXPECT_FALSE(sim().Knob(7, 0, 1)) << "no speaker 7";
    EXPECT_FALSE(sim().Knob(0, 35, 1)) << "no word 35";
    sim().Change([](sim::Network& n) { n.Find(1)->mode = sim::RunMode::kLoader; });
    EXPECT_FALSE(sim().Knob(1, 18, 1)) << "a speaker in loader mode";
    EXPECT_TRUE(host_->NextFrame(100ms).empty());
}

TEST_F(SimFaults, HostMayCloseAndReopenThePort) {
    ASSERT_NE(host_->NextToken(), -1);
    host_->Send({0xF0, 0x00, 0x47});  // half a frame, then the host goes away
    host_->Close();
    ASSERT_TRUE(Eventually([&] { return !sim().HostConnected(); }));
    const auto again = net_.OpenHost();
    ASSERT_NE(again->NextToken(), -1);
    again->Send(kAskVolume);
    EXPECT_EQ(again->NextFrame(), kVolumeReply);
    EXPECT_EQ(sim().Stats().badFrames, 0u) << "the first host's half frame is forgotten";
}

TEST(SimPacing, OutputTakesTheTimeOfA19200BaudLine) {
    sim::Options paced = SimHarness::FastOptions();
    paced.pacing = true;
    SimHarness net("stereo", paced);
    const auto host = net.OpenHost();
    QuietLine(net.Sim(), *host);
    // The identity reply of the master: 78 words, 163 bytes, about 85 ms at 1920 bytes/s.
    const auto start = std::chrono::steady_clock::now();
    host->Send(Frame(0, 'G', {2, 2, 0, 0, 78}));
    const Bytes reply = host->NextFrame(2s);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(reply.size(), 163u);
    EXPECT_GE(took, 70ms);
}

}  // namespace
}  // namespace nym::test
