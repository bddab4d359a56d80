// Sections and bands: the setters' acceptance rules, design on read, rate
// families, the default bands, the pending flags and the band-level bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/eq/biquad_section.h"
#include "engine/eq/speaker_eq.h"

namespace nym::eq {
namespace {

// Quiet NaN and infinity probe the setters: NaN is refused for rate, frequency and width, while an
// infinite level is accepted and stored.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Each case runs on a fresh section, so a refused value can be seen to leave the baseline field
// untouched.
TEST(EqSection, SettersStoreOnlyWhatTheyAcceptAndMarkTheSectionDirty) {
    struct Case {
        const char* what;
        std::function<bool(BiquadSection&)> set;
        std::function<double(const BiquadSection&)> get;
        bool accepted;
        double stored;  // the field afterwards
    };
    // The section runs at 32 kHz with frequency 100, width 1, slope 9, level 3.
    const Case cases[] = {
        {"rate 44100", [](auto& s) { return s.SetSampleRate(44100); }, [](auto& s) { return s.sampleRate; }, true, 44100},
        {"rate 0", [](auto& s) { return s.SetSampleRate(0); }, [](auto& s) { return s.sampleRate; }, false, 32000},
        {"rate -1", [](auto& s) { return s.SetSampleRate(-1); }, [](auto& s) { return s.sampleRate; }, false, 32000},
        {"rate NaN", [](auto& s) { return s.SetSampleRate(kNaN); }, [](auto& s) { return s.sampleRate; }, false, 32000},
        {"type 6", [](auto& s) { return s.SetType(6); }, [](auto& s) { return double(s.type); }, true, 6},
        {"type 7", [](auto& s) { return s.SetType(7); }, [](auto& s) { return double(s.type); }, false, 1},
        {"frequency 0", [](auto& s) { return s.SetFrequency(0); }, [](auto& s) { return s.frequency; }, true, 0},
        {"frequency fs/2", [](auto& s) { return s.SetFrequency(16000); }, [](auto& s) { return s.frequency; }, true, 16000},
        {"frequency above fs/2", [](auto& s) { return s.SetFrequency(16000.001); }, [](auto& s) { return s.frequency; }, false, 100},
        {"frequency -0.001", [](auto& s) { return s.SetFrequency(-0.001); }, [](auto& s) { return s.frequency; }, false, 100},
        {"frequency NaN", [](auto& s) { return s.SetFrequency(kNaN); }, [](auto& s) { return s.frequency; }, false, 100},
        {"width 0", [](auto& s) { return s.SetWidth(0); }, [](auto& s) { return s.width; }, true, 0},
        {"width -1e-9", [](auto& s) { return s.SetWidth(-1e-9); }, [](auto& s) { return s.width; }, false, 1},
        {"width NaN", [](auto& s) { return s.SetWidth(kNaN); }, [](auto& s) { return s.width; }, false, 1},
        {"slope 0", [](auto& s) { return s.SetSlope(0); }, [](auto& s) { return double(s.slope); }, true, 0},
        {"slope -1", [](auto& s) { return s.SetSlope(-1); }, [](auto& s) { return double(s.slope); }, false, 9},
        {"level -200", [](auto& s) { return s.SetLevel(-200); }, [](auto& s) { return s.level; }, true, -200},
        {"level inf", [](auto& s) { return s.SetLevel(kInf); }, [](auto& s) { return s.level; }, true, kInf},
        {"rate code 65535", [](auto& s) { return s.SetRateCode(65535); }, [](auto& s) { return double(s.rateCode); }, true, 65535},
    };
    // Read after the baseline clears dirty, so the flag checked afterwards comes from the case's
    // setter alone.
    for (const Case& c : cases) {
        BiquadSection s;
        // The && chain stops at the first setter that refuses, so the assertion fails if any
        // baseline value is not accepted.
        ASSERT_TRUE(s.SetSampleRate(32000) && s.SetType(1) && s.SetFrequency(100) && s.SetWidth(1) &&
                    s.SetSlope(9) && s.SetLevel(3));
        s.Read();
        ASSERT_EQ(s.dirty, 0);
        EXPECT_EQ(c.set(s), c.accepted) << c.what;
        EXPECT_EQ(c.get(s), c.stored) << c.what;
        // An accepted value sets dirty to 1, a refused one leaves it at 0: 16000 is accepted at 32
        // kHz but 16000.001 is not, type 6 passes while 7 fails.
        EXPECT_EQ(s.dirty, c.accepted ? 1 : 0) << c.what;
    }
    BiquadSection s;
    s.SetSampleRate(48000);
    // Compared exactly, so the scale must be this constant divided by the rate: 6.2831853071796 /
    // 48000.
    EXPECT_EQ(s.omegaScale, 6.2831853071796 / 48000);
}

TEST(EqSection, DesignsOnceOnTheFirstReadAfterAChange) {
    BiquadSection s;
    // A new section starts dirty, so its first Read runs a design.
    EXPECT_EQ(s.dirty, 1);
    ASSERT_TRUE(s.SetSampleRate(96000) && s.SetType(kParametric) && s.SetFrequency(1000) &&
                s.SetWidth(1) && s.SetLevel(6));
    const Coefficients first = s.Read();
    EXPECT_EQ(s.dirty, 0);
    EXPECT_NE(first.b0, 1.0);
    // Read also leaves the coefficients in the section's own fields.
    EXPECT_EQ(s.b0, first.b0);
    EXPECT_EQ(s.a2, first.a2);
    // A field changed behind the setters' back is not seen until a setter runs.
    s.level = -6;
    EXPECT_EQ(s.Read().b0, first.b0);
    ASSERT_TRUE(s.SetLevel(-6));
    EXPECT_NE(s.Read().b0, first.b0);
    EXPECT_EQ(s.dirty, 0);
}

TEST(SpeakerEq, ResetGivesTheDefaultBandsOnThe64kFamilyWithItsRateCode) {
    SpeakerEq eq;
    // Rate code, level, fixed table and pending flags are each moved off their defaults, so Reset
    // has to restore every one of them.
    eq.SetRate(1);
    eq.SetLevel(2, 6);
    eq.BuildFixedTable();
    eq.bandPending[1] = 0;
    eq.Reset();
    const struct {
        uint32_t type;
        double frequency;
    } want[4] = {{kLowShelf, 100}, {kParametric, 500}, {kParametric, 2000}, {kHighShelf, 10000}};
    // Stages 0, 1 and 2 of the 64k family, at rate code 0.
    const double rates[3] = {64000, 88200, 96000};
    for (unsigned b = 0; b < kBands; ++b) {
        for (unsigned s = 0; s < kStages; ++s) {
            const BiquadSection& sec = eq.Section(b, s);
            EXPECT_EQ(sec.sampleRate, rates[s]);
            EXPECT_EQ(sec.type, want[b].type);
            EXPECT_EQ(sec.frequency, want[b].frequency);
            EXPECT_EQ(sec.slope, 9);
            EXPECT_EQ(sec.width, 1.0);
            EXPECT_EQ(sec.level, 0.0);
            EXPECT_EQ(sec.rateCode, 0);
            EXPECT_EQ(sec.dirty, 1);
            // Reset also clears every fixed-point coefficient.
            for (int32_t v : eq.fixedCoefficients[b][s]) EXPECT_EQ(v, 0);
        }
        EXPECT_EQ(eq.bandPending[b], 1);
    }
    for (int32_t shift : eq.stageShift) EXPECT_EQ(shift, 0);
}

TEST(SpeakerEq, RateCodeOneSelectsThe32kFamilyAndAnyOtherThe64k) {
    const struct {
        uint16_t code;
        double rates[3];
    } cases[] = {{1, {32000, 44100, 48000}}, {0, {64000, 88200, 96000}}, {2, {64000, 88200, 96000}},
                 {65535, {64000, 88200, 96000}}};
    for (const auto& c : cases) {
        SpeakerEq eq;
        EXPECT_TRUE(eq.SetRate(c.code));
        for (unsigned b = 0; b < kBands; ++b) {
            for (unsigned s = 0; s < kStages; ++s) {
                EXPECT_EQ(eq.Section(b, s).sampleRate, c.rates[s]) << c.code;
                EXPECT_EQ(eq.Section(b, s).rateCode, c.code);
            }
        }
    }
}

TEST(SpeakerEq, TwentyKilohertzAtRateCodeOneIsRefusedOnlyByThe32kStage) {
    SpeakerEq eq;
    eq.SetRate(1);
    // 20 kHz is above 16 kHz, half of stage 0's 32 kHz, so that stage refuses and keeps 500, while
    // stages 1 and 2, with halves of 22.05 and 24 kHz, accept; one refusal makes the result false.
    EXPECT_FALSE(eq.SetCFreq(1, 20000));
    EXPECT_EQ(eq.Section(1, 0).frequency, 500);
    EXPECT_EQ(eq.Section(1, 1).frequency, 20000);
    EXPECT_EQ(eq.Section(1, 2).frequency, 20000);
    // The getter reads stage 2, so it reports 20000 even though stage 0 disagrees.
    EXPECT_EQ(eq.GetCFreq(1), 20000);
    EXPECT_TRUE(eq.SetCFreq(1, 16000));
    for (unsigned s = 0; s < kStages; ++s) EXPECT_EQ(eq.Section(1, s).frequency, 16000);
}

TEST(SpeakerEq, BandSettersReachAllThreeStagesAndTheGettersReportStageTwo) {
    SpeakerEq eq;
    EXPECT_TRUE(eq.SetFilterType(3, kNotch));
    EXPECT_TRUE(eq.SetCFreq(3, 1234.5));
    EXPECT_TRUE(eq.SetWidth(3, 0.37));
    EXPECT_TRUE(eq.SetSlope(3, 7));
    EXPECT_TRUE(eq.SetLevel(3, -4.25));
    for (unsigned s = 0; s < kStages; ++s) {
        const BiquadSection& sec = eq.Section(3, s);
        EXPECT_EQ(sec.type, kNotch);
        EXPECT_EQ(sec.frequency, 1234.5);
        EXPECT_EQ(sec.width, 0.37);
        EXPECT_EQ(sec.slope, 7);
        EXPECT_EQ(sec.level, -4.25);
    }
    // kNotch is reported as type 2.
    EXPECT_EQ(eq.GetFilterType(3), 2);
    EXPECT_EQ(eq.GetCFreq(3), 1234.5);
    EXPECT_EQ(eq.GetWidth(3), 0.37);
    EXPECT_EQ(eq.GetSlope(3), 7);
    EXPECT_EQ(eq.GetLevel(3), -4.25);
    // Stage 2 alone is reported even where the stages disagree.
    eq.Section(3, 2).level = 9;
    EXPECT_EQ(eq.GetLevel(3), 9);
    // Rejected everywhere: nothing changes, the result is false.
    EXPECT_FALSE(eq.SetFilterType(3, 7));
    EXPECT_FALSE(eq.SetWidth(3, -1));
    EXPECT_EQ(eq.GetFilterType(3), 2);
    EXPECT_EQ(eq.GetWidth(3), 0.37);
    // A slope code above 32767 is negative as the stored signed value.
    EXPECT_FALSE(eq.SetSlope(3, 40000));
    EXPECT_EQ(eq.GetSlope(3), 7);
}

TEST(SpeakerEq, ABandBecomesPendingWhenItsValueDiffersFromStageTwo) {
    struct Case {
        const char* what;
        std::function<void(SpeakerEq&)> set;
        bool pending;
    };
    // Band 1 holds its defaults (parametric, 500 Hz, width 1, slope 9, 0 dB).
    const Case cases[] = {
        {"same type", [](auto& e) { e.SetFilterType(1, kParametric); }, false},
        {"new type", [](auto& e) { e.SetFilterType(1, kNotch); }, true},
        {"same frequency", [](auto& e) { e.SetCFreq(1, 500); }, false},
        {"new frequency", [](auto& e) { e.SetCFreq(1, 501); }, true},
        {"refused frequency that differs", [](auto& e) { e.SetCFreq(1, -5); }, true},
        {"same width", [](auto& e) { e.SetWidth(1, 1.0); }, false},
        {"new width", [](auto& e) { e.SetWidth(1, 1.5); }, true},
        {"same slope", [](auto& e) { e.SetSlope(1, 9); }, false},
        {"new slope", [](auto& e) { e.SetSlope(1, 10); }, true},
        {"same level", [](auto& e) { e.SetLevel(1, 0.0); }, false},
        {"new level", [](auto& e) { e.SetLevel(1, 0.01); }, true},
        {"same rate code", [](auto& e) { e.SetRate(0); }, false},
        {"new rate code", [](auto& e) { e.SetRate(2); }, true},
        {"force", [](auto& e) { e.ForceUpdate(); }, true},
    };
    for (const Case& c : cases) {
        SpeakerEq eq;
        // All pending flags are cleared so only the case's setter can raise band 1.
        for (uint8_t& p : eq.bandPending) p = 0;
        c.set(eq);
        EXPECT_EQ(eq.bandPending[1], c.pending ? 1 : 0) << c.what;
    }
    // Only stage 2 is compared: at rate code 1 the 32 kHz stage kept 500 Hz,
    // yet repeating 20 kHz is no change.
    SpeakerEq eq;
    eq.SetRate(1);
    eq.SetCFreq(1, 20000);
    eq.bandPending[1] = 0;
    eq.SetCFreq(1, 20000);
    EXPECT_EQ(eq.bandPending[1], 0);
    // SetRate(1) changed the rate code from 0, marking every band; only band 1's flag was cleared.
    EXPECT_EQ(eq.bandPending[0], 1);
}

TEST(SpeakerEq, BandsFromFourOnAreRefusedAndWriteNothing) {
    SpeakerEq eq;
    // 4 is the first band out of range, and 65535 is the largest uint16.
    for (uint16_t band : {uint16_t{4}, uint16_t{5}, uint16_t{65535}}) {
        EXPECT_FALSE(eq.SetFilterType(band, 1));
        EXPECT_FALSE(eq.SetCFreq(band, 1000));
        EXPECT_FALSE(eq.SetWidth(band, 1));
        EXPECT_FALSE(eq.SetSlope(band, 9));
        EXPECT_FALSE(eq.SetLevel(band, 3));
        EXPECT_EQ(eq.GetFilterType(band), 0);
        EXPECT_EQ(eq.GetCFreq(band), 0.0);
        EXPECT_EQ(eq.GetWidth(band), 0.0);
        EXPECT_EQ(eq.GetSlope(band), 0);
        EXPECT_EQ(eq.GetLevel(band), 0.0);
        // The 7s are sentinels: they stay unchanged, proving Coeffs writes nothing for a refused
        // band.
        double out[5] = {7, 7, 7, 7, 7};
        eq.Coeffs(band, out);
        for (double v : out) EXPECT_EQ(v, 7.0);
    }
}

TEST(SpeakerEq, CoeffsGiveStageTwoInTheOrderB0B1B2A2A1) {
    SpeakerEq eq;
    double out[5] = {};
    eq.Coeffs(0, out);
    // The default band 0 is a 0 dB low shelf, which designs as exact unity.
    const double unity[5] = {1, 0, 0, 0, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], unity[i]) << i;

