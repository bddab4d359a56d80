// The receive parser: frames, tokens and controller changes out of a byte
// stream however it is cut, the handshake filter, and damaged input.
#include "engine/parser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/frame.h"

namespace {

using nym::CDavizezData;
using Bytes = std::vector<uint8_t>;

// Concatenates two byte vectors by value, so the stream cases can be written as a wire frame plus
// noise or tokens.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Frames on the wire and, where queued, their stored form (checksum -> 0xF7).
const Bytes kValues = {0xF0, 0x05, 0x22, 0x00, 0x00, 0x01, 0x02, 0x7F, 0x7F, 0x5F, 0xF7};
// The queue keeps everything up to the checksum and then writes 0xF7 in its place, so each stored
// form is one byte shorter than its wire frame.
const Bytes kValuesStored = {0xF0, 0x05, 0x22, 0x00, 0x00, 0x01, 0x02, 0x7F, 0x7F, 0xF7};
// Identical to kValues except that the checksum is one higher (0x5F becomes 0x60), which must be
// enough to have the frame dropped.
const Bytes kValuesBad = {0xF0, 0x05, 0x22, 0x00, 0x00, 0x01, 0x02, 0x7F, 0x7F, 0x60, 0xF7};
const Bytes kSet = {0xF0, 0x05, 0x61, 0x00, 0x0A, 0x00, 0x64, 0x03, 0xF7};
const Bytes kSetStored = {0xF0, 0x05, 0x61, 0x00, 0x0A, 0x00, 0x64, 0xF7};
// Connect replies from device 3; the host serial 235678 is 00 0E 31 1E.
const Bytes kReply = {0xF0, 0x03, 0x52, 0x00, 0x0E, 0x31, 0x1E, 0x00, 0x0A, 0xF7};
// The reply keeps its serial bytes and the 0x00 after them; only the checksum 0x0A is replaced.
const Bytes kReplyStored = {0xF0, 0x03, 0x52, 0x00, 0x0E, 0x31, 0x1E, 0x00, 0xF7};
// The last serial byte is one higher and the checksum moves with it, so this frame is well formed
// but names another host.
const Bytes kReplyOtherSerial = {0xF0, 0x03, 0x52, 0x00, 0x0E, 0x31, 0x1F, 0x00, 0x0B, 0xF7};
const Bytes kReplyBad = {0xF0, 0x03, 0x52, 0x00, 0x0E, 0x31, 0x1E, 0x00, 0x0B, 0xF7};
// Ends after only two of the serial's bytes, so the filter cannot compare a full serial.
const Bytes kReplyShort = {0xF0, 0x03, 0x52, 0x00, 0x0E, 0x36, 0xF7};
// Values replies: group 0, start 0, the word 5.
const Bytes kValues3 = {0xF0, 0x03, 0x22, 0x00, 0x00, 0x00, 0x05, 0x5D, 0xF7};
const Bytes kValues3Stored = {0xF0, 0x03, 0x22, 0x00, 0x00, 0x00, 0x05, 0xF7};
const Bytes kValues3Bad = {0xF0, 0x03, 0x22, 0x00, 0x00, 0x00, 0x05, 0x5E, 0xF7};
const Bytes kValues4 = {0xF0, 0x04, 0x22, 0x00, 0x00, 0x00, 0x05, 0x5C, 0xF7};
const Bytes kSet3 = {0xF0, 0x03, 0x61, 0x00, 0x00, 0x00, 0x05, 0x20, 0xF7};
const Bytes kSet3Stored = {0xF0, 0x03, 0x61, 0x00, 0x00, 0x00, 0x05, 0xF7};
// Device 0x7F: once the link is up it is queued like any other device, but during the handshake it
// is refused.
const Bytes kValuesAll = {0xF0, 0x7F, 0x22, 0x00, 0x00, 0x00, 0x05, 0x31, 0xF7};
const Bytes kValuesAllStored = {0xF0, 0x7F, 0x22, 0x00, 0x00, 0x00, 0x05, 0xF7};

// In 7-bit groups, 14 * 16384 + 49 * 128 + 30 = 235678, which gives the 0E 31 1E in the reply
// frames.
constexpr uint32_t kHostSerial = 235678;

// Feed must take the whole part, because the tests that use this helper never fill the receive
// ring.
void FeedAndParse(CDavizezData& p, const Bytes& b) {
    ASSERT_TRUE(p.Feed(b.data(), b.size()));
    p.Parse();
}

// Takes every queued message, each up to and including its 0xF7.
std::vector<Bytes> Messages(CDavizezData& p) {
    std::vector<Bytes> all;
    uint8_t out[nym::kMessageBuffer];
    // A return of 0 means the queue was empty and nothing was copied; any other value ends
    // nothing, so the loop drains the queue.
    while (p.NextMessage(out) != 0) {
        std::size_t n = 0;
        while (n + 1 < sizeof out && out[n] != 0xF7) ++n;
        all.emplace_back(out, out + n + 1);
    }
    return all;
}

// kStepDone opens the link on the next Parse, even with nothing fed, which is checked at once.
void Connect(CDavizezData& p) {
    p.SetStep(CDavizezData::kStepDone);
    p.Parse();
    ASSERT_TRUE(p.LinkEstablished());
}

// Step 1, then the master's reply from device 3, taken off the queue.
void ReplyReceived(CDavizezData& p) {
    // The serial has to be set before step 1, because the reply is accepted only when it carries
    // this serial.
    p.SetSerial(kHostSerial);
    p.SetStep(1);
    FeedAndParse(p, kReply);
    ASSERT_EQ(p.HandshakeStep(), 2);
    ASSERT_EQ(Messages(p), std::vector<Bytes>{kReplyStored});
}

// Two frames, tokens and noise, cut every way.
TEST(Parser, SameResultHoweverTheStreamIsCut) {
    // The stream is 3 + 11 + 3 + 9 + 4 = 30 bytes. The second token (0x09) is the one followed by
    // a byte, so its value is the one left pending.
    const Bytes stream = Bytes{0x12, 0x34, 0xF7} + kValues + Bytes{0xFE, 0x00, 0x05} + kSet +
                         Bytes{0xFE, 0x00, 0x09, 0x00};
    std::vector<std::vector<Bytes>> ways;
    ways.push_back({stream});
    std::vector<Bytes> single;
    for (uint8_t b : stream) single.push_back({b});
    ways.push_back(single);
    // Together with the whole stream and the 30 single bytes, the 29 two-part cuts make 31 ways.
    // Every cut point is tried, including those inside frames and tokens.
    for (std::size_t cut = 1; cut < stream.size(); ++cut) {
        ways.push_back({Bytes(stream.begin(), stream.begin() + static_cast<long>(cut)),
                        Bytes(stream.begin() + static_cast<long>(cut), stream.end())});
    }
    for (std::size_t w = 0; w < ways.size(); ++w) {
        SCOPED_TRACE(testing::Message() << "way " << w << " in " << ways[w].size() << " parts");
        CDavizezData p;
        Connect(p);
        for (const Bytes& part : ways[w]) FeedAndParse(p, part);
        EXPECT_EQ(Messages(p), (std::vector<Bytes>{kValuesStored, kSetStored}));
        EXPECT_TRUE(p.TokenPending());
        EXPECT_EQ(p.TokenByte(), 0x09);
        // BytesIn counts each fed part once, so the total is the same however the stream was
        // split.
        EXPECT_EQ(p.BytesIn(), stream.size());
    }
}

// One connected-stream scenario: the bytes fed in one go, the messages the queue must then hold,
// the token expected, and how many bytes the receive ring must still hold afterwards.
struct StreamCase {
    const char* name;
    Bytes stream;
    std::vector<Bytes> messages;
    int token;  // expected token byte, -1: none pending
    // Bytes left unconsumed in the receive ring after Parse, such as a lone token or an unfinished
    // frame waiting for more input.
    std::size_t pending;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class ConnectedStream : public testing::TestWithParam<StreamCase> {};

TEST_P(ConnectedStream, Parses) {
    CDavizezData p;
    const StreamCase& c = GetParam();
    Connect(p);
    FeedAndParse(p, c.stream);
    EXPECT_EQ(Messages(p), c.messages);
    EXPECT_EQ(p.TokenPending(), c.token >= 0);
    if (c.token >= 0) {
        EXPECT_EQ(p.TokenByte(), c.token);
    }
    EXPECT_EQ(p.Pending(), c.pending);
}

// The lambda names each instance after its case, so a failure reads as, for example,
// Stream/ConnectedStream.Parses/TokenAloneWaits.
INSTANTIATE_TEST_SUITE_P(
    Stream, ConnectedStream,
    testing::Values(
        StreamCase{"StrayBytesBeforeAFrameSkipped", Bytes{0x12, 0x34, 0xF7} + kSet, {kSetStored}, -1, 0},
        StreamCase{"ChecksumOffByOneDropped", kValuesBad + kSet, {kSetStored}, -1, 0},
        StreamCase{"AnyDeviceOnceConnected", kValuesAll + kSet3, {kValuesAllStored, kSet3Stored}, -1, 0},
        StreamCase{"TokenWithAByteBehindIt", {0xFE, 0x00, 0x05, 0x00}, {}, 0x05, 1},
        StreamCase{"TokenAloneWaits", {0xFE, 0x00, 0x05}, {}, -1, 3},
        StreamCase{"TokenForAnotherDeviceIgnored", {0xFE, 0x03, 0x05, 0x00}, {}, -1, 1},
        StreamCase{"TrailingFrameStartWaits", kSet + Bytes{0xF0}, {kSetStored}, -1, 1},
        StreamCase{"FrameWithoutEndYetWaits", kSet + Bytes{0xF0, 0x05, 0x61, 0x00}, {kSetStored}, -1, 4},
        StreamCase{"OtherStatusBytesIgnored", Bytes{0x80, 0x01, 0x02, 0xF8} + kSet, {kSetStored}, -1, 0},
        // Damaged input costs only the damaged message.
        StreamCase{"FrameCutShortThenFrame", Bytes{0xF0, 0x05, 0x22, 0x00, 0x00, 0x01} + kSet, {kSetStored}, -1, 0},
        StreamCase{"FrameCutShortThenToken", {0xF0, 0x05, 0x22, 0x00, 0xFE, 0x00, 0x07, 0x00}, {}, 0x07, 1},
        StreamCase{"FrameCutByIgnoredStatus", Bytes{0xF0, 0x05, 0x22, 0xFF, 0x01, 0x02} + kSet, {kSetStored}, -1, 0},
        StreamCase{"EndByteForDevice", Bytes{0xF0, 0xF7} + kSet, {kSetStored}, -1, 0},
        StreamCase{"EndByteForCommand", Bytes{0xF0, 0x05, 0xF7} + kSet, {kSetStored}, -1, 0},
        StreamCase{"TokenCutByFrame", Bytes{0xFE} + kSet, {kSetStored}, -1, 0},
        // The token byte itself may take any value.
        StreamCase{"TokenByteAboveSevenBits", Bytes{0xFE, 0x00, 0x85, 0x00} + kSet, {kSetStored}, 0x85, 0},
        StreamCase{"ControllerCutByFrame", Bytes{0xB2, 0x07} + kSet, {kSetStored}, -1, 0}),
    [](const testing::TestParamInfo<StreamCase>& param) { return std::string(param.param.name); });

// Controller 0x07 supplies bits 7 and up and controller 0x27 the low 7 bits of one value per
// channel, where the channel is the low nibble of 0xBn.
TEST(Parser, ControllerChangesSetHighAndLowBitsPerChannel) {
    CDavizezData p;
    Connect(p);
    FeedAndParse(p, {0xB2, 0x07, 0x40, 0xB2, 0x27, 0x01, 0x00});
    // 0x40 << 7 = 0x2000, plus 0x01 from controller 0x27, gives 0x2001.
    EXPECT_EQ(p.ControllerValue(2), 0x2001);
    FeedAndParse(p, {0xB2, 0x27, 0x7F, 0xBF, 0x07, 0x01, 0xB2, 0x08, 0x55, 0x00});
    // The low part becomes 0x7F and the high part stays 0x40, so 0x2000 + 0x7F = 0x207F.
    EXPECT_EQ(p.ControllerValue(2), 0x207F);  // controller 8: nothing
    // 0xBF addresses channel 15: 0x01 << 7 = 0x0080.
    EXPECT_EQ(p.ControllerValue(15), 0x0080);
    FeedAndParse(p, {0xB2, 0x07, 0x00, 0xB2, 0x07, 0xF0, 0x00, 0x00});  // value cut: no change
    // The first B2 07 00 clears the high part, leaving 0x7F. In the second, 0xF0 takes the place
    // of the value, so that change is dropped.
    EXPECT_EQ(p.ControllerValue(2), 0x007F);
    EXPECT_EQ(p.ControllerValue(0), 0);
}

// The lone 0xF0 left over from the first feed counts as the start of the frame whose remaining
// bytes arrive in the next feed.
TEST(Parser, TrailingFrameStartIsParsedWhenTheRestArrives) {
    CDavizezData p;
    Connect(p);
    FeedAndParse(p, kSet + Bytes{0xF0});
    EXPECT_EQ(Messages(p), std::vector<Bytes>{kSetStored});
    FeedAndParse(p, Bytes(kValues.begin() + 1, kValues.end()));
    EXPECT_EQ(Messages(p), std::vector<Bytes>{kValuesStored});
    EXPECT_EQ(p.Pending(), 0u);
}

// A token is complete only once a further byte has arrived. Until then it remains in the ring, and
// ClearTokenPending resets the flag afterwards.
TEST(Parser, TokenAloneIsHandledOnceAByteFollows) {
    CDavizezData p;
    Connect(p);
    FeedAndParse(p, {0xFE, 0x00, 0x05});
    EXPECT_FALSE(p.TokenPending());
    FeedAndParse(p, {0x00});
    EXPECT_TRUE(p.TokenPending());
    EXPECT_EQ(p.TokenByte(), 0x05);
    p.ClearTokenPending();
    EXPECT_FALSE(p.TokenPending());
}

// One handshake scenario: the step to start from, a single frame, what it must let into the queue,
// and the step and expected device afterwards.
struct HandshakeCase {
    const char* name;
    int32_t step;  // 1: waiting for the connect reply; others: device 3 expected
    Bytes frame;
    std::vector<Bytes> messages;
    // Steps 4, 7, 10, 13 and 16 advance by one on a valid values reply from device 3. Every
    // rejected frame leaves the step as it was.
    int32_t stepAfter;
    uint8_t expectedAfter;
};

void PrintTo(const HandshakeCase& c, std::ostream* os) { *os << c.name; }

class Handshake : public testing::TestWithParam<HandshakeCase> {};

TEST_P(Handshake, LetsThroughOnlyTheAwaitedReply) {
    CDavizezData p;
    const HandshakeCase& c = GetParam();
    // Step 1 starts from scratch with no expected device (0xFF). The other steps first accept the
    // reply, so device 3 is expected.
    if (c.step == 1) {
        p.SetSerial(kHostSerial);
        p.SetStep(1);
    } else {
        ReplyReceived(p);
        p.SetStep(c.step);
    }
    // The token behind shows that the filter skipped no further than the frame.
    FeedAndParse(p, c.frame + Bytes{0xFE, 0x00, 0x05, 0x00});
    EXPECT_EQ(Messages(p), c.messages);
    EXPECT_EQ(p.HandshakeStep(), c.stepAfter);
    EXPECT_EQ(p.ExpectedDeviceId(), c.expectedAfter);
    EXPECT_FALSE(p.LinkEstablished());
    EXPECT_TRUE(p.TokenPending());
}

// Before the reply, every frame is refused and the expected device stays 0xFF. After it, only a
// values frame from device 3 with a valid checksum passes, and only at the awaiting steps.
INSTANTIATE_TEST_SUITE_P(
    Filter, Handshake,
    testing::Values(HandshakeCase{"ReplyWithHostSerial", 1, kReply, {kReplyStored}, 2, 0x03},
                    HandshakeCase{"ReplyWithOtherSerial", 1, kReplyOtherSerial, {}, 1, 0xFF},
                    HandshakeCase{"ReplyWithBadChecksum", 1, kReplyBad, {}, 1, 0xFF},
                    HandshakeCase{"ReplyTooShortForASerial", 1, kReplyShort, {}, 1, 0xFF},
                    HandshakeCase{"ValuesBeforeTheReply", 1, kValues3, {}, 1, 0xFF},
                    HandshakeCase{"BroadcastAtStep1", 1, kValuesAll, {}, 1, 0xFF},
                    HandshakeCase{"ValuesAtStep4", 4, kValues3, {kValues3Stored}, 5, 0x03},
                    HandshakeCase{"ValuesAtStep7", 7, kValues3, {kValues3Stored}, 8, 0x03},
                    HandshakeCase{"ValuesAtStep10", 10, kValues3, {kValues3Stored}, 11, 0x03},
                    HandshakeCase{"ValuesAtStep13", 13, kValues3, {kValues3Stored}, 14, 0x03},
                    HandshakeCase{"ValuesAtStep16", 16, kValues3, {kValues3Stored}, 17, 0x03},
                    HandshakeCase{"ValuesChecksumOffByOne", 4, kValues3Bad, {}, 4, 0x03},
                    HandshakeCase{"ValuesFromAnotherDevice", 4, kValues4, {}, 4, 0x03},
                    HandshakeCase{"SetInsteadOfValues", 4, kSet3, {}, 4, 0x03},
                    HandshakeCase{"BroadcastValues", 4, kValuesAll, {}, 4, 0x03},
                    HandshakeCase{"SecondReply", 4, kReply, {}, 4, 0x03},
                    HandshakeCase{"ValuesWhenNotAwaited", 5, kValues3, {}, 5, 0x03},
                    HandshakeCase{"ReplyAfterStep1", 3, kReply, {}, 3, 0x03}),
    [](const testing::TestParamInfo<HandshakeCase>& param) { return std::string(param.param.name); });

// At the idle step the parser still consumes what was fed, leaving nothing pending, but queues
// nothing. Once at kStepDone, the same bytes are queued.
TEST(Parser, IdleStepDiscardsWhatArrivesAndDoneStepOpensTheLink) {
    CDavizezData p;
    FeedAndParse(p, kValues + kSet);
    EXPECT_EQ(p.Pending(), 0u);
    EXPECT_TRUE(Messages(p).empty());
    EXPECT_FALSE(p.LinkEstablished());
    p.SetStep(CDavizezData::kStepDone);
    FeedAndParse(p, kValues + kSet);
    EXPECT_TRUE(p.LinkEstablished());
    EXPECT_EQ(Messages(p), (std::vector<Bytes>{kValuesStored, kSetStored}));
}

// Each case goes from step "from" to step "n" with the link open. A move forward is taken, a move
// to the same or a lower step gives step 0 but keeps the link, and 0 closes the link and forgets
// the device.
TEST(Parser, SetStepMovesOnlyForwardAndZeroEndsTheLink) {
    struct Case {
        int32_t from, n, step;
        bool link;
        uint8_t expected;
    };
    // 255 to 255 is not a move forward, so it gives 0. 4 to 255 is, so it keeps 255.
    const Case cases[] = {{4, 5, 5, true, 0x03},  {4, 4, 0, true, 0x03},    {4, 3, 0, true, 0x03},
                          {4, 0, 0, false, 0xFF}, {255, 255, 0, true, 0x03}, {4, 255, 255, true, 0x03}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.n);
        CDavizezData p;
        ReplyReceived(p);
        p.SetStep(c.from);
        p.SetLinkEstablished(true);
        p.SetStep(c.n);
        EXPECT_EQ(p.HandshakeStep(), c.step);
        EXPECT_EQ(p.LinkEstablished(), c.link);
        EXPECT_EQ(p.ExpectedDeviceId(), c.expected);
    }
}

// A frame body of n bytes after 0xF0 05 22: 0x00 0x01 ... (7-bit).
Bytes Body(std::size_t n) {
    Bytes b = {0xF0, 0x05, 0x22};
    for (std::size_t i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(i & 0x7F));
    return b;
}

// Appends 0xF7 and a spare byte so that ApplyChecksum has room to write the frame in its wire
// form.
Bytes WithChecksum(Bytes b) {
    b.push_back(0xF7);
    b.resize(b.size() + 1);
    // The length passed excludes the two bytes added above.
    nym::frame::ApplyChecksum(b.data(), b.size() - 2);
    return b;
}

// 3 header bytes + 509 body bytes + checksum + 0xF7 = 514, the largest frame the queue accepts.
TEST(Parser, LongestFrameIsKeptWhole) {
    CDavizezData p;
    Connect(p);
    const Bytes longest = WithChecksum(Body(509));
    // Body(509) + 0xF7 makes the stored form 513 bytes, and the kSet behind it shows that parsing
    // carried on after it.
    ASSERT_EQ(longest.size(), nym::kMaxMessage);
    FeedAndParse(p, longest + kSet);
    Bytes stored = Body(509) + Bytes{0xF7};
    EXPECT_EQ(Messages(p), (std::vector<Bytes>{stored, kSetStored}));
}

// The parser stops collecting a frame at kMaxMessage bytes and then skips data bytes up to the
// next status byte.
TEST(Parser, LongerFrameIsCutAtTheLongestAndItsRestSkipped) {
    CDavizezData p;
    Connect(p);
    // Its first 512 bytes carry the checksum of a 514-byte frame: the cut
    // frame passes and is stored as 513 bytes; the tail is skipped as data.
    const Bytes cut = WithChecksum(Body(509));
    const Bytes tail = {0x01, 0x02, 0x03, 0x44, 0xF7};
    // Dropping the last byte of cut and appending tail puts extra bytes after the first 513, so
    // this wire frame is longer than 514 bytes.
    FeedAndParse(p, Bytes(cut.begin(), cut.end() - 1) + tail + kSet);
    Bytes stored = Body(509) + Bytes{0xF7};
    EXPECT_EQ(Messages(p), (std::vector<Bytes>{stored, kSetStored}));

    // Otherwise the cut frame fails its checksum and only the next one is kept.
    FeedAndParse(p, Body(600) + Bytes{0x11, 0xF7} + kSet);
    EXPECT_EQ(Messages(p), std::vector<Bytes>{kSetStored});
}

// 0xF0 followed by 4095 data bytes fills the whole ring. The parser has to discard this unfinished
// frame, or no room would be left for the next one.
TEST(Parser, RingFullOfAFrameWithoutEndDoesNotStall) {
    CDavizezData p;
    Connect(p);
    Bytes flood = {0xF0};
    // This relies on kCapacity being at least 2, because the first byte stays 0xF0.
    flood.resize(nym::CCircularBuffer::kCapacity, 0x11);
    FeedAndParse(p, flood);
    EXPECT_TRUE(Messages(p).empty());
    // Pending drops to 0, so the ring has been emptied instead of waiting for an 0xF7 that can
    // never fit.
    EXPECT_EQ(p.Pending(), 0u);
    FeedAndParse(p, kSet);
    EXPECT_EQ(Messages(p), std::vector<Bytes>{kSetStored});
}

// Feed copies as much as fits into the 4096-byte ring and returns false when the whole part did
// not fit. BytesIn grows only when the whole part was taken.
TEST(Parser, FeedTakesWhatFitsAndCountsOnlyWholeFeeds) {
    CDavizezData p;
    const Bytes block(4000, 0x11);
    p.SetStep(1);  // keep the bytes: no parsing happens here
    ASSERT_TRUE(p.Feed(block.data(), block.size()));
    EXPECT_EQ(p.BytesIn(), 4000u);
    // Only 96 of these 200 bytes fit (4096 - 4000), which is enough to fill the ring.
    EXPECT_FALSE(p.Feed(block.data(), 200));
    // The 96 bytes were kept even though Feed returned false.
    EXPECT_EQ(p.Pending(), nym::CCircularBuffer::kCapacity);
    EXPECT_EQ(p.BytesIn(), 4000u);
    EXPECT_FALSE(p.Feed(block.data(), 1));
    CDavizezData q;
    EXPECT_TRUE(q.Feed(block.data(), 96));
    // 96 + 4000 = 4096, exactly the capacity, so the feed is whole and counted.
    EXPECT_TRUE(q.Feed(block.data(), 4000));  // exactly fills the ring
    EXPECT_EQ(q.BytesIn(), 4096u);
}

// 800 set frames of 8 stored bytes each against a 4096-byte message ring: 512 fit and the other
// 288 are lost whole.
TEST(Parser, FullQueueLosesNewMessagesWholeAndNextMessageCountsDown) {
    CDavizezData p;
    Connect(p);
    // Stored set messages take 8 bytes: 512 fill the queue.
    Bytes burst;
    // 400 frames make one burst. Two bursts are fed so that the ring overflows in the middle of
    // the second.
    for (int i = 0; i < 400; ++i) burst = burst + kSet;
    FeedAndParse(p, burst);
    FeedAndParse(p, burst);
    EXPECT_EQ(p.Queued(), 512u);
    uint8_t out[nym::kMessageBuffer];
    for (uint32_t left = 512; left > 0; --left) {
        // NextMessage returns the count held before the pop, so the returns run 512 down to 1 and
        // then 0.
        ASSERT_EQ(p.NextMessage(out), left);
        ASSERT_EQ(Bytes(out, out + kSetStored.size()), kSetStored);
    }
    // After the queue has run dry, new frames are queued again in order.
    EXPECT_EQ(p.NextMessage(out), 0u);
    FeedAndParse(p, kValues + kSet);
    EXPECT_EQ(Messages(p), (std::vector<Bytes>{kValuesStored, kSetStored}));
}

// ResetQueue empties only the message queue. The link stays open, since the next frame is queued.
TEST(Parser, ResetQueueDropsQueuedMessages) {
    CDavizezData p;
    Connect(p);
    FeedAndParse(p, kValues + kSet);
    p.ResetQueue();
    EXPECT_TRUE(Messages(p).empty());
    FeedAndParse(p, kSet);
    EXPECT_EQ(Messages(p), std::vector<Bytes>{kSetStored});
}

}  // namespace
