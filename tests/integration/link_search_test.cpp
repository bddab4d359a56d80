// The non-blocking port search: one step per call, port after port.
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/include/nymcomm.h"
#include "engine/instance_table.h"
#include "tests/support/engine_session.h"
#include "tests/support/pty.h"
#include "tests/support/sim_harness.h"
#include "tests/support/temp_dir.h"

namespace nym::test {
namespace {

struct SearchResult {
    std::vector<uint16_t> ports;  // each port as it was first reported
    uint32_t state = 0;
};

SearchResult Search(int32_t h, std::chrono::milliseconds timeout) {
    SearchResult r;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        uint16_t port = 0;
        uint32_t state = 0, step = 0;
        CommGetConnectState(h, &port, &state, &step);
        if (r.ports.empty() || r.ports.back() != port) r.ports.push_back(port);
        r.state = state;
        if (state >= 5) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return r;
}

// Listening on each port for less than the usual 2 s: the network sends a
// token every 10 ms.
void ShortenListening(int32_t h) { instances::Find(h)->LinkPort().SetTokenListenMs(300); }

TEST(Search, ScansPastASilentPortAndAnotherDeviceToTheSpeakers) {
    IsolatedPorts ports;
    TempDir dir;
    Pty silent;
    silent.ExportAs(1);
    Pty other;
    other.ExportAs(2);
    SimHarness net("stereo");
    net.ExportAs(3);
    EngineSession session;
    ShortenListening(session.Handle());
    CommSetPath(session.Handle(), dir.Path().c_str());
    // Another device talks, but never passes the bus token.
    std::atomic<bool> done{false};
    std::thread chatter([&] {
        while (!done) {
            other.Send({0x90, 0x3C, 0x40, 0xFE, 0x01, 0x00, 0x80, 0x3C}, 100);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    ASSERT_TRUE(CommInitConnect(session.Handle(), 0, 4));
    const SearchResult r = Search(session.Handle(), std::chrono::milliseconds(8000));
    done = true;
    chatter.join();
    EXPECT_EQ(r.ports, (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(r.state, 5u);
    EXPECT_TRUE(CommIsConnected(session.Handle()));
    EXPECT_EQ(CommGetSpeakerCount(session.Handle()), 2);
}

TEST(Search, PortsWithoutADeviceAreLeftAtOnce) {
    IsolatedPorts ports;  // COM1 and COM2 map to no device
    TempDir dir;
    SimHarness net("stereo");
    net.ExportAs(3);
    EngineSession session;
    CommSetPath(session.Handle(), dir.Path().c_str());
    ASSERT_TRUE(CommInitConnect(session.Handle(), 0, 4));
    // Each call moves past one port that did not open, long before its
    // 2 s of listening could have passed.
    std::vector<uint16_t> seen;
    for (int call = 0; call < 2; ++call) {
        uint16_t port = 0;
        uint32_t state = 0, step = 0;
        CommGetConnectState(session.Handle(), &port, &state, &step);
        seen.push_back(port);
    }
    EXPECT_EQ(seen, (std::vector<uint16_t>{2, 3}));
    const SearchResult r = Search(session.Handle(), std::chrono::milliseconds(4000));
    EXPECT_EQ(r.state, 5u);
    EXPECT_EQ(r.ports, (std::vector<uint16_t>{3}));
}

TEST(Search, TriesTheGivenPortThenEveryPortFromTheFirst) {
    IsolatedPorts ports;
    std::vector<std::unique_ptr<Pty>> silent;
    for (int com = 1; com <= 6; ++com) {
        silent.push_back(std::make_unique<Pty>());
        silent.back()->ExportAs(com);
    }
    EngineSession session;
    ShortenListening(session.Handle());
    ASSERT_TRUE(CommInitConnect(session.Handle(), 5, 3));
    const SearchResult r = Search(session.Handle(), std::chrono::milliseconds(20000));
    EXPECT_EQ(r.ports, (std::vector<uint16_t>{5, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(r.state, 6u);
}

TEST(Search, NothingToTryLeavesTheSearchIdle) {
    IsolatedPorts ports;
    EngineSession session;
    EXPECT_FALSE(CommInitConnect(session.Handle(), 0, 4));
    uint32_t state = 0;
    EXPECT_FALSE(CommGetConnectState(session.Handle(), nullptr, &state, nullptr));
    EXPECT_EQ(state, 1u);
}

TEST(Search, ASinglePortWithoutScanEndsWithNoSpeakers) {
    IsolatedPorts ports;
    Pty silent;
    silent.ExportAs(2);
    EngineSession session;
    ShortenListening(session.Handle());
    ASSERT_TRUE(CommInitConnect(session.Handle(), 2, 2));
    const SearchResult r = Search(session.Handle(), std::chrono::milliseconds(5000));
    EXPECT_EQ(r.ports, (std::vector<uint16_t>{2}));
    EXPECT_EQ(r.state, 6u);
}

TEST(Probe, FindsTheNetworkOnPortsOneToFourOnly) {
    for (const int com : {4, 5}) {
        SCOPED_TRACE("network on COM" + std::to_string(com));
        IsolatedPorts ports;  // the other ports have no device
        SimHarness net("stereo");
        net.ExportAs(com);
        EngineSession session;
        EXPECT_EQ(CommProbeCom(session.Handle()), com <= 4 ? com : 0);
        EXPECT_FALSE(CommIsConnected(session.Handle()));
        EXPECT_TRUE(Eventually([&] { return !net.Sim().HostConnected(); })) << "the probe closes the port";
    }
}

}  // namespace
}  // namespace nym::test
