// The simulator as the engine meets it: the bus token is seen on the
// simulator's device through NYM_COM<n>, and the engine's receive parser,
// fed from the line, takes the master's reply to a connect request.
#include <gtest/gtest.h>

#include "engine/frame.h"
#include "engine/include/nymcomm.h"
#include "engine/parser.h"
#include "tests/support/pty.h"
#include "tests/support/sim_harness.h"

namespace nym::test {
namespace {

TEST(SimWithEngine, EngineSeesTheTokenOnTheExportedPort) {
    IsolatedPorts ports;
    SimHarness net("5.1");
    net.ExportAs(3);
    const int32_t h = CommCreate();
    EXPECT_TRUE(CommProbeSpecificCom(h, 3));
    EXPECT_FALSE(CommProbeSpecificCom(h, 4)) << "nothing is exported as COM4";
    CommDestroy(h);

    // A silent network is not found.
    net.Sim().SetSilence(true);
    const int32_t h2 = CommCreate();
    EXPECT_FALSE(CommProbeSpecificCom(h2, 3));
    CommDestroy(h2);
}

TEST(SimWithEngine, ParserTakesTheConnectReply) {
    SimHarness net("5.1");
    const auto host = net.OpenHost();
    CDavizezData parser;
    parser.SetSerial(235678);
    parser.SetStep(1);  // connect request sent, waiting for the reply

    uint8_t serial7[4];
    frame::Serial7(235678, serial7);
    uint8_t request[frame::kMaxFrame];
    host->Send(Bytes(request, request + frame::BuildConnectRequest(request, serial7)));

    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (parser.HandshakeStep() != 2 && std::chrono::steady_clock::now() < deadline) {
        const Bytes chunk = host->ReadFor(20ms);
        ASSERT_TRUE(parser.Feed(chunk.data(), chunk.size()));
        parser.Parse();
    }
    ASSERT_EQ(parser.HandshakeStep(), 2);
    EXPECT_EQ(parser.ExpectedDeviceId(), 6) << "the first id no speaker of the 5.1 network uses";
    uint8_t message[kMessageBuffer] = {};
    ASSERT_NE(parser.NextMessage(message), 0u);
    EXPECT_EQ(Bytes(message, message + 10), (Bytes{0xF0, 0x06, 0x52, 0x00, 0x0E, 0x31, 0x1E, 0x00, 0x00, 0xF7}));
    // The bus tokens around the reply are noticed as well.
    while (!parser.TokenPending() && std::chrono::steady_clock::now() < deadline + 1s) {
        const Bytes chunk = host->ReadFor(20ms);
        ASSERT_TRUE(parser.Feed(chunk.data(), chunk.size()));
        parser.Parse();
    }
    EXPECT_TRUE(parser.TokenPending());
}

}  // namespace
}  // namespace nym::test
