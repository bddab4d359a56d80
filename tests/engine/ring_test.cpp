// The byte ring at a tiny capacity, so that every test wraps.
#include "engine/ring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A capacity of 5 is smaller than most of the writes below, so positions pass the end of storage.
constexpr std::size_t kCap = 5;
using Ring = nym::CircularBuffer<kCap>;

// Moves both positions forward by k so that the next bytes wrap.
void Advance(Ring& r, std::size_t k) {
    // Each step writes one byte and reads it back, so the count stays zero while both positions
    // move forward by one.
    for (std::size_t i = 0; i < k; ++i) {
        const uint8_t x = 0xEE;
        ASSERT_EQ(r.Write(&x, 1), 1);
        uint8_t y;
        ASSERT_EQ(r.Read(&y, 1), 1);
    }
}

// Asks for one byte more than the ring can hold, so a single Read empties it. Read returns -1 on
// an empty ring, and that becomes an empty vector.
std::vector<uint8_t> Drain(Ring& r) {
    std::vector<uint8_t> out(kCap + 1, 0);
    const int32_t n = r.Read(out.data(), out.size());
    out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return out;
}

TEST(Ring, WritesAndReadsInOrderFromEveryStartPosition) {
    const uint8_t in[] = {0x01, 0x02, 0x03, 0x04};
    // Repeats from each of the five start positions, so the four bytes lie differently against the
    // end of storage each time.
    for (std::size_t start = 0; start < kCap; ++start) {
        SCOPED_TRACE(start);
        Ring r;
        Advance(r, start);
        EXPECT_EQ(r.Write(in, 4), 4);
        EXPECT_EQ(r.Count(), 4u);
        uint8_t out[2];
        ASSERT_EQ(r.Read(out, 2), 2);
        EXPECT_EQ(out[0], 0x01);
        EXPECT_EQ(out[1], 0x02);
        // After two are read, two more are written, giving four held bytes whose order must
        // survive the wrap.
        EXPECT_EQ(r.Write(in, 2), 2);
        EXPECT_EQ(Drain(r), (std::vector<uint8_t>{0x03, 0x04, 0x01, 0x02}));
        EXPECT_TRUE(r.IsEmpty());
    }
}

TEST(Ring, WriteReportsFullEvenWhenTheLastByteFitsAndKeepsWhatWentIn) {
    const uint8_t in[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16};
    struct Case {
        std::size_t start, held, n;
        int32_t result;
        std::size_t countAfter;
    };
    // Write returns n only when room is left afterwards, and -1 once the ring is full, even if
    // every byte fit. Bytes beyond the room are dropped. Example {4, 2, 3}: 2 held plus 3 new
    // makes 5, which fills the ring, so the result is -1 and the count is 5.
    const Case cases[] = {
        {0, 0, 4, 4, 4},  // room left: all in
        {3, 0, 5, -1, 5}, // exactly fills: all in, still -1
        {2, 0, 7, -1, 5}, // too many: the first five stay
        {4, 2, 3, -1, 5}, // fills from a wrapped position
        {1, 5, 1, -1, 5}, // already full: nothing
        {0, 2, 0, 0, 2},  // nothing to write
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " held " << c.held << " n " << c.n);
        Ring r;
        Advance(r, c.start);
        const uint8_t old[] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4};
        // Fills the ring to the held count one byte at a time, before the write under test.
        for (std::size_t i = 0; i < c.held; ++i) r.Write(&old[i], 1);
        EXPECT_EQ(r.Write(in, c.n), c.result);
        EXPECT_EQ(r.Count(), c.countAfter);
        EXPECT_EQ(r.IsFull(), c.countAfter == kCap);
        std::vector<uint8_t> expected(old, old + c.held);
        // The expected contents are the held bytes followed by as many leading input bytes as fit.
        // For start 2 and n 7, that is 0x10 through 0x14.
        for (std::size_t i = 0; expected.size() < c.countAfter; ++i) expected.push_back(in[i]);
        EXPECT_EQ(Drain(r), expected);
    }
}

