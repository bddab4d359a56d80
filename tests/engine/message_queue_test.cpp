// The message queue: whole messages in order, bounded at both ends, and
// consistent when its rings run out of room.
#include "engine/message_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using nym::CMidiDataQue;
using nym::kMaxMessage;
using nym::kMessageBuffer;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kCanary = 0xCC;

// A stored message of length n: F0, device, command, data, 0xF7.
Bytes Message(std::size_t n, uint8_t seed) {
    Bytes m(n, 0);
    for (std::size_t i = 0; i < n; ++i) m[i] = static_cast<uint8_t>((seed + i) & 0x7F);
    m[0] = 0xF0;
    m[n - 1] = 0xF7;
    return m;
}

// Pops one message; checks nothing past its 0xF7 was written.
Bytes PopOne(CMidiDataQue& q) {
    uint8_t out[kMessageBuffer + 8];
    std::memset(out, kCanary, sizeof out);
    if (!q.Pop(out)) return {};
    std::size_t n = 0;
    while (n < kMessageBuffer && out[n] != 0xF7) ++n;
    EXPECT_LT(n, kMessageBuffer) << "no end byte";
    for (std::size_t i = n + 1; i < sizeof out; ++i) EXPECT_EQ(out[i], kCanary) << "written at " << i;
    return Bytes(out, out + n + 1);
}

TEST(MessageQueue, KeepsOrderAndStoresUpToTheFirstEndByte) {
    CMidiDataQue q;
    const uint8_t a[] = {0xF0, 0x05, 0x22, 0x00, 0x00, 0x01, 0x02, 0xF7, 0x55, 0x66};
    const uint8_t b[] = {0xF0, 0x05, 0x61, 0x00, 0x0A, 0x00, 0x64, 0xF7};
    EXPECT_TRUE(q.Push(a));
    EXPECT_TRUE(q.Push(b));
    EXPECT_EQ(q.Count(), 2u);
    EXPECT_EQ(PopOne(q), (Bytes{0xF0, 0x05, 0x22, 0x00, 0x00, 0x01, 0x02, 0xF7}));
    EXPECT_EQ(q.Count(), 1u);
    EXPECT_EQ(PopOne(q), (Bytes{0xF0, 0x05, 0x61, 0x00, 0x0A, 0x00, 0x64, 0xF7}));
    EXPECT_TRUE(q.IsEmpty());
    uint8_t out[kMessageBuffer];
    EXPECT_FALSE(q.Pop(out));
}

TEST(MessageQueue, LongestMessageRoundTripsAndLongerIsRefused) {
    CMidiDataQue q;
    const Bytes longest = Message(kMaxMessage, 3);
    ASSERT_TRUE(q.Push(longest.data()));
    Bytes tooLong = Message(kMaxMessage + 1, 3);
    EXPECT_FALSE(q.Push(tooLong.data()));
    Bytes noEnd(kMessageBuffer, 0x11);  // Push looks no further than kMaxMessage
    noEnd[kMaxMessage] = 0xF7;
    EXPECT_FALSE(q.Push(noEnd.data()));
    EXPECT_EQ(q.Count(), 1u);
    EXPECT_EQ(PopOne(q), longest);
    EXPECT_TRUE(q.IsEmpty());
}

TEST(MessageQueue, WrapsAroundItsRingsMessageAfterMessage) {
    CMidiDataQue q;
    // 1000 messages of odd lengths pass through 4096-byte rings many times,
    // with up to three messages held at once.
    std::vector<Bytes> held;
    for (int i = 0; i < 1000; ++i) {
        held.push_back(Message(5 + (i * 37) % 300, static_cast<uint8_t>(i)));
        ASSERT_TRUE(q.Push(held.back().data())) << i;
        if (held.size() == 3) {
            ASSERT_EQ(PopOne(q), held.front()) << i;
            held.erase(held.begin());
        }
    }
    for (const Bytes& m : held) EXPECT_EQ(PopOne(q), m);
    EXPECT_TRUE(q.IsEmpty());
}

TEST(MessageQueue, RefusesAWholeMessageThatDoesNotFitAndStaysConsistent) {
    CMidiDataQue q;
    // Seven longest messages leave 4096 - 7 * 514 = 498 bytes.
    std::vector<Bytes> in;
    for (int i = 0; i < 7; ++i) {
        in.push_back(Message(kMaxMessage, static_cast<uint8_t>(i)));
        ASSERT_TRUE(q.Push(in.back().data()));
    }
    const Bytes tooBig = Message(499, 0x40);
    EXPECT_FALSE(q.Push(tooBig.data()));
    EXPECT_EQ(q.Count(), 7u);
    in.push_back(Message(498, 0x41));  // exactly fills the ring
    EXPECT_TRUE(q.Push(in.back().data()));
    const Bytes small = Message(4, 0x42);
    EXPECT_FALSE(q.Push(small.data()));
    EXPECT_EQ(q.Count(), 8u);

    EXPECT_EQ(PopOne(q), in[0]);  // room again for the refused one
    ASSERT_TRUE(q.Push(tooBig.data()));
    in.push_back(tooBig);
    for (std::size_t i = 1; i < in.size(); ++i) EXPECT_EQ(PopOne(q), in[i]) << i;
    EXPECT_TRUE(q.IsEmpty());
}

TEST(MessageQueue, LengthRingBoundsTheNumberOfMessages) {
    CMidiDataQue q;
    // One-byte messages: two length bytes each, so 2048 fill the length ring
    // while the message ring is half empty.
    const uint8_t end[] = {0xF7};
    for (int i = 0; i < 2048; ++i) ASSERT_TRUE(q.Push(end)) << i;
    EXPECT_FALSE(q.Push(end));
    EXPECT_EQ(q.Count(), 2048u);
    const Bytes m = Message(9, 1);
    uint8_t out[kMessageBuffer];
    ASSERT_TRUE(q.Pop(out));
    EXPECT_TRUE(q.Push(m.data()));
    for (int i = 0; i < 2047; ++i) ASSERT_EQ(PopOne(q), Bytes{0xF7}) << i;
    EXPECT_EQ(PopOne(q), m);
    EXPECT_TRUE(q.IsEmpty());
}

TEST(MessageQueue, ResetEmptiesBothRings) {
    CMidiDataQue q;
    const Bytes a = Message(20, 1);
    const Bytes b = Message(30, 2);
    q.Push(a.data());
    q.Push(a.data());
    q.Reset();
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_EQ(q.Count(), 0u);
    uint8_t out[kMessageBuffer];
    EXPECT_FALSE(q.Pop(out));
    ASSERT_TRUE(q.Push(b.data()));
    EXPECT_EQ(PopOne(q), b);
}

}  // namespace
