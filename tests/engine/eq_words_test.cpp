// Band words: a band's six 14-bit words out, and 24 words of a band read-back
// in, applied through the band setters.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/eq/band_words.h"
#include "engine/eq/speaker_eq.h"

namespace nym::eq {
namespace {

// The word as it sits in 14 bits on the wire.
uint16_t Wire(int32_t v) { return static_cast<uint16_t>(v & 0x3FFF); }

// Six words per band: type, frequency modulo 1000, frequency in thousands, width x 100, slope,
// level x 100, each truncated. 12345.6 gives 345 and 12, 999.99 gives 999 and 0, and -3.5 dB gives
// -350.
TEST(EqWords, ABandEncodesFromStageTwo) {
    const struct {
        uint32_t type;
        double frequency;
        double width;
        uint16_t slope;
        double level;
        int32_t words[6];
    } cases[] = {
        {1, 12345.6, 0.29, 9, -3.5, {1, 345, 12, 29, 9, -350}},
        {4, 20000, 4.0, 12, 12.0, {4, 0, 20, 400, 12, 1200}},
        {2, 999.99, 0.57, 3, -0.29, {2, 999, 0, 57, 3, -29}},
        {5, 25, 0.1, 0, -12.0, {5, 25, 0, 10, 0, -1200}},
        {6, 1000, 1.13, 9, 0.07, {6, 0, 1, 113, 9, 7}},
    };
    for (const auto& c : cases) {
        SpeakerEq eq;
        eq.SetRate(1);
        ASSERT_TRUE(eq.SetFilterType(3, c.type));
        eq.SetCFreq(3, c.frequency);  // the 32 kHz stage may refuse it
        ASSERT_TRUE(eq.SetWidth(3, c.width));
        ASSERT_TRUE(eq.SetSlope(3, c.slope));
        ASSERT_TRUE(eq.SetLevel(3, c.level));
        uint16_t words[6] = {};
        EncodeBand(eq, 3, words);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(words[i], static_cast<uint16_t>(c.words[i])) << c.frequency << " [" << i << "]";
        }
    }
}

// width x 100 and level x 100 truncated floating-point artefacts: 0.29 went
// out as 28. Every value with two decimals must travel exactly.
TEST(EqWords, EveryTwoDecimalWidthAndLevelTravelsExactly) {
    SpeakerEq eq;
    uint16_t words[6];
    // EncodeBand keeps the full 16-bit two's complement of a negative level, so casting back to
    // int16_t recovers k; cutting to 14 bits happens only on the wire.
    for (int k = -1200; k <= 1200; ++k) {
        ASSERT_TRUE(eq.SetLevel(0, k / 100.0));
        EncodeBand(eq, 0, words);
        ASSERT_EQ(static_cast<int16_t>(words[5]), k) << k / 100.0;
    }
    // Width sweep from 0.00 to 4.00 in 0.01 steps.
    for (int k = 0; k <= 400; ++k) {
        ASSERT_TRUE(eq.SetWidth(0, k / 100.0));
        EncodeBand(eq, 0, words);
        ASSERT_EQ(words[3], k) << k / 100.0;
    }
    // Beyond two decimals the value is still truncated toward zero.
    ASSERT_TRUE(eq.SetLevel(0, -2.999));
    ASSERT_TRUE(eq.SetWidth(0, 0.289));
    EncodeBand(eq, 0, words);
    EXPECT_EQ(static_cast<int16_t>(words[5]), -299);
    EXPECT_EQ(words[3], 28);
}

// 1e300 x 100 exceeds int32, so the level word saturates at INT32_MAX, whose low 16 bits are
// 0xFFFF; a NaN level encodes as 0.
TEST(EqWords, EncodingNeverOverflowsForWildValues) {
    SpeakerEq eq;
    eq.SetLevel(0, 1e300);
    eq.SetWidth(0, 1e300);
    uint16_t words[6];
    EncodeBand(eq, 0, words);
    EXPECT_EQ(words[5], static_cast<uint16_t>(INT32_MAX));
    eq.SetLevel(0, std::numeric_limits<double>::quiet_NaN());
    EncodeBand(eq, 0, words);
    EXPECT_EQ(words[5], 0);
}

TEST(EqWords, TheFourBandsEncodeBandMajorAndBandFourIsNotWritten) {
    SpeakerEq eq;
    uint16_t words[kBandWords];
    EncodeBands(eq, words);
    // Defaults, band-major: band 0 is type 3 at 100 Hz, band 1 type 1 at 500 Hz, band 2 type 1 at
    // 2000 Hz (0 and 2), and band 3 type 4 at 10 kHz (0 and 10). All have width 1.00, slope 9 and
    // level 0.
    const uint16_t want[kBandWords] = {3, 100, 0, 100, 9, 0, 1, 500, 0, 100, 9, 0,
                                       1, 0,   2, 100, 9, 0, 4, 0,   10, 100, 9, 0};
    for (unsigned i = 0; i < kBandWords; ++i) EXPECT_EQ(words[i], want[i]) << i;
    // The sevens are sentinels: EncodeBand for band 4 must write nothing.
    uint16_t none[6] = {7, 7, 7, 7, 7, 7};
    EncodeBand(eq, 4, none);
    for (uint16_t w : none) EXPECT_EQ(w, 7);
}

TEST(EqWords, AReadBackAppliesEveryBandAndClearsThePendingFlags) {
    SpeakerEq eq;
    const int32_t values[kBandWords] = {
        1, 250, 1, 71,  9,  -350,   // parametric 1250 Hz, 0.71 oct, -3.5 dB
        2, 0,   8, 29,  9,  -1200,  // notch 8000 Hz
        3, 80,  0, 100, 12, 600,    // low shelf 80 Hz, slope 12, +6 dB
        6, 500, 0, 71,  9,  0,      // high-pass 500 Hz, damping 0.71
    };
    uint16_t words[kBandWords];
    // Wire keeps only 14 bits, so ApplyBands must sign-extend bit 13 for -350 to read -3.5 dB and
    // -1200 to read -12 dB.
    for (unsigned i = 0; i < kBandWords; ++i) words[i] = Wire(values[i]);
    ApplyBands(eq, words);
    const struct {
        int32_t type;
        double frequency, width;
        int32_t slope;
        double level;
    } want[4] = {{1, 1250, 0.71, 9, -3.5}, {2, 8000, 0.29, 9, -12}, {3, 80, 1.0, 12, 6}, {6, 500, 0.71, 9, 0}};
    for (uint16_t b = 0; b < kBands; ++b) {
        EXPECT_EQ(eq.GetFilterType(b), want[b].type);
        EXPECT_EQ(eq.GetCFreq(b), want[b].frequency);
        EXPECT_EQ(eq.GetWidth(b), want[b].width);
        EXPECT_EQ(eq.GetSlope(b), want[b].slope);
        EXPECT_EQ(eq.GetLevel(b), want[b].level);
        // The level reaches the stage sections too, as stage 0's section shows.
        EXPECT_EQ(eq.Section(b, 0).level, want[b].level);
        EXPECT_EQ(eq.bandPending[b], 0);
    }
    // The same words, sign-extended beyond 14 bits, read the same.
    SpeakerEq other;
    for (unsigned i = 0; i < kBandWords; ++i) words[i] = static_cast<uint16_t>(values[i]);
    ApplyBands(other, words);
    for (uint16_t b = 0; b < kBands; ++b) EXPECT_EQ(other.GetLevel(b), want[b].level);
}

// Applying the words encoded from the same state must leave every parameter as it was, including
// -7.07 dB and slope 4, and clear the pending flags.
TEST(EqWords, APreFilledReadBackWithoutRepliesChangesNothing) {
    SpeakerEq eq;
    eq.SetFilterType(1, kNotch);
    eq.SetCFreq(1, 3456);
    eq.SetWidth(1, 0.29);
    eq.SetLevel(1, -7.07);
    eq.SetSlope(2, 4);
    uint16_t words[kBandWords];
    EncodeBands(eq, words);
    // Copy taken before the apply, as the reference to compare against.
    SpeakerEq copy = eq;
    ApplyBands(eq, words);
    for (uint16_t b = 0; b < kBands; ++b) {
        EXPECT_EQ(eq.GetFilterType(b), copy.GetFilterType(b));
        EXPECT_EQ(eq.GetCFreq(b), copy.GetCFreq(b));
        EXPECT_EQ(eq.GetWidth(b), copy.GetWidth(b));
        EXPECT_EQ(eq.GetSlope(b), copy.GetSlope(b));
        EXPECT_EQ(eq.GetLevel(b), copy.GetLevel(b));
        EXPECT_EQ(eq.bandPending[b], 0);
    }
}

// Each value the setters refuse leaves band 0 at its defaults: type 3, 100 Hz, width 1.0, slope 9.
TEST(EqWords, ReadBackValuesTheSettersRefuseLeaveTheBandAlone) {
    SpeakerEq eq;
    uint16_t words[kBandWords];
    EncodeBands(eq, words);
    words[0] = Wire(9);        // type 9
    words[1] = Wire(-5);       // frequency -5
    // A thousands word of 0 with -5 makes the frequency -5 Hz.
    words[2] = Wire(0);
    words[3] = Wire(-100);     // width -1
    words[4] = Wire(-3);       // slope -3
    ApplyBands(eq, words);
    EXPECT_EQ(eq.GetFilterType(0), 3);
    EXPECT_EQ(eq.GetCFreq(0), 100);
    EXPECT_EQ(eq.GetWidth(0), 1.0);
    EXPECT_EQ(eq.GetSlope(0), 9);
}

}  // namespace
}  // namespace nym::eq
