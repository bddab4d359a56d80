/*
 * Checks that TextBuilder writes text and decimals into a caller's fixed buffer, cutting the
 * output to fit, keeping a terminator at Length() whenever the size is nonzero, and reporting any
 * loss through Truncated(). BuildIn is the common harness: it runs one build step in a 32-byte
 * buffer pre-filled with 'x' and then checks that no byte at or past the given size was written.
 * The tests feed it tables of pieces, sizes and values.
 */
#include "engine/text_builder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace nym {
namespace {

constexpr std::size_t kBuffer = 32;
constexpr char kUntouched = 'x';

// Builds into the first size bytes of a buffer pre-filled with kUntouched;
// the bytes past size must stay as they were.
template <typename Build>
std::string BuildIn(std::size_t size, bool& truncated, Build build) {
    // The buffer is a local array refilled each call, so no bytes are left over from an earlier
    // case.
    char buf[kBuffer];
    std::memset(buf, kUntouched, sizeof buf);
    TextBuilder t(buf, size);
    build(t);
    truncated = t.Truncated();
    for (std::size_t i = size; i < kBuffer; ++i) EXPECT_EQ(buf[i], kUntouched) << "byte " << i << " written";
    // A zero size leaves no room even for a terminator, so there is no text to compare and a
    // placeholder is returned.
    if (size == 0) return "(nothing)";
    // Length must stay below size so that the terminator fits inside the buffer.
    EXPECT_LT(t.Length(), size);
    EXPECT_EQ(buf[t.Length()], '\0') << "not terminated at its length";
    return std::string(buf);
}

TEST(TextBuilder, TextIsCutToTheBufferAndStaysTerminated) {
    struct Case {
        std::size_t size;
        const char* pieces[3];
        const char* text;
        bool truncated;
    };
    // With size 5, "hel" plus "lo" keeps four characters and the terminator, giving "hell" with
    // truncation set. In the last row, once "d" is refused, the output stays "abc" even though the
    // empty piece before it fit.
    const Case cases[] = {
        {6, {"hel", "lo", nullptr}, "hello", false},  // exactly fits with its terminator
        {5, {"hel", "lo", nullptr}, "hell", true},
        {3, {"hel", "lo", nullptr}, "he", true},
        {1, {"a", nullptr, nullptr}, "", true},
        {4, {"", "", nullptr}, "", false},
        {0, {"a", nullptr, nullptr}, "(nothing)", true},
        {4, {"abc", "", "d"}, "abc", true},  // nothing of a later piece slips in
    };
    for (const Case& c : cases) {
        bool truncated = false;
        const std::string text = BuildIn(c.size, truncated, [&](TextBuilder& t) {
            for (const char* p : c.pieces) t.Put(p);
        });
        EXPECT_EQ(text, c.text) << "size " << c.size;
        EXPECT_EQ(truncated, c.truncated) << "size " << c.size;
    }
}

TEST(TextBuilder, DecimalsIncludingNegativesAndTheExtremes) {
    struct Case {
        int64_t value;
        int minDigits;
        const char* text;
    };
    // Zero padding goes after the sign: -5 with three digits gives "-005". A minimum of 0 still
    // prints "0", and both the INT64_MIN and INT64_MAX extremes come out whole.
    const Case cases[] = {
        {0, 1, "0"},
        {7, 1, "7"},
        {-7, 1, "-7"},
        {5, 2, "05"},
        {-5, 3, "-005"},
        {123, 2, "123"},
        {0, 0, "0"},
        {INT_MAX, 1, "2147483647"},
        {INT_MIN, 1, "-2147483648"},
        {UINT32_MAX, 1, "4294967295"},
        {INT64_MAX, 1, "9223372036854775807"},
        {INT64_MIN, 1, "-9223372036854775808"},
        {1, 99, "00000000000000000001"},  // padding stops at 20 digits
    };
    for (const Case& c : cases) {
        bool truncated = true;
        const std::string text = BuildIn(kBuffer, truncated, [&](TextBuilder& t) { t.PutDecimal(c.value, c.minDigits); });
        EXPECT_EQ(text, c.text) << c.value;
        EXPECT_FALSE(truncated) << c.value;
    }
}

TEST(TextBuilder, DecimalsAreCutLikeText) {
    bool truncated = false;
    // A size of 4 holds three characters, so -12345 is cut to "-12".
    EXPECT_EQ(BuildIn(4, truncated, [](TextBuilder& t) { t.PutDecimal(-12345); }), "-12");
    EXPECT_TRUE(truncated);
    // A size of 12 holds eleven characters: the "#" plus the first ten of INT_MIN's eleven.
    EXPECT_EQ(BuildIn(12, truncated, [](TextBuilder& t) { t.Put("#").PutDecimal(INT_MIN); }), "#-214748364");
    EXPECT_TRUE(truncated);
    EXPECT_EQ(BuildIn(8, truncated, [](TextBuilder& t) { t.Put("v").PutDecimal(1).Put('.').PutDecimal(5, 2); }),
              "v1.05");
    EXPECT_FALSE(truncated);
}

TEST(TextBuilder, ANullBufferTakesNothing) {
    // With a null buffer nothing is written whatever the size: Length stays 0 and Truncated is
    // set.
    TextBuilder t(nullptr, 16);
    t.Put("abc").PutDecimal(-1).Put('z');
    EXPECT_EQ(t.Length(), 0u);
    EXPECT_TRUE(t.Truncated());
}

}  // namespace
}  // namespace nym
