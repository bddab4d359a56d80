// The response function that the maths and the EQ graph share.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/eq/response.h"
#include "engine/eq/speaker_eq.h"

namespace nym::eq {
namespace {

TEST(EqResponse, MatchesClosedFormsOfSimpleFilters) {
    const double fs = 48000.0;
    const double r = 0.9;
    const double theta = 0.3;
    for (double f : {0.0, 100.0, 1000.0, 6000.0, 12000.0, 23999.0, 24000.0}) {
        const double w = 2.0 * std::numbers::pi * f / fs;
        // Two-tap average: |cos(w/2)|.
        EXPECT_NEAR(Evaluate({0.5, 0.5, 0.0, 0.0, 0.0}, f, fs).magnitude, std::fabs(std::cos(w / 2.0)), 1e-12);
        // One pole at 0.5: 1 / |1 - 0.5 e^-jw|.
        EXPECT_NEAR(Evaluate({1.0, 0.0, 0.0, -0.5, 0.0}, f, fs).magnitude,
                    1.0 / std::sqrt(1.25 - std::cos(w)), 1e-12);
        // Pole pair r e^(+-j theta) over a zero pair at -1: |1 + e^-jw|^2 / |(1 - r e^j(theta-w))(1 - r e^-j(theta+w))|.
        const double num = 2.0 + 2.0 * std::cos(w);
        const double den = std::sqrt((1.0 - 2.0 * r * std::cos(theta - w) + r * r) *
                                     (1.0 - 2.0 * r * std::cos(theta + w) + r * r));
        EXPECT_NEAR(Evaluate({1.0, 2.0, 1.0, -2.0 * r * std::cos(theta), r * r}, f, fs).magnitude, num / den,
                    1e-9 * (1.0 + num / den));
    }
    const Response flat = Evaluate({2.0, 0.0, 0.0, 0.0, 0.0}, 1000.0, fs);
    EXPECT_NEAR(flat.db, 20.0 * std::log10(2.0), 1e-12);
    const Response zero = Evaluate({0.0, 0.0, 0.0, 0.0, 0.0}, 1000.0, fs);
    EXPECT_EQ(zero.magnitude, 0.0);
    EXPECT_EQ(zero.db, kFloorDb);
}

SpeakerEq FourBands() {
    SpeakerEq eq;
    eq.SetLevel(0, 6.0);
    eq.SetLevel(1, -4.5);
    eq.SetFilterType(2, kNotch);
    eq.SetLevel(2, -9.0);
    eq.SetCFreq(3, 18000.0);
    eq.SetLevel(3, 3.0);
    return eq;
}

TEST(EqResponse, AChainIsTheProductOfItsFourBandsAtOneStage) {
    SpeakerEq eq = FourBands();
    for (unsigned s = 0; s < kStages; ++s) {
        for (double f : {20.0, 100.0, 500.0, 2000.0, 10000.0, 18000.0}) {
            double sum = 0.0;
            for (unsigned b = 0; b < kBands; ++b) sum += SectionResponse(eq.Section(b, s), f).db;
            EXPECT_NEAR(ChainResponse(eq, s, f).db, sum, 1e-9) << s << " " << f;
        }
    }
    // The stages differ where the rate matters: the high shelf near Nyquist.
    EXPECT_GT(std::fabs(ChainResponse(eq, 0, 18000.0).db - ChainResponse(eq, 2, 18000.0).db), 0.01);
    // Band 2's notch at its centre, on the 96 kHz stage, the others nearly flat there.
    EXPECT_NEAR(ChainResponse(eq, 2, 2000.0).db, -9.0, 0.5);
    const Response none = ChainResponse(eq, 3, 1000.0);
    EXPECT_EQ(none.magnitude, 1.0);
    EXPECT_EQ(none.db, 0.0);
}

TEST(EqResponse, ACurveHoldsTheChainAtEachFrequency) {
    SpeakerEq eq = FourBands();
    double freqs[300];
    for (int i = 0; i < 300; ++i) {
        freqs[i] = std::pow(10.0, std::log10(20.0) + i * (std::log10(20000.0) - std::log10(20.0)) / 299.0);
    }
    double db[301];
    db[300] = 123.0;
    ChainCurve(eq, 2, freqs, db, 300);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(db[i], ChainResponse(eq, 2, freqs[i]).db) << i;
    EXPECT_EQ(db[300], 123.0);
}

}  // namespace
}  // namespace nym::eq
