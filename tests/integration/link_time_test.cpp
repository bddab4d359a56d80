// Time on the link: silence, the handshake time-out and request spacing.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/include/nymcomm.h"
#include "tests/support/sim_link.h"

namespace nym::test {
namespace {

using Clock = std::chrono::steady_clock;

using LinkTime = SimLinkTest;

TEST_F(LinkTime, SilenceEndsTheLinkAfterTheGlobalTimeoutAndResetGivesAnotherPeriod) {
    CommSetGlobalTimeout(h, 600);
    ASSERT_TRUE(session.Connect(1));
    net->Sim().SetSilence(true);
    const auto quiet = Clock::now();
    EXPECT_TRUE(session.TickFor(300ms));
    EXPECT_TRUE(session.TickUntil([&] { return !CommOnTimer(h); }, 1500ms));
    EXPECT_GE(Clock::now() - quiet, 550ms);
    EXPECT_FALSE(session.Tick());  // it stays lost until someone acts
    EXPECT_TRUE(CommIsConnected(h));

    CommResetTimeout(h);
    const auto reset = Clock::now();
    EXPECT_TRUE(session.TickFor(300ms));
    EXPECT_TRUE(session.TickUntil([&] { return !CommOnTimer(h); }, 1500ms));
    EXPECT_GE(Clock::now() - reset, 550ms);

    // Tokens again: answering them keeps the link alive.
    net->Sim().SetSilence(false);
    CommResetTimeout(h);
    EXPECT_TRUE(session.TickFor(900ms));
}

TEST_F(LinkTime, AMissingReplyEndsTheHandshakeAtTheConnectTimeoutAndClosesThePort) {
    CommSetConnectTimeout(h, 500);
    net->Sim().DropReplies(1000);
    ASSERT_TRUE(CommConnect(h, 1));
    const auto start = Clock::now();
    bool ended = false;
    while (!ended && Clock::now() - start < 2000ms) {
        ended = !CommOnTimer(h);
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(ended);
    EXPECT_GE(Clock::now() - start, 450ms);
    EXPECT_FALSE(CommIsConnected(h));
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(Eventually([&] { return !net->Sim().HostConnected(); }));
    // Nothing is running any more: the tick has nothing to do.
    EXPECT_TRUE(session.Tick());
    EXPECT_TRUE(session.Tick());
}

TEST_F(LinkTime, GetRequestsAreSpacedByTenMilliseconds) {
    ASSERT_TRUE(session.Connect(1));
    const auto start = Clock::now();
    for (uint8_t s = 1; s <= 5; ++s) CommResolveSpeakerLocal(h, s);
    // Five requests leave at least four spacings apart; the engine counts in
    // whole milliseconds, so each spacing may be short by less than one.
    EXPECT_GE(Clock::now() - start, 36ms);
    ASSERT_TRUE(net->Sim().WaitUntil([](const sim::Network&, const sim::Counters& c) { return c.framesIn >= 10; }, 1000ms));
}

}  // namespace
}  // namespace nym::test
