// The fixed-point coefficient table: Q23, the 28-bit wire form, the per-band
// halving, the stage shifts, and the two coefficient payloads byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/eq/fixed_point.h"
#include "engine/eq/payload.h"
#include "engine/eq/speaker_eq.h"

namespace nym::eq {
namespace {

// Non-finite inputs, used below to drive Q23 into its clamp and to check that the halving loop
// stops on its own.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Gives a section fixed coefficients, as if designed.
void Inject(SpeakerEq& eq, unsigned band, unsigned stage, const Coefficients& c) {
    // Writes straight into the section returned by reference and marks it clean and designed, so
    // BuildFixedTable takes these values as they are; the stage shift test depends on them
    // surviving the build.
    BiquadSection& s = eq.Section(band, stage);
    s.b0 = c.b0;
    s.b1 = c.b1;
    s.b2 = c.b2;
    s.a1 = c.a1;
    s.a2 = c.a2;
    s.dirty = 0;
    s.designOk = 1;
}

// Q23 multiplies by 2^23 = 8388608, clamps to [-8388608, 8388607] and truncates toward zero. So
// 0.5 gives 4194304 and 1.0 clamps to 8388607. -1.5/8388608 scales to -1.5 and truncates to -1,
// 2.5/8388608 truncates to 2, and NaN reads 0.
TEST(EqFixed, Q23ScalesClampsAndTruncatesTowardZero) {
    const struct {
        double x;
        int32_t q;
    } cases[] = {
        {0.5, 4194304},           {-0.25, -2097152},         {1.0, 8388607},
        {-1.0, -8388608},         {-2.0, -8388608},          {0.999999999, 8388607},
        {1e-7, 0},                {-1.5 / 8388608, -1},      {2.5 / 8388608, 2},
        {kNaN, 0},                {kInf, 8388607},           {-kInf, -8388608},
    };
    for (const auto& c : cases) EXPECT_EQ(Q23(c.x), c.q) << c.x;
}

// PutFixed writes the low 28 bits as four 7-bit groups, most significant first. 4194304 is 2^22,
// which lands in bits 27..21 as 2, giving 0x02 00 00 00. -8388608 sets bits 27..23, so its top
// group is 0x7C. -1 is all ones, 0x7F four times.
TEST(EqFixed, AFixedValueTravelsAsFourSevenBitBytesOfIts28BitForm) {
    const struct {
        int32_t v;
        uint8_t bytes[4];
    } cases[] = {
        {-2097152, {0x7F, 0x00, 0x00, 0x00}}, {4194304, {0x02, 0x00, 0x00, 0x00}},
        {-1, {0x7F, 0x7F, 0x7F, 0x7F}},       {8388607, {0x03, 0x7F, 0x7F, 0x7F}},
        {-8388608, {0x7C, 0x00, 0x00, 0x00}}, {0x123456, {0x00, 0x48, 0x68, 0x56}},
        {1, {0x00, 0x00, 0x00, 0x01}},
    };
    for (const auto& c : cases) {
        // The fifth byte is a sentinel; it must stay 0xAA, proving PutFixed writes only the four
        // bytes it reports.
        uint8_t out[5] = {0, 0, 0, 0, 0xAA};
        EXPECT_EQ(PutFixed(out, c.v), 4u);
        EXPECT_EQ(0, std::memcmp(out, c.bytes, 4)) << c.v;
        EXPECT_EQ(out[4], 0xAA);
    }
}

// ScaleBand halves until the largest |b| is below 2 and returns the count h. It stores b at scale
// 0.5/2^h, while a is always at 0.5. For b0 = 5.0, 5 -> 2.5 -> 1.25 takes h = 2, so b0 becomes
// Q23(0.625) = 5242880, and a1 = -0.5 stays Q23(-0.25).
TEST(EqFixed, ABandIsHalvedUntilItsLargestBIsBelowTwo) {
    // Boundary rows: exactly 2.0 is not below 2, so b1 = -2.0 needs one halving. 1.999 needs none
    // and truncates to 8384413. -1024 needs ten, since it is still 2 after nine.
    const struct {
        Coefficients c;
        int32_t halvings;
        int32_t fixed[5];
    } cases[] = {
        // b = 1.0 at scale 0.5; a1 = -0.5 stored as Q23(-0.25).
        {{1.0, 0.0, 0.0, -0.5, 0.0}, 0, {4194304, 0, 0, -2097152, 0}},
        // Largest b 5.0: halved twice, scale 0.125.
        {{5.0, -2.5, 1.0, -0.5, 0.25}, 2, {5242880, -2621440, 1048576, -2097152, 1048576}},
        {{0.5, -2.0, 0.25, 1.5, -0.75}, 1, {1048576, -4194304, 524288, 6291456, -3145728}},
        {{1.999, 0.0, 0.0, 0.0, 0.0}, 0, {8384413, 0, 0, 0, 0}},
        {{0.0, 0.0, -1024.0, 0.0, 0.0}, 10, {0, 0, -4194304, 0, 0}},
    };
    for (const auto& c : cases) {
        int32_t out[5];
        EXPECT_EQ(ScaleBand(c.c, out), c.halvings) << c.c.b0;
        for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], c.fixed[i]) << c.c.b0 << " [" << i << "]";
    }
}