TEST(Ring, ReadGivesWhatIsThereAndMinusOneWhenEmpty) {
    Ring r;
    uint8_t out[8] = {};
    // An empty ring returns -1 even for a zero-length read, while a ring holding bytes returns 0
    // for one.
    EXPECT_EQ(r.Read(out, 1), -1);
    EXPECT_EQ(r.Read(out, 0), -1);
    Advance(r, 4);
    const uint8_t in[] = {0x21, 0x22, 0x23};
    r.Write(in, 3);
    EXPECT_EQ(r.Read(out, 0), 0);
    EXPECT_EQ(r.Read(out, 8), 3);
    EXPECT_EQ(out[0], 0x21);
    EXPECT_EQ(out[2], 0x23);
    // Read writes only the held bytes into out; out[3] keeps its earlier zero.
    EXPECT_EQ(out[3], 0x00);
    EXPECT_EQ(r.Read(out, 1), -1);
}

TEST(Ring, UnreadPutsBytesBackInFrontLastGivenFirst) {
    for (std::size_t start = 0; start < kCap; ++start) {
        SCOPED_TRACE(start);
        Ring r;
        Advance(r, start);
        const uint8_t in[] = {0x31, 0x32, 0x33};
        r.Write(in, 3);
        uint8_t b;
        r.Read(&b, 1);
        r.Read(&b, 1);
        ASSERT_EQ(b, 0x32);
        // 0x31 and 0x32 were read, and unreading 0x32 makes the contents 0x32, 0x33. Unreading
        // {0x41, 0x42} then puts 0x41 in front first and 0x42 in front of it, so 0x42 comes out
        // first.
        r.Unread(&b, 1);
        EXPECT_EQ(r.Count(), 2u);
        const uint8_t back[] = {0x41, 0x42};
        r.Unread(back, 2);
        EXPECT_EQ(Drain(r), (std::vector<uint8_t>{0x42, 0x41, 0x32, 0x33}));
    }
}

TEST(Ring, UnreadStopsWhenFull) {
    Ring r;
    Advance(r, 2);
    const uint8_t in[] = {0x51, 0x52, 0x53, 0x54};
    r.Write(in, 4);
    const uint8_t back[] = {0x61, 0x62, 0x63};
    // Four bytes are held in a ring of five, so only 0x61 goes back and the rest are dropped.
    r.Unread(back, 3);  // room for one
    EXPECT_TRUE(r.IsFull());
    r.Unread(back + 1, 1);  // full: nothing
    EXPECT_EQ(Drain(r), (std::vector<uint8_t>{0x61, 0x51, 0x52, 0x53, 0x54}));
}

TEST(Ring, ContainsLooksOnlyAtHeldBytes) {
    Ring r;
    EXPECT_FALSE(r.Contains(0x00));
    Advance(r, 3);  // 0xEE was read: still in storage, no longer held
    EXPECT_FALSE(r.Contains(0xEE));
    const uint8_t in[] = {0x71, 0x72, 0xF7, 0x73};
    r.Write(in, 4);
    EXPECT_TRUE(r.Contains(0xF7));
    EXPECT_TRUE(r.Contains(0x73));  // behind the wrap
    EXPECT_FALSE(r.Contains(0x74));
    const uint8_t last = 0x74;
    r.Write(&last, 1);
    ASSERT_TRUE(r.IsFull());  // read and write positions meet
    EXPECT_TRUE(r.Contains(0x74));
    EXPECT_TRUE(r.Contains(0x71));
}

TEST(Ring, FindIfGivesTheOffsetWithinTheLimit) {
    Ring r;
    Advance(r, 4);
    const uint8_t in[] = {0x01, 0x02, 0x90, 0x03};
    r.Write(in, 4);
    auto status = [](uint8_t x) { return x >= 0x80; };
    // FindIf returns the offset, from the read position, of the first byte that matches; 0x90 is
    // at offset 2.
    EXPECT_EQ(r.FindIf(status, 10), 2u);
    EXPECT_EQ(r.FindIf(status, 2), 2u);  // not within the limit: the number looked at
    // No held byte is 0x04, so all 4 held bytes are looked at and the result is 4, the count, not
    // the limit of 10.
    EXPECT_EQ(r.FindIf([](uint8_t x) { return x == 0x04; }, 10), 4u);
    EXPECT_EQ(r.Count(), 4u);  // looking takes nothing
}

TEST(Ring, ResetEmpties) {
    Ring r;
    Advance(r, 3);
    const uint8_t in[] = {0x01, 0x02, 0x03, 0x04, 0x05};
    r.Write(in, 5);
    // Reset is called on a ring that is full and has moved positions; afterwards it must behave
    // like a new ring.
    r.Reset();
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_FALSE(r.Contains(0x01));
    EXPECT_EQ(r.Write(in, 2), 2);
    EXPECT_EQ(Drain(r), (std::vector<uint8_t>{0x01, 0x02}));
}

}  // namespace
