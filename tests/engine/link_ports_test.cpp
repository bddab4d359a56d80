// The exported port functions over an in-memory line: the probe of ports 1
// to 4, the non-blocking search's states and steps, raw commands and the
// line-error state.
#include <gtest/gtest.h>

#include "engine/include/nymcomm.h"
#include "engine/serial/comm.h"
#include "tests/support/memory_link.h"

namespace nym::test {
namespace {

uint32_t Ports(std::initializer_list<int> ports) {
    uint32_t mask = 0;
    for (int p : ports) mask |= 1u << p;
    return mask;
}

// A token waits on the line; which COM numbers open decides where it is found.
TEST(Probe, ReportsTheFirstOfPortsOneToFourThatHearsTheToken) {
    struct Case {
        uint32_t present;
        bool token;
        int32_t found;
    };
    const Case cases[] = {
        {Ports({3}), true, 3},
        {Ports({1, 2, 3, 4}), true, 1},
        {Ports({4, 5}), true, 4},
        {Ports({5}), true, 0},  // port 5 is never tried
        {Ports({1, 2, 3, 4}), false, 0},
        {0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("ports " + std::to_string(c.present) + (c.token ? ", token" : ", silence"));
        MemoryLink link;
        link.port.SetPresent(c.present);
        if (c.token) link.Token(0x05);
        const uint32_t start = SteppingClock::Peek();
        EXPECT_EQ(CommProbeCom(link.h), c.found);
        EXPECT_FALSE(link.port.IsOpen()) << "the probe leaves no port open";
        if (c.found == 0 && c.token) {
            EXPECT_EQ(link.port.PendingForHost(), 3u) << "nobody read the line";
        }
        if (!c.token) {
            // Each of the four ports is listened to for the listen time.
            EXPECT_GE(SteppingClock::Peek() - start, 4 * serial::kTokenListenMs);
            EXPECT_LT(SteppingClock::Peek() - start, 4 * serial::kTokenListenMs + 200);
        }
        EXPECT_TRUE(link.Take().empty()) << "a probe only listens";
    }
}

TEST(Probe, TheListenTimeIsTheLinkPortsSetting) {
    MemoryLink link;
    link.port.SetTokenListenMs(300);
    link.port.SetPresent(Ports({2}));
    const uint32_t start = SteppingClock::Peek();
    EXPECT_FALSE(CommProbeSpecificCom(link.h, 2));
    EXPECT_GE(SteppingClock::Peek() - start, 300u);
    EXPECT_LT(SteppingClock::Peek() - start, 400u);
}

// The search on one given port: listening, then the handshake step by
// step, then connected; each call reports the step reached.
TEST(Search, StatesAndStepsOfASearchOnOnePort) {
    MemoryLink link("stereo");
    ASSERT_TRUE(CommInitConnect(link.h, 1, 2));
    std::vector<std::pair<uint32_t, uint32_t>> seen;  // (state, step), each change once
    auto call = [&] {
        uint16_t port = 0;
        uint32_t state = 0, step = 0;
        const bool connected = CommGetConnectState(link.h, &port, &state, &step);
        EXPECT_EQ(port, 1);
        EXPECT_EQ(connected, state == 5);
        if (seen.empty() || seen.back() != std::make_pair(state, step)) seen.emplace_back(state, step);
        return state;
    };
    for (int i = 0; i < 5; ++i) call();
    link.Token();
    for (int i = 0; i < 200 && call() != 5; ++i) link.Serve();
    const std::vector<std::pair<uint32_t, uint32_t>> expected{
        {2, 0},                                  // listening, byte by byte
        {4, 1},                                  // token: the connect request is out
        {4, 3}, {4, 4}, {4, 6}, {4, 7}, {4, 9},  // replies taken, requests sent
        {4, 10}, {4, 12}, {4, 13}, {4, 15},      // the name table: an extended master
        {4, 16}, {4, 18}, {4, 255}, {5, 255},    // slots bound; the next parse opens the link
    };
    EXPECT_EQ(seen, expected);
}

TEST(Search, ASilentPortIsGivenUpAfterTheListenTime) {
    MemoryLink link;
    link.port.SetTokenListenMs(500);
    ASSERT_TRUE(CommInitConnect(link.h, 1, 2));
    const uint32_t start = SteppingClock::Peek();
    uint32_t state = 2;
    while (state == 2) CommGetConnectState(link.h, nullptr, &state, nullptr);
    EXPECT_EQ(state, 6u);
    EXPECT_GE(SteppingClock::Peek() - start, 500u);
    EXPECT_LT(SteppingClock::Peek() - start, 520u);
}

TEST(RawCommand, GoesOutAsOneSetMessageWithTheValueIn14Bits) {
    MemoryLink link;
    ASSERT_TRUE(link.Connect());
    CommSendCommand(link.h, 5, 3, 7, -2);
    CommSendCommand(link.h, 0, 0x7F, 34, 0x1234);
    EXPECT_EQ(link.Take(), (std::vector<Bytes>{
                               {0xF0, 0x03, 0x61, 0x05, 0x07, 0x7F, 0x7E, 0x1A, 0xF7},
                               {0xF0, 0x7F, 0x61, 0x00, 0x22, 0x24, 0x34, 0x65, 0xF7},
                           }));
}

TEST(SetupType, IsTheMastersWordAndGoesToTheNetwork) {
    MemoryLink link("stereo");
    CommSetSetupType(link.h, 4);
    EXPECT_EQ(CommGetSetupType(link.h), -1) << "no master yet: nothing stored";
    ASSERT_TRUE(link.Connect());
    EXPECT_EQ(CommGetSetupType(link.h), 2) << "the network's setup";
    CommSetSetupType(link.h, 7);
    EXPECT_EQ(CommGetSetupType(link.h), 7);
    ASSERT_TRUE(link.Tick());
    EXPECT_EQ(link.Take(), (std::vector<Bytes>{{0xF0, 0x00, 0x61, 0x00, 0x01, 0x00, 0x07, 0x20, 0xF7}}));
}

TEST(LineErrors, TheLinkPortsErrorsAreReportedUntilCleared) {
    MemoryLink link;
    ASSERT_TRUE(link.Connect());
    EXPECT_EQ(CommGetComPortErrorState(link.h), 0);
    link.port.RaiseErrors(serial::kLineErrParity | serial::kLineErrFrame);
    EXPECT_EQ(CommGetComPortErrorState(link.h), 0x0C);
    EXPECT_TRUE(link.Tick()) << "line errors alone keep the link";
    CommClearComPortErrorState(link.h);
    EXPECT_EQ(CommGetComPortErrorState(link.h), 0);
    link.port.RaiseErrors(serial::kLineErrDevice);
    EXPECT_FALSE(link.Tick()) << "a failed device ends the link at once";
    EXPECT_EQ(CommGetComPortErrorState(link.h), 0x8000);
}

}  // namespace
}  // namespace nym::test