// Infinity never halves below 2 and NaN is never below 2, so the loop cannot end by the usual
// test. The test only requires it to stop within 1024 halvings with every stored value inside the
// Q23 range.
TEST(EqFixed, NonFiniteCoefficientsCannotKeepTheHalvingGoing) {
    const Coefficients cases[] = {{kInf, 0, 0, 0, 0}, {0, -kInf, 0, 0, 0}, {kNaN, kNaN, kNaN, kNaN, kNaN},
                                  {std::numeric_limits<double>::max(), 0, 0, kInf, kNaN}};
    for (const Coefficients& c : cases) {
        int32_t out[5];
        const int32_t h = ScaleBand(c, out);
        EXPECT_LE(h, 1024);
        for (int32_t v : out) {
            EXPECT_GE(v, kQ23Min);
            EXPECT_LE(v, kQ23Max);
        }
    }
}

// A fresh band is unity, b0 = 1, which at scale 0.5 with no halving stores 4194304; the build also
// leaves every section no longer dirty.
TEST(EqFixed, TableOfFreshBandsIsUnityWithNoShift) {
    SpeakerEq eq;
    EXPECT_TRUE(eq.BuildFixedTable());
    for (unsigned b = 0; b < kBands; ++b) {
        for (unsigned s = 0; s < kStages; ++s) {
            const int32_t want[5] = {4194304, 0, 0, 0, 0};
            for (int i = 0; i < 5; ++i) EXPECT_EQ(eq.fixedCoefficients[b][s][i], want[i]);
            EXPECT_EQ(eq.Section(b, s).dirty, 0);
        }
    }
    for (int32_t shift : eq.stageShift) EXPECT_EQ(shift, 0);
}

// A stage's shift is the sum of the halvings of all bands at that stage. Stage 0 gets 2 from band
// 0 plus 1 from band 3. Stage 2 gets 3 from band 1 (9 -> 4.5 -> 2.25 -> 1.125). Stage 1 gets none.
TEST(EqFixed, AStageShiftIsTheSumOfItsBandsHalvings) {
    SpeakerEq eq;
    Inject(eq, 0, 0, {5.0, -2.5, 1.0, -0.5, 0.25});  // 2 halvings
    Inject(eq, 3, 0, {2.0, 0.0, 0.0, 0.0, 0.0});     // 1 halving
    Inject(eq, 1, 2, {0.0, 9.0, 0.0, 0.0, 0.0});     // 3 halvings
    EXPECT_TRUE(eq.BuildFixedTable());
    EXPECT_EQ(eq.stageShift[0], 3);
    EXPECT_EQ(eq.stageShift[1], 0);
    EXPECT_EQ(eq.stageShift[2], 3);
    const int32_t band0[5] = {5242880, -2621440, 1048576, -2097152, 1048576};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(eq.fixedCoefficients[0][0][i], band0[i]);
    // Band 3's b0 of 2.0 takes one halving to 1.0, then at scale 0.5 is Q23(0.5).
    EXPECT_EQ(eq.fixedCoefficients[3][0][0], 4194304);
    EXPECT_EQ(eq.fixedCoefficients[1][2][1], Q23(9.0 / 16.0));
    // Band 1 was given coefficients only at stage 2, so its stage 1 section keeps the unity value.
    EXPECT_EQ(eq.fixedCoefficients[1][1][0], 4194304);
}