    eq.SetLevel(2, 6);
    eq.Coeffs(2, out);
    const BiquadSection& sec = eq.Section(2, 2);
    // Coeffs designs only stage 2 through Read; stage 0 stays dirty.
    EXPECT_EQ(sec.dirty, 0);
    EXPECT_EQ(eq.Section(2, 0).dirty, 1);
    const double want[5] = {sec.b0, sec.b1, sec.b2, sec.a2, sec.a1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], want[i]) << i;
    // a1 and a2 differ here, so a swap in the output order would be caught.
    EXPECT_NE(out[3], out[4]);
}

TEST(SpeakerEq, ZeroDbBandsAreUnityInEveryStage) {
    SpeakerEq eq;
    // The type changes while the level stays 0 dB, so every stage of every band should still read
    // as unity.
    eq.SetFilterType(0, kParametric);
    for (unsigned b = 0; b < kBands; ++b) {
        for (unsigned s = 0; s < kStages; ++s) {
            const Coefficients c = eq.Section(b, s).Read();
            EXPECT_EQ(c.b0, 1.0);
            EXPECT_EQ(c.b1, 0.0);
            EXPECT_EQ(c.b2, 0.0);
            EXPECT_EQ(c.a1, 0.0);
            EXPECT_EQ(c.a2, 0.0);
        }
    }
}

}  // namespace
}  // namespace nym::eq
