// Run modes: the message goes out only on a change, and leaving normal mode
// drops the link.
#include <gtest/gtest.h>

#include "engine/include/nymcomm.h"
#include "tests/support/engine_session.h"
#include "tests/support/pty.h"
#include "tests/support/sim_harness.h"
#include "tests/support/sim_link.h"
#include "tests/support/temp_dir.h"

namespace nym::test {
namespace {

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
    EXPECT_TRUE(line.ReceiveAllSent().empty());
    EXPECT_EQ(CommGetRunMode(h), 1);
    EXPECT_FALSE(CommOnTimer(h));
    CommSetRunMode(h, 3);
    EXPECT_EQ(line.Receive(6, 500), (std::vector<uint8_t>{0xF0, 0x00, 0x64, 0x03, 0x1D, 0xF7}));
    EXPECT_EQ(CommGetRunMode(h), 3);
}

class RunModeLink : public SimLinkTest {
protected:
    RunModeLink() : SimLinkTest("stereo") {}
};

TEST_F(RunModeLink, LoaderOrTestModeWhileConnectedIsSentThenDropsTheLink) {
    struct Case {
        uint8_t mode;
        Bytes frame;
        sim::RunMode master;
    };
    const Case cases[] = {
        {1, {0xF0, 0x00, 0x64, 0x01, 0x1B, 0xF7}, sim::RunMode::kLoader},
        {2, {0xF0, 0x00, 0x64, 0x02, 0x1C, 0xF7}, sim::RunMode::kTest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        net->Sim().Change([](sim::Network& n) {
            for (auto& s : n.speakers) s.mode = sim::RunMode::kNormal;
        });
        ASSERT_TRUE(session.Connect(1));
        net->Sim().ClearReceived();
        CommSetRunMode(h, 3);
        EXPECT_TRUE(FramesSoon().empty());
        CommSetRunMode(h, c.mode);
        EXPECT_EQ(CommGetRunMode(h), c.mode);
        EXPECT_FALSE(CommIsConnected(h));
        EXPECT_FALSE(CommOnTimer(h));
        EXPECT_TRUE(Eventually([&] { return !net->Sim().HostConnected(); }));
        // The message went out before the port closed, and the master took it
        // (nym-sim may see the port close before it has read the last bytes).
        EXPECT_TRUE(Eventually([&] { return !ReceivedFrames(net->Sim()).empty(); }));
        EXPECT_EQ(ReceivedFrames(net->Sim()), std::vector<Bytes>{c.frame});
        EXPECT_EQ(net->Sim().SpeakerAt(0)->mode, c.master);
    }
}

}  // namespace
}  // namespace nym::test
