// What the transport puts on the line and takes off it, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/frame.h"
#include "engine/transport.h"
#include "tests/support/pty.h"
#include "tests/support/stepping_clock.h"

namespace nym {
namespace {

using test::IsolatedPorts;
using test::Pty;
using Bytes = std::vector<uint8_t>;

// The connect request of host serial 235678.
const Bytes kConnect235678 = {0xF0, 0x00, 0x51, 0x00, 0x0E, 0x31, 0x1E, 0x00, 0x00, 0x0B, 0xF7};

// The pty is exported as port 1, and the host serial 235678 matches kConnect235678. Members are
// built in declaration order, so ports exists before pty and com.
class FramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        pty.ExportAs(1);
        com.SetSerial(235678);
    }
    IsolatedPorts ports;
    Pty pty;
    CDavizezCom com;
};

TEST_F(FramesTest, ConnectRequestGoesOutAfterStaleInputIsDiscarded) {
    ASSERT_TRUE(com.OpenPort(1, false));
    // These five bytes are already pending when the request is sent. A pending count of 0
    // afterwards shows they were read away, and exactly the eleven request bytes follow.
    ASSERT_TRUE(pty.Send({0xFE, 0x00, 0x05, 0xF0, 0x01}));
    ASSERT_TRUE(pty.WaitPending(5));
    com.SendConnectRequest();
    EXPECT_EQ(pty.Pending(), 0u);
    EXPECT_EQ(pty.Receive(kConnect235678.size()), kConnect235678);
    EXPECT_TRUE(pty.ReceiveAllSent().empty());
}

// The serial is split into four 7-bit groups, highest first. For 235678, 14·16384 + 49·128 + 30
// gives 0x00 0x0E 0x31 0x1E.
TEST_F(FramesTest, SerialIsSentAsFourSevenBitBytes) {
    const struct {
        uint32_t serial;
        uint8_t bytes[4];
    } cases[] = {
        {235678, {0x00, 0x0E, 0x31, 0x1E}},
        {0, {0x00, 0x00, 0x00, 0x00}},
        {0x0FFFFFFF, {0x7F, 0x7F, 0x7F, 0x7F}},
        {0xF0204081, {0x01, 0x01, 0x01, 0x01}},  // bits above 27 are dropped
    };
    for (const auto& c : cases) {
        com.SetSerial(c.serial);
        EXPECT_EQ(Bytes(com.Serial7(), com.Serial7() + 4), Bytes(c.bytes, c.bytes + 4)) << c.serial;
    }
}

TEST_F(FramesTest, SendFrameCompletesThePayloadWithHeaderAndChecksum) {
    ASSERT_TRUE(com.OpenPort(1, false));
    uint8_t buf[frame::kMaxFrame] = {};
    const uint8_t payload[] = {0x00, 0x05, 0x01, 0x02, 0xF7};
    // The payload goes in at offset 3 and ends with 0xF7. SendFrame fills in 0xF0, the 3 and 'a'
    // (0x61) ahead of it, and a checksum byte (here 0x1D) before the end byte.
    std::memcpy(buf + 3, payload, sizeof payload);
    com.SendFrame('a', 3, buf);
    const Bytes want = {0xF0, 0x03, 0x61, 0x00, 0x05, 0x01, 0x02, 0x1D, 0xF7};
    EXPECT_EQ(pty.Receive(want.size()), want);

    // No end byte anywhere in the buffer: nothing is sent.
    std::memset(buf, 0x01, sizeof buf);
    com.SendFrame('a', 3, buf);
    EXPECT_TRUE(pty.ReceiveAllSent().empty());
}

TEST_F(FramesTest, WriteRawSendsBytesAsTheyAre) {
    ASSERT_TRUE(com.OpenPort(1, false));
    const Bytes answer = {0xFE, 0x02, 0x05};
    // WriteRaw adds no framing, so even a reversed 0xF7 … 0xF0 sequence goes out unchanged.
    com.WriteRaw(answer.data(), answer.size());
    const Bytes notAFrame = {0xF7, 0x00, 0xF0};
    com.WriteRaw(notAFrame.data(), notAFrame.size());
    EXPECT_EQ(pty.Receive(6), (Bytes{0xFE, 0x02, 0x05, 0xF7, 0x00, 0xF0}));
}

