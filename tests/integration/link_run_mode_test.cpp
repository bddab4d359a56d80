// Run modes: the message goes out only on a change, and leaving normal mode
// drops the link.
#include <thread>

#include <gtest/gtest.h>

#include "engine/include/nymcomm.h"
#include "tests/support/engine_session.h"
#include "tests/support/pty.h"
#include "tests/support/sim_harness.h"
#include "tests/support/temp_dir.h"

namespace nym::test {
namespace {

std::vector<Bytes> FramesReceived(sim::Simulator& sim) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::vector<Bytes> frames = ReceivedFrames(sim);
    sim.ClearReceived();
    return frames;
}

TEST(RunMode, MessageGoesOutOnlyWhenTheModeChanges) {
    IsolatedPorts ports;
    Pty line;
    line.ExportAs(1);
    EngineSession session;
    const int32_t h = session.Handle();
    // A search opens the port without a handshake.
    ASSERT_TRUE(CommInitConnect(h, 1, 2));
    CommSetRunMode(h, 1);
    EXPECT_EQ(line.Receive(6, 500), (std::vector<uint8_t>{0xF0, 0x00, 0x64, 0x01, 0x1B, 0xF7}));
    CommSetRunMode(h, 1);
    EXPECT_TRUE(line.Receive(1, 200).empty());
    EXPECT_EQ(CommGetRunMode(h), 1);
    EXPECT_FALSE(CommOnTimer(h));
    CommSetRunMode(h, 3);
    EXPECT_EQ(line.Receive(6, 500), (std::vector<uint8_t>{0xF0, 0x00, 0x64, 0x03, 0x1D, 0xF7}));
    EXPECT_EQ(CommGetRunMode(h), 3);
}

TEST(RunMode, LoaderModeWhileConnectedDropsTheLink) {
    IsolatedPorts ports;
    TempDir dir;
    SimHarness net("stereo");
    net.ExportAs(1);
    EngineSession session;
    const int32_t h = session.Handle();
    CommSetPath(h, dir.Path().c_str());
    ASSERT_TRUE(session.Connect(1));
    net.Sim().ClearReceived();
    CommSetRunMode(h, 3);
    EXPECT_TRUE(FramesReceived(net.Sim()).empty());
    CommSetRunMode(h, 1);
    EXPECT_EQ(CommGetRunMode(h), 1);
    EXPECT_FALSE(CommIsConnected(h));
    EXPECT_FALSE(CommOnTimer(h));
    // The port closed before the message could go out.
    EXPECT_TRUE(FramesReceived(net.Sim()).empty());
    EXPECT_TRUE(Eventually([&] { return !net.Sim().HostConnected(); }));
}

}  // namespace
}  // namespace nym::test