// A low shelf at thousands of dB made a coefficient infinite, and the halving
// loop of the table build never ended.
TEST(EqFixed, TableBuildEndsAndFailsForAnInfiniteDesign) {
    // Each level gives a failing design. The build must return false, mark every stage of band 0
    // as not designed, and leave unity coefficients and zero shifts there rather than partial
    // values.
    for (double level : {6000.0, 1e5, kInf, -kInf, kNaN}) {
        SpeakerEq eq;
        eq.SetLevel(0, level);
        EXPECT_FALSE(eq.BuildFixedTable()) << level;
        for (unsigned s = 0; s < kStages; ++s) {
            EXPECT_FALSE(eq.Section(0, s).DesignOk());
            const int32_t unity[5] = {4194304, 0, 0, 0, 0};
            for (int i = 0; i < 5; ++i) EXPECT_EQ(eq.fixedCoefficients[0][s][i], unity[i]);
            EXPECT_EQ(eq.stageShift[s], 0);
        }
        // Set right again, the band is designed and the table succeeds.
        eq.SetLevel(0, 6.0);
        EXPECT_TRUE(eq.BuildFixedTable());
    }
}

// 85 bytes: one band byte, six 14-bit words at two 7-bit bytes each (12), three stages of five
// coefficients at four bytes each (60), and three 4-byte shifts (12). 12345.6 Hz travels as 345
// and 12. -350 in 14 bits is 16034, sent high 0x7D, low 0x22.
TEST(EqPayload, ABandPayloadCarriesWordsFixedValuesAndShifts) {
    SpeakerEq eq;
    ASSERT_TRUE(eq.SetFilterType(2, 2));
    ASSERT_TRUE(eq.SetCFreq(2, 12345.6));
    ASSERT_TRUE(eq.SetWidth(2, 0.29));
    ASSERT_TRUE(eq.SetSlope(2, 9));
    ASSERT_TRUE(eq.SetLevel(2, -3.5));
    const int32_t fixed[3][5] = {{4194304, -2097152, 8388607, -8388608, 1},
                                 {-1, 0, 123456, -123456, 0x2A5A5A},
                                 {7, -7, 0x7FFFFF, 0x155555, -0x155555}};
    // Written over band 2's table directly, with no BuildFixedTable run, so the expected bytes
    // follow from these numbers alone.
    std::memcpy(eq.fixedCoefficients[2], fixed, sizeof fixed);
    eq.stageShift[0] = 0;
    eq.stageShift[1] = 2;
    // Shifts use the same four 7-bit groups: 2 goes out as 0x00 0x00 0x00 0x02, and 86 as 0x00
    // 0x00 0x00 0x56.
    eq.stageShift[2] = 86;
    const uint8_t want[kBandPayloadBytes] = {
        0x02,                                            // band
        0x00, 0x02, 0x02, 0x59, 0x00, 0x0C,              // type, 345, 12
        0x00, 0x1D, 0x00, 0x09, 0x7D, 0x22,              // 29, 9, -350
        0x02, 0x00, 0x00, 0x00, 0x7F, 0x00, 0x00, 0x00, 0x03, 0x7F, 0x7F, 0x7F, 0x7C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
        0x7F, 0x7F, 0x7F, 0x7F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x44, 0x40, 0x7F, 0x78, 0x3B, 0x40, 0x01, 0x29, 0x34, 0x5A,
        0x00, 0x00, 0x00, 0x07, 0x7F, 0x7F, 0x7F, 0x79, 0x03, 0x7F, 0x7F, 0x7F, 0x00, 0x55, 0x2A, 0x55, 0x7F, 0x2A, 0x55, 0x2B,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x56,  // shifts
    };
    uint8_t out[kBandPayloadBytes + 1];
    // Sentinel one past the payload; it must survive, so the builder writes no more than it
    // reports.
    out[kBandPayloadBytes] = 0xAA;
    ASSERT_EQ(BuildBandPayload(eq, 2, out), 85u);
    EXPECT_EQ(0, std::memcmp(out, want, sizeof want));
    EXPECT_EQ(out[kBandPayloadBytes], 0xAA);
}

// Band 4 is past the four bands, so no bytes are reported and the zeroed buffer stays untouched.
TEST(EqPayload, NoBandPayloadFromBandFourOn) {
    SpeakerEq eq;
    uint8_t out[kBandPayloadBytes] = {};
    EXPECT_EQ(BuildBandPayload(eq, 4, out), 0u);
    for (uint8_t b : out) EXPECT_EQ(b, 0);
}