TEST_F(FramesTest, OpenPortReportsSuccessAndSendsTheRequestWhenAsked) {
    ASSERT_TRUE(com.OpenPort(1, true));
    EXPECT_EQ(pty.Receive(kConnect235678.size()), kConnect235678);
    // Port 2 has no device: OpenPort still returns true, but the port is not open and nothing is
    // written.
    EXPECT_TRUE(com.OpenPort(2, true));  // no device: still true, nothing sent
    EXPECT_FALSE(com.Port().IsOpen());
    EXPECT_TRUE(pty.ReceiveAllSent().empty());
}

TEST_F(FramesTest, OpenAndDetectSendsTheRequestOnlyAfterTheToken) {
    ASSERT_TRUE(pty.Send({0xFE, 0x00, 0x05}));
    ASSERT_TRUE(pty.WaitPending(3));
    // The port holds a bus token, so OpenAndDetect succeeds and leaves the port open. Only when
    // its flag is true does the connect request follow.
    EXPECT_TRUE(com.OpenAndDetect(1, true));
    EXPECT_TRUE(com.Port().IsOpen());
    EXPECT_EQ(pty.Receive(kConnect235678.size()), kConnect235678);
    com.Port().Close();

    ASSERT_TRUE(pty.Send({0xFE, 0x00, 0x05}));
    ASSERT_TRUE(pty.WaitPending(3));
    EXPECT_TRUE(com.OpenAndDetect(1, false));
    EXPECT_TRUE(pty.ReceiveAllSent().empty());
    com.Port().Close();

    {
        // With the stepping clock and no token on the line, detection gives up: it returns false,
        // closes the port and sends nothing.
        test::SteppingClock fake;
        EXPECT_FALSE(com.OpenAndDetect(1, true));
    }
    EXPECT_FALSE(com.Port().IsOpen());
    EXPECT_TRUE(pty.ReceiveAllSent().empty());
}

TEST_F(FramesTest, ReadAvailableTakesEveryPendingByteUpToTheBuffer) {
    CDavizezBaseCom& base = com.Base();
    ASSERT_TRUE(base.Port().Open(1));
    Bytes sent(5000);
    for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    ASSERT_TRUE(pty.Send(sent));

    // Exactly the buffer's size: a write past its end shows under ASan.
    std::vector<uint8_t> buf(CDavizezBaseCom::kReadCapacity);
    // 5000 bytes are pending, so the first read returns exactly the buffer's 4096 bytes and the
    // next returns the remaining 904. A third read with the line empty returns 0.
    ASSERT_EQ(base.ReadAvailable(buf.data()), 4096);
    EXPECT_TRUE(std::equal(buf.begin(), buf.end(), sent.begin()));
    ASSERT_EQ(base.ReadAvailable(buf.data()), 904);
    EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 904, sent.begin() + 4096));
    EXPECT_EQ(base.ReadAvailable(buf.data()), 0);
}

TEST_F(FramesTest, VanishedDeviceStopsReadsAndSendsWithoutHanging) {
    ASSERT_TRUE(com.OpenPort(1, false));
    // After the master end is closed, a read returns 0 and PollToken reports no token. A send then
    // sets the kLineErrDevice bit, and Close still leaves the port shut.
    pty.CloseMaster();
    std::vector<uint8_t> buf(CDavizezBaseCom::kReadCapacity);
    EXPECT_EQ(com.Base().ReadAvailable(buf.data()), 0);
    uint32_t state = 3;
    EXPECT_FALSE(com.Base().PollToken(state));
    com.SendConnectRequest();
    EXPECT_NE(com.Port().ErrorState() & serial::kLineErrDevice, 0u);
    com.Port().Close();
    EXPECT_FALSE(com.Port().IsOpen());
}

}  // namespace
}  // namespace nym
