// The handshake over an in-memory line: which request goes out at which
// step, what ends it by time-out, and the 32-bit clock wrap.
#include <gtest/gtest.h>

#include "engine/include/nymcomm.h"
#include "tests/support/memory_link.h"
#include "tests/support/stepping_clock.h"

namespace nym::test {
namespace {

Bytes GetRequest(uint8_t host, uint8_t group, uint8_t start, int count) {
    return Frame(0, 'G', {host, group, start, static_cast<uint8_t>(count >> 7), static_cast<uint8_t>(count & 0x7F)});
}

// The speakers answer whatever the engine wrote; the engine ticks; until
// the link is up or a tick fails. Returns everything the engine wrote.
std::vector<Bytes> RunHandshake(MemoryLink& link) {
    std::vector<Bytes> sent;
    for (int round = 0; round < 100 && !CommIsConnected(link.h); ++round) {
        const std::vector<Bytes> w = link.Serve();
        sent.insert(sent.end(), w.begin(), w.end());
        if (!link.Tick()) break;
    }
    return sent;
}

const Bytes kDefaultConnect{0xF0, 0x00, 0x51, 0x00, 0x0E, 0x31, 0x1E, 0x00, 0x00, 0x0B, 0xF7};

TEST(Handshake, RequestsFollowTheStepsAndTheNameTableOnlyForExtendedMasters) {
    for (const bool extended : {true, false}) {
        SCOPED_TRACE(extended ? "extended master" : "plain master");
        MemoryLink link("stereo");
        for (sim::Speaker& s : link.net.speakers) s.words[30] = extended ? 0x0002 : 0x0000;
        link.Token();
        ASSERT_TRUE(CommConnect(link.h, 1));
        std::vector<Bytes> expected{kDefaultConnect, GetRequest(2, 0, 0, 35), GetRequest(2, 2, 0, 78),
                                    GetRequest(2, 3, 0, 18)};
        if (extended) expected.push_back(GetRequest(2, 7, 0, 75));
        expected.push_back(GetRequest(2, 0, 9, 1));
        EXPECT_EQ(RunHandshake(link), expected);
        ASSERT_TRUE(CommIsConnected(link.h));
        EXPECT_EQ(CommGetMyDeviceId(link.h), 2);
        EXPECT_EQ(CommGetSpeakerCount(link.h), 2);
        EXPECT_EQ(CommGetSpeakerSerialNo(link.h, 1), 1300102);
    }
}

TEST(Handshake, AConnectRequestCarriesTheHostSerialSet) {
    MemoryLink link("stereo");
    CommSetMySerial(link.h, 0x0ABCDEF);
    link.Token();
    ASSERT_TRUE(CommConnect(link.h, 1));
    EXPECT_EQ(link.Take(), (std::vector<Bytes>{{0xF0, 0x00, 0x51, 0x05, 0x2F, 0x1B, 0x6F, 0x00, 0x00, 0x0A, 0xF7}}));
}

// A handshake whose n-th request (0: the connect request) goes unanswered
// fails once the connect time-out has passed since CommConnect, not sooner,
// and sends nothing more after that request.
TEST(Handshake, AnUnansweredStepFailsAfterTheConnectTimeout) {
    for (const uint32_t timeout : {700u, 2000u}) {
        for (std::size_t unanswered = 0; unanswered < 6; ++unanswered) {
            SCOPED_TRACE("timeout " + std::to_string(timeout) + ", unanswered request " + std::to_string(unanswered));
            MemoryLink link("stereo");
            CommSetConnectTimeout(link.h, timeout);
            link.Token();
            ASSERT_TRUE(CommConnect(link.h, 1));
            const uint32_t start = SteppingClock::Peek();
            std::size_t requests = 0;
            bool failed = false;
            uint32_t end = 0;
            for (int round = 0; round < 10000 && !failed; ++round) {
                const bool answer = requests < unanswered;
                const std::vector<Bytes> w = answer ? link.Serve() : link.Take();
                requests += w.size();
                failed = !link.Tick();
                end = SteppingClock::Peek();
            }
            ASSERT_TRUE(failed);
            EXPECT_EQ(requests, unanswered + 1);
            EXPECT_GE(end - start, timeout);
            EXPECT_LT(end - start, timeout + 20);
            EXPECT_FALSE(CommIsConnected(link.h));
            EXPECT_FALSE(link.port.IsOpen()) << "a failed handshake gives the port up";
        }
    }
}

TEST(Handshake, AConnectReplyForAnotherHostSerialIsNotTaken) {
    MemoryLink link("stereo");
    CommSetMySerial(link.h, 1234567);
    link.Token();
    ASSERT_TRUE(CommConnect(link.h, 1));
    link.Take();
    // The master answers with the serial of a different controller.
    link.Deliver(Frame(2, 'R', {0x00, 0x0E, 0x31, 0x1E, 0x00, 0x00}));
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(link.Tick());
    EXPECT_TRUE(link.Take().empty()) << "no get request: the handshake still waits for its reply";
}

// Deadlines are compared as signed differences, so that a clock running
// through 2^32 neither ends a link at once nor keeps it alive for ever.
TEST(ClockWrap, HandshakeAndSilenceTimeoutRunAcrossTheWrap) {
    constexpr uint32_t kGlobalTimeout = 2000;
    // Far from the wrap; wrapping within the handshake; within the silence.
    for (const uint32_t begin : {0x00001000u, 0xFFFFFFFFu - 30u, 0xFFFFFFFFu - 1000u}) {
        SCOPED_TRACE("clock starts at " + std::to_string(begin));
        MemoryLink link("stereo", begin);
        CommSetGlobalTimeout(link.h, kGlobalTimeout);
        link.Token();
        ASSERT_TRUE(CommConnect(link.h, 1));
        RunHandshake(link);
        ASSERT_TRUE(CommIsConnected(link.h));

        // Tokens keep the link up for longer than the time-out...
        for (uint32_t t = 1; t <= 30; ++t) {
            link.Token(static_cast<uint8_t>(t));
            for (int i = 0; i < 40; ++i) ASSERT_TRUE(link.Tick()) << "token " << t;
        }
        // A token is taken once the next byte has come: the last one waits.
        EXPECT_EQ(link.Take().size(), 29u) << "every token answered";
        // ...and silence after the last one ends it after the time-out.
        link.Token(0x31);
        const uint32_t quietFrom = SteppingClock::Peek();
        bool up = true;
        uint32_t end = quietFrom;
        for (int i = 0; i < 10000 && up; ++i) {
            up = link.Tick();
            end = SteppingClock::Peek();
        }
        EXPECT_FALSE(up);
        EXPECT_GE(end - quietFrom, kGlobalTimeout);
        EXPECT_LT(end - quietFrom, kGlobalTimeout + 20);
    }
}

}  // namespace
}  // namespace nym::test
