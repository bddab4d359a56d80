// Faults on the line: the engine neither crashes nor spins nor uses a record
// out of range, and it recovers where the line does.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/include/nymcomm.h"
#include "tests/support/sim_link.h"

namespace nym::test {
namespace {

using Clock = std::chrono::steady_clock;

using Faults = SimLinkTest;

TEST_F(Faults, ALostReplyLeavesTheLinkUsable) {
    ASSERT_TRUE(session.Connect(1));
    net->Sim().Change([](sim::Network& n) { n.Find(2)->words[18] = 21; });
    net->Sim().DropReplies(1);
    CommResolveSpeakerLocal(h, 2);
    EXPECT_TRUE(session.TickFor(150ms));
    EXPECT_NE(CommGetDelayVal(h, 2), 21);
    CommResolveSpeakerLocal(h, 2);
    EXPECT_TRUE(session.TickUntil([&] { return CommGetDelayVal(h, 2) == 21; }));
}

TEST_F(Faults, CorruptedChecksumsAreDroppedAndTheHandshakeRecoversOnRetry) {
    net->Sim().SetCorruptRate(1.0);
    CommSetConnectTimeout(h, 400);
    ASSERT_TRUE(CommConnect(h, 1));
    session.TickFor(600ms);
    EXPECT_FALSE(CommIsConnected(h));
    EXPECT_EQ(CommGetSpeakerCount(h), 0);
    net->Sim().SetCorruptRate(0.0);
    CommSetConnectTimeout(h, 2000);
    EXPECT_TRUE(session.Connect(1));
    EXPECT_EQ(CommGetSpeakerCount(h), 6);
}

TEST_F(Faults, SomeCorruptedRepliesCostOnlyThoseReplies) {
    ASSERT_TRUE(session.Connect(1));
    net->Sim().SetCorruptRate(0.5);
    for (int round = 0; round < 20; ++round) {
        for (uint8_t s = 0; s < 6; ++s) CommResolveSpeakerLocal(h, s);
        EXPECT_TRUE(session.TickFor(30ms));
    }
    net->Sim().SetCorruptRate(0.0);
    ASSERT_TRUE(net->Sim().Knob(0, 0, 444));
    EXPECT_TRUE(session.TickUntil([&] { return CommGetVolume(h) == 444; }));
    EXPECT_EQ(CommGetSpeakerCount(h), 6);
}

TEST_F(Faults, NoiseBetweenFramesIsSkipped) {
    ASSERT_TRUE(session.Connect(1));
    for (int round = 0; round < 10; ++round) {
        net->Sim().SendNoise(300);
        ASSERT_TRUE(net->Sim().Knob(0, 0, 300 + round));
        EXPECT_TRUE(session.TickUntil([&] { return CommGetVolume(h) == 300 + round; })) << "round " << round;
    }
    CommSetDelayVal(h, 33, 4);
    session.TickFor(50ms);
    EXPECT_TRUE(net->Sim().WaitUntil([](const sim::Network& n, const sim::Counters&) { return n.Find(4)->Word(18) == 33; },
                                    1000ms));
}

TEST_F(Faults, AVanishedAdapterIsReportedAsALostConnection) {
    ASSERT_TRUE(session.Connect(1));
    ASSERT_TRUE(CommOnTimer(h));  // the link was alive before the adapter went
    net->Sim().Vanish();
    const auto start = Clock::now();
    bool lost = false;
    while (!lost && Clock::now() - start < 5000ms) {
        lost = !CommOnTimer(h);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(lost);
    // Setters and ticks after the loss do no harm.
    CommSetVolume(h, 10);
    CommResolveSpeakerLocal(h, 3);
    EXPECT_FALSE(CommOnTimer(h));
    CommDisconnect(h);
}

TEST_F(Faults, AnUnpluggedAdapterEndsTheVeryTickThatNoticesIt) {
    ASSERT_TRUE(session.Connect(1));
    // A bus silence of a minute: only the device error can end this link.
    CommSetGlobalTimeout(h, 60000);
    ASSERT_TRUE(CommOnTimer(h));
    net->Sim().Vanish();
    ASSERT_TRUE(Eventually([&] { return net->Sim().Vanished(); }));
    EXPECT_FALSE(CommOnTimer(h));
    EXPECT_NE(CommGetComPortErrorState(h) & 0x8000, 0);
    EXPECT_FALSE(CommOnTimer(h));
    CommDisconnect(h);
}

}  // namespace
}  // namespace nym::test
