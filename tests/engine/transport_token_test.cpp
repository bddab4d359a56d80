// Finding the speakers' bus token on a port: the listening detector of
// WaitForToken and the caller-held detector of PollToken.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/transport.h"
#include "tests/support/pty.h"
#include "tests/support/stepping_clock.h"

namespace nym {
namespace {

using test::IsolatedPorts;
using test::Pty;

class TokenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        pty.ExportAs(1);
    }
    // The speakers' bytes, waiting on the line before the port opens.
    void Prime(const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(pty.Send(bytes));
        ASSERT_TRUE(pty.WaitPending(bytes.size()));
    }
    IsolatedPorts ports;
    Pty pty;
    CDavizezBaseCom base;
};

TEST_F(TokenTest, WaitForTokenFindsTheTokenAndLeavesThePortOpen) {
    const std::vector<uint8_t> cases[] = {
        {0xFE, 0x00, 0x05},
        {0xFE, 0x00, 0xFE, 0x00, 0x05},  // the second 0xFE restarts the match
        {0xFE, 0xFE, 0x00, 0x7F},
        {0x11, 0x00, 0xF7, 0xFE, 0x00, 0x00},
        {0xFE, 0x01, 0xFE, 0x00, 0x00},
    };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        Prime(bytes);
        EXPECT_TRUE(base.WaitForToken(1));
        EXPECT_TRUE(base.Port().IsOpen());
        base.Port().Close();
    }
}

TEST_F(TokenTest, WaitForTokenFailsOnAnythingElseAndLeavesThePortOpen) {
    const std::vector<uint8_t> cases[] = {
        {},
        {0xFE, 0x00},
        {0xFE, 0x00, 0xFE},  // a 0xFE is always a new start, even in third place
        {0xFE, 0x01, 0x05},
        {0x00, 0xFE, 0x05, 0x00, 0x05},
        {0xFE, 0x7F, 0x00, 0x05, 0xF0, 0x00, 0x05},
    };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        Prime(bytes);
        {
            test::SteppingClock fake;
            const uint32_t start = test::SteppingClock::Peek();
            EXPECT_FALSE(base.WaitForToken(1));
            // It listened the whole 2000 ms and stopped soon after.
            EXPECT_GE(test::SteppingClock::Peek() - start, 2000u);
            EXPECT_LE(test::SteppingClock::Peek() - start, 2020u);
        }
        EXPECT_TRUE(base.Port().IsOpen()) << "the caller closes it";
        base.Port().Close();
    }
}

TEST_F(TokenTest, WaitForTokenListensTwoSecondsBeforeGivingUp) {
    Prime({0x01, 0xFE, 0x02, 0x00, 0x03});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(base.WaitForToken(1));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(1990));
}

TEST_F(TokenTest, WaitForTokenOnAPortWithoutDeviceFailsAtOnce) {
    test::SteppingClock fake;  // no listening: the open fails first
    const uint32_t before = test::SteppingClock::Peek();
    EXPECT_FALSE(base.WaitForToken(2));
    EXPECT_LT(test::SteppingClock::Peek() - before, 5u);
    EXPECT_FALSE(base.Port().IsOpen());
}

TEST_F(TokenTest, ProbePortClosesWhateverItFinds) {
    Prime({0xFE, 0x00, 0x05});
    EXPECT_TRUE(base.ProbePort(1));
    EXPECT_FALSE(base.Port().IsOpen());

    Prime({0xFE, 0x00});
    {
        test::SteppingClock fake;
        EXPECT_FALSE(base.ProbePort(1));
    }
    EXPECT_FALSE(base.Port().IsOpen());
    EXPECT_FALSE(base.ProbePort(3));
}

TEST_F(TokenTest, PollTokenFollowsItsStateTable) {
    const struct {
        uint32_t start;
        std::vector<uint8_t> bytes;
        std::vector<bool> results;
        uint32_t end;
    } cases[] = {
        {1, {0xFE, 0x00, 0x07, 0x11, 0xFE, 0x00}, {false, false, true, true, true, true}, 3},
        {1, {0x00, 0xFE, 0x00, 0x05}, {false, false, false, true}, 3},
        // A second 0xFE does not restart this detector; it starts over.
        {1, {0xFE, 0xFE, 0x00, 0x07}, {false, false, false, false}, 1},
        {1, {0xFE, 0x01, 0x00}, {false, false, false}, 1},
        {0, {0xFE, 0x00, 0x05}, {false, false, false}, 1},
        {2, {0x00, 0x09}, {false, true}, 3},
        {3, {0x42}, {true}, 3},
    };
    ASSERT_TRUE(base.Port().Open(1));
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        ASSERT_TRUE(pty.Send(c.bytes));
        ASSERT_TRUE(pty.WaitPending(c.bytes.size()));
        uint32_t state = c.start;
        std::vector<bool> results;
        for (std::size_t i = 0; i < c.bytes.size(); ++i) results.push_back(base.PollToken(state));
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(state, c.end);
        // One byte per call: with the line empty nothing moves.
        EXPECT_FALSE(base.PollToken(state));
        EXPECT_EQ(state, c.end);
    }
}

}  // namespace
}  // namespace nym
