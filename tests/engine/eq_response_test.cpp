// The response function that the maths and the EQ graph share.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>
#include <string>
#include <vector>

#include "engine/eq/response.h"
#include "engine/eq/speaker_eq.h"

// Every allocation of this program is counted, so that a test can show that
// a call makes none.
namespace {
// The counter only needs an exact total, not ordering with other memory, so relaxed increments are
// enough.
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for failure and throw; asking for one byte
    // avoids that.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// Array new goes through the counting operator new, so array allocations count too.
void* operator new[](std::size_t size) { return ::operator new(size); }
// Every delete frees with free to match the malloc above; the sized forms ignore the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace nym::eq {
namespace {

// Evaluate takes {b0, b1, b2, a1, a2} with the denominator 1 + a1 z^-1 + a2 z^-2, as the one-pole
// row's a1 = -0.5 shows. The frequencies include 0 Hz and the 24000 Hz Nyquist, where the cosines
// reach +1 and -1.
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
        // The tolerance scales with the expected value, since near w = theta the resonance rises
        // far above 1.
        EXPECT_NEAR(Evaluate({1.0, 2.0, 1.0, -2.0 * r * std::cos(theta), r * r}, f, fs).magnitude, num / den,
                    1e-9 * (1.0 + num / den));
    }
    const Response flat = Evaluate({2.0, 0.0, 0.0, 0.0, 0.0}, 1000.0, fs);
    EXPECT_NEAR(flat.db, 20.0 * std::log10(2.0), 1e-12);
    // An all-zero section has magnitude 0, whose log would be minus infinity; the dB reads
    // kFloorDb instead.
    const Response zero = Evaluate({0.0, 0.0, 0.0, 0.0, 0.0}, 1000.0, fs);
    EXPECT_EQ(zero.magnitude, 0.0);
    EXPECT_EQ(zero.db, kFloorDb);
}

// Four bands with non-zero levels, band 2 turned into a notch and band 3 moved to 18 kHz; the
// setters' results are not checked.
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

// Adding each band's SectionResponse in dB must give ChainResponse, which means the chain
// multiplies the band magnitudes.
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
    // For stage index 3 the chain reads exactly unity, magnitude 1 and 0 dB.
    const Response none = ChainResponse(eq, 3, 1000.0);
    EXPECT_EQ(none.magnitude, 1.0);
    EXPECT_EQ(none.db, 0.0);
}

TEST(EqResponse, ACurveHoldsTheChainAtEachFrequency) {
    SpeakerEq eq = FourBands();
    // 300 frequencies, log-spaced from 20 Hz to 20 kHz.
    double freqs[300];
    for (int i = 0; i < 300; ++i) {
        freqs[i] = std::pow(10.0, std::log10(20.0) + i * (std::log10(20000.0) - std::log10(20.0)) / 299.0);
    }
    double db[301];
    // db[300] is a sentinel: ChainCurve must write exactly the 300 entries it is given.
    db[300] = 123.0;
    ChainCurve(eq, 2, freqs, db, 300);
    // Exact equality, so each curve point must be computed the same way ChainResponse computes it.
    for (int i = 0; i < 300; ++i) EXPECT_EQ(db[i], ChainResponse(eq, 2, freqs[i]).db) << i;
    EXPECT_EQ(db[300], 123.0);
}

// Copies each band's coefficients at one stage, in band order, for the plain-coefficient form of
// ChainCurve.
std::vector<Coefficients> StageOf(SpeakerEq& eq, unsigned stage) {
    std::vector<Coefficients> chain;
    for (unsigned b = 0; b < kBands; ++b) chain.push_back(eq.Section(b, stage).Read());
    return chain;
}

TEST(EqResponse, ACoefficientChainCurveIsTheSumOfItsSectionsInDb) {
    SpeakerEq four = FourBands();
    SpeakerEq four48 = FourBands();
    four48.SetRate(1);  // stages at 32, 44.1 and 48 kHz
    SpeakerEq steep;
    steep.SetFilterType(0, kHighPass);
    steep.SetCFreq(0, 80.0);
    steep.SetFilterType(1, kNotch);
    steep.SetCFreq(1, 1000.0);
    steep.SetWidth(1, 0.05);
    steep.SetLevel(1, -30.0);
    steep.SetFilterType(3, kLowPass);
    steep.SetCFreq(3, 15000.0);
    struct Case {
        std::string name;
        std::vector<Coefficients> chain;
        double rate;
        std::vector<double> hz;
    };
    const std::vector<double> audio{0.0, 20.0, 63.0, 100.0, 999.0, 1000.0, 1001.0, 2000.0, 10000.0, 18000.0, 20000.0};
    // The cases are an empty chain (0 dB), one resonant section, a gain of 0.5 at 0 Hz and
    // Nyquist, real designs at 96 kHz and at 48 kHz up to Nyquist, and a steep chain with a deep
    // notch.
    const std::vector<Case> cases{
        {"no section", {}, 96000.0, audio},
        {"one section", {Coefficients{1.0, 2.0, 1.0, -2.0 * 0.9 * std::cos(0.3), 0.81}}, 48000.0, audio},
        {"unity and a gain", {kUnity, Coefficients{0.5, 0.0, 0.0, 0.0, 0.0}}, 48000.0, {0.0, 24000.0}},
        {"four bands, 96 kHz stage", StageOf(four, 2), StageRate(0, 2), audio},
        {"four bands, 48 kHz stage, to Nyquist", StageOf(four48, 2), StageRate(1, 2),
         {20.0, 18000.0, 23999.0, 24000.0}},
        {"high pass, deep notch, low pass", StageOf(steep, 2), 96000.0, audio},
    };
    double furthest = 0.0;
    for (const Case& c : cases) {
        std::vector<double> db(c.hz.size() + 1, 123.0);
        // The counter is read just before and after the call, so only allocations inside
        // ChainCurve count; the vectors already exist.
        const long before = allocations.load();
        ChainCurve(c.chain.data(), c.chain.size(), c.rate, c.hz.data(), db.data(), c.hz.size());
        EXPECT_EQ(allocations.load(), before) << c.name << ": the curve allocated";
        for (std::size_t i = 0; i < c.hz.size(); ++i) {
            double sum = 0.0;
            for (const Coefficients& k : c.chain) sum += Evaluate(k, c.hz[i], c.rate).db;
            EXPECT_NEAR(db[i], sum, 1e-9) << c.name << " at " << c.hz[i] << " Hz";
            furthest = std::max(furthest, std::fabs(sum));
        }
        EXPECT_EQ(db.back(), 123.0) << c.name << ": written past the end";
    }
    // The cases reach far from 0 dB, where a wrong product would show.
    EXPECT_GT(furthest, 20.0);
}

// A zero section makes the product zero, so the result is kFloorDb exactly, not the floor plus the
// first section's 6 dB.
TEST(EqResponse, ACoefficientChainWithAZeroSectionReadsTheFloor) {
    const Coefficients chain[]{Coefficients{2.0, 0.0, 0.0, 0.0, 0.0}, Coefficients{0.0, 0.0, 0.0, 0.0, 0.0}};
    const double hz = 1000.0;
    double db = 0.0;
    ChainCurve(chain, 2, 48000.0, &hz, &db, 1);
    EXPECT_EQ(db, kFloorDb);
}

}  // namespace
}  // namespace nym::eq