// 253 bytes: one leading byte, then 4 bands x 3 stages x 5 coefficients x 4 bytes = 240, then
// three 4-byte shifts. Every coefficient differs, so any other order would change the bytes.
TEST(EqPayload, TheTablePayloadRunsBandThenStageThenCoefficient) {
    SpeakerEq eq;
    for (unsigned b = 0; b < kBands; ++b) {
        for (unsigned s = 0; s < kStages; ++s) {
            for (unsigned c = 0; c < 5; ++c) {
                // i runs 0..59 in band, stage, coefficient order. (i - 30) * 279620 + i spans
                // -8388600 to 8109039, inside the Q23 range and different for every slot.
                const int32_t i = static_cast<int32_t>(b * 15 + s * 5 + c);
                eq.fixedCoefficients[b][s][c] = (i - 30) * 279620 + i;
            }
        }
    }
    eq.stageShift[0] = 1;
    eq.stageShift[1] = 5;
    // 1000 needs more than 7 bits, so it goes out as 0x07 0x68 (7 x 128 + 104).
    eq.stageShift[2] = 1000;
    const uint8_t want[kTablePayloadBytes] = {
        0x1E,  // 30
        0x7C, 0x00, 0x00, 0x08, 0x7C, 0x11, 0x08, 0x4D, 0x7C, 0x22, 0x11, 0x12, 0x7C, 0x33, 0x19, 0x57, 0x7C, 0x44, 0x22, 0x1C,  // band 0, stage 0
        0x7C, 0x55, 0x2A, 0x61, 0x7C, 0x66, 0x33, 0x26, 0x7C, 0x77, 0x3B, 0x6B, 0x7D, 0x08, 0x44, 0x30, 0x7D, 0x19, 0x4C, 0x75,  // band 0, stage 1
        0x7D, 0x2A, 0x55, 0x3A, 0x7D, 0x3B, 0x5D, 0x7F, 0x7D, 0x4C, 0x66, 0x44, 0x7D, 0x5D, 0x6F, 0x09, 0x7D, 0x6E, 0x77, 0x4E,  // band 0, stage 2
        0x7E, 0x00, 0x00, 0x13, 0x7E, 0x11, 0x08, 0x58, 0x7E, 0x22, 0x11, 0x1D, 0x7E, 0x33, 0x19, 0x62, 0x7E, 0x44, 0x22, 0x27,  // band 1, stage 0
        0x7E, 0x55, 0x2A, 0x6C, 0x7E, 0x66, 0x33, 0x31, 0x7E, 0x77, 0x3B, 0x76, 0x7F, 0x08, 0x44, 0x3B, 0x7F, 0x19, 0x4D, 0x00,  // band 1, stage 1
        0x7F, 0x2A, 0x55, 0x45, 0x7F, 0x3B, 0x5E, 0x0A, 0x7F, 0x4C, 0x66, 0x4F, 0x7F, 0x5D, 0x6F, 0x14, 0x7F, 0x6E, 0x77, 0x59,  // band 1, stage 2
        0x00, 0x00, 0x00, 0x1E, 0x00, 0x11, 0x08, 0x63, 0x00, 0x22, 0x11, 0x28, 0x00, 0x33, 0x19, 0x6D, 0x00, 0x44, 0x22, 0x32,  // band 2, stage 0
        0x00, 0x55, 0x2A, 0x77, 0x00, 0x66, 0x33, 0x3C, 0x00, 0x77, 0x3C, 0x01, 0x01, 0x08, 0x44, 0x46, 0x01, 0x19, 0x4D, 0x0B,  // band 2, stage 1
        0x01, 0x2A, 0x55, 0x50, 0x01, 0x3B, 0x5E, 0x15, 0x01, 0x4C, 0x66, 0x5A, 0x01, 0x5D, 0x6F, 0x1F, 0x01, 0x6E, 0x77, 0x64,  // band 2, stage 2
        0x02, 0x00, 0x00, 0x29, 0x02, 0x11, 0x08, 0x6E, 0x02, 0x22, 0x11, 0x33, 0x02, 0x33, 0x19, 0x78, 0x02, 0x44, 0x22, 0x3D,  // band 3, stage 0
        0x02, 0x55, 0x2B, 0x02, 0x02, 0x66, 0x33, 0x47, 0x02, 0x77, 0x3C, 0x0C, 0x03, 0x08, 0x44, 0x51, 0x03, 0x19, 0x4D, 0x16,  // band 3, stage 1
        0x03, 0x2A, 0x55, 0x5B, 0x03, 0x3B, 0x5E, 0x20, 0x03, 0x4C, 0x66, 0x65, 0x03, 0x5D, 0x6F, 0x2A, 0x03, 0x6E, 0x77, 0x6F,  // band 3, stage 2
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x07, 0x68,  // shifts
    };
    uint8_t out[kTablePayloadBytes + 1];
    out[kTablePayloadBytes] = 0xAA;
    ASSERT_EQ(BuildTablePayload(eq, out), 253u);
    EXPECT_EQ(0, std::memcmp(out, want, sizeof want));
    EXPECT_EQ(out[kTablePayloadBytes], 0xAA);
}

}  // namespace
}  // namespace nym::eq
