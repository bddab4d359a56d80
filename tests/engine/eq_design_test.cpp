// The band designs judged by what they do: responses evaluated from the
// coefficients, pole positions, and finiteness over the application's range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>

#include "engine/eq/biquad_section.h"
#include "engine/eq/designs.h"
#include "engine/eq/response.h"
#include "engine/eq/speaker_eq.h"

namespace nym::eq {
namespace {

constexpr double kRates[] = {32000.0, 44100.0, 48000.0, 64000.0, 88200.0, 96000.0};

struct Settings {
    uint32_t type;
    double sampleRate;
    double frequency;
    double width;
    int16_t slope;
    double level;
};

BiquadSection Make(const Settings& s) {
    BiquadSection sec;
    EXPECT_TRUE(sec.SetSampleRate(s.sampleRate));
    EXPECT_TRUE(sec.SetType(s.type));
    EXPECT_TRUE(sec.SetFrequency(s.frequency));
    EXPECT_TRUE(sec.SetWidth(s.width));
    EXPECT_TRUE(sec.SetSlope(s.slope));
    EXPECT_TRUE(sec.SetLevel(s.level));
    return sec;
}

double Db(BiquadSection& sec, double frequency) { return SectionResponse(sec, frequency).db; }

bool Finite(const Coefficients& c) {
    return std::isfinite(c.b0) && std::isfinite(c.b1) && std::isfinite(c.b2) &&
           std::isfinite(c.a1) && std::isfinite(c.a2);
}

// Largest pole radius, from the roots of z^2 + a1 z + a2.
double PoleRadius(const Coefficients& c) {
    const double disc = c.a1 * c.a1 - 4.0 * c.a2;
    if (disc < 0.0) return std::sqrt(c.a2);
    const double r = std::sqrt(disc);
    return std::max(std::fabs(-c.a1 + r), std::fabs(-c.a1 - r)) / 2.0;
}

bool IsUnity(const Coefficients& c) {
    return c.b0 == 1.0 && c.b1 == 0.0 && c.b2 == 0.0 && c.a1 == 0.0 && c.a2 == 0.0;
}

TEST(EqDesign, OffZeroDbBypassAndOutOfRangeAreExactUnity) {
    struct Case {
        const char* what;
        Settings s;
        bool bypass;
    };
    const Case cases[] = {
        {"band off at +12 dB", {kBandOff, 96000, 1000, 1.0, 9, 12.0}, false},
        {"parametric 0 dB", {kParametric, 48000, 1000, 1.0, 9, 0.0}, false},
        {"notch 0 dB", {kNotch, 48000, 1000, 1.0, 9, 0.0}, false},
        {"low shelf 0 dB", {kLowShelf, 64000, 100, 1.0, 9, 0.0}, false},
        {"high shelf 0 dB", {kHighShelf, 32000, 10000, 1.0, 9, 0.0}, false},
        {"bypassed parametric +12 dB", {kParametric, 96000, 1000, 1.0, 9, 12.0}, true},
        {"bypassed high-pass", {kHighPass, 96000, 1000, 0.7, 9, 0.0}, true},
        {"low-pass above 0.45 fs", {kLowPass, 32000, 14500, 0.7, 9, 0.0}, false},
        {"notch above 0.9 pi", {kNotch, 32000, 15000, 1.0, 9, -20.0}, false},
    };
    for (const Case& c : cases) {
        BiquadSection sec = Make(c.s);
        sec.bypass = c.bypass ? 1 : 0;
        EXPECT_TRUE(IsUnity(sec.Read())) << c.what;
        EXPECT_TRUE(sec.DesignOk()) << c.what;
    }
}

TEST(EqDesign, ParametricHasItsGainAtTheCentreAndHalfItAtTheBandEdge) {
    for (double fs : kRates) {
        for (double f : {100.0, 1000.0, 5000.0, 12000.0}) {
            for (double g : {-12.0, -3.0, 0.5, 6.0, 12.0}) {
                for (double w : {0.1, 1.0, 4.0}) {
                    if (f > fs / 2.0) continue;
                    BiquadSection sec = Make({kParametric, fs, f, w, 9, g});
                    SCOPED_TRACE(::testing::Message() << fs << " Hz, " << f << " Hz, " << g
                                                      << " dB, " << w << " oct");
                    EXPECT_NEAR(Db(sec, f), g, 1e-6);
                    EXPECT_NEAR(Db(sec, 0.0), 0.0, 1e-9);
                    // The band edges sit at the geometric-mean gain; the lower
                    // one is exact whenever the upper fits below Nyquist.
                    if (f * std::pow(2.0, w / 2.0) < fs / 2.0) {
                        EXPECT_NEAR(Db(sec, f * std::pow(2.0, -w / 2.0)), g / 2.0, 1e-6);
                    }
                }
            }
        }
    }
}

TEST(EqDesign, NotchHasItsLevelAtTheCentre) {
    for (double fs : kRates) {
        for (double f : {50.0, 1000.0, 8000.0}) {
            for (double g : {-40.0, -12.0, -3.0, 3.0, 12.0}) {
                BiquadSection sec = Make({kNotch, fs, f, 1.0, 9, g});
                EXPECT_NEAR(Db(sec, f), g, 1e-6) << fs << " Hz, " << f << " Hz, " << g << " dB";
                EXPECT_NEAR(Db(sec, 0.0), 0.0, 1e-9);
            }
        }
    }
}

TEST(EqDesign, TrueNotchBelowMinus140DbHasItsZeroOnTheUnitCircle) {
    BiquadSection sec = Make({kNotch, 96000, 1000, 1.0, 9, -150.0});
    const Coefficients c = sec.Read();
    const double w0 = 1000.0 * sec.omegaScale;
    // b0 = b2 puts the zero pair on |z| = 1, b1 = -2 cos(w0) b0 at angle w0.
    EXPECT_EQ(c.b0, c.b2);
    EXPECT_EQ(c.b1, c.a1);
    EXPECT_NEAR(-c.b1 / (2.0 * c.b0), std::cos(w0), 1e-15);
    EXPECT_LT(Db(sec, 1000.0), -140.0);
    EXPECT_GE(Db(sec, 1000.0), kFloorDb);
    EXPECT_NEAR(Db(sec, 20.0), 0.0, 0.01);
    EXPECT_NEAR(Db(sec, 20000.0), 0.0, 0.1);
    EXPECT_LT(PoleRadius(c), 1.0);
}

TEST(EqDesign, ShelvesReachTheirPlateausWithTheMidpointAtTheFrequency) {
    for (double fs : kRates) {
        for (double f : {100.0, 1000.0, 3000.0}) {
            for (double g : {-12.0, -1.0, 6.0, 12.0}) {
                for (int16_t s : {3, 9, 12}) {
                    SCOPED_TRACE(::testing::Message()
                                 << fs << " Hz, " << f << " Hz, " << g << " dB, slope " << s);
                    BiquadSection low = Make({kLowShelf, fs, f, 1.0, s, g});
                    BiquadSection high = Make({kHighShelf, fs, f, 1.0, s, g});
                    EXPECT_NEAR(Db(low, 0.0), g, 1e-9);
                    EXPECT_NEAR(Db(low, fs / 2.0), 0.0, 1e-9);
                    EXPECT_NEAR(Db(low, f), g / 2.0, 1e-6);
                    EXPECT_NEAR(Db(high, 0.0), 0.0, 1e-9);
                    EXPECT_NEAR(Db(high, fs / 2.0), g, 1e-9);
                    EXPECT_NEAR(Db(high, f), g / 2.0, 1e-6);
                }
            }
        }
    }
}

TEST(EqDesign, ShelfNearNyquistKeepsTheLowShelfGainThroughItsMakeUp) {
    // Each transition passes half the sample rate, so the shelf is pulled
    // below it with a reduced gain G'.
    const Settings cases[] = {
        {kLowShelf, 32000, 5000, 1.0, 3, -12.0},
        {kLowShelf, 32000, 10000, 1.0, 6, 12.0},
        {kLowShelf, 48000, 16000, 1.0, 3, 6.0},
        {kLowShelf, 96000, 20000, 1.0, 3, 12.0},
    };
    for (const Settings& s : cases) {
        SCOPED_TRACE(::testing::Message() << s.sampleRate << " Hz, " << s.frequency << " Hz");
        BiquadSection low = Make(s);
        Settings hs = s;
        hs.type = kHighShelf;
        BiquadSection high = Make(hs);
        const double nyquist = s.sampleRate / 2.0;
        // Low shelf: the full gain below, the make-up m = G - G' at Nyquist.
        EXPECT_NEAR(Db(low, 0.0), s.level, 1e-9);
        // High shelf: G' at Nyquist, between 0 and G.
        const double reduced = Db(high, nyquist);
        EXPECT_GT(reduced * s.level, 0.0);
        EXPECT_LT(std::fabs(reduced), std::fabs(s.level));
        EXPECT_NEAR(Db(low, nyquist) + reduced, s.level, 1e-9);
        EXPECT_NEAR(Db(high, 0.0), 0.0, 1e-9);
    }
}

TEST(EqDesign, LowAndHighPassAreSecondOrderWithTheirDamping) {
    for (double fs : kRates) {
        for (double f : {100.0, 1000.0, 5000.0}) {
            for (double w : {0.1, 0.7071, 1.0, 2.0, 4.0}) {
                BiquadSection lp = Make({kLowPass, fs, f, w, 9, 0.0});
                BiquadSection hp = Make({kHighPass, fs, f, w, 9, 0.0});
                // The bilinear transform maps f to the analog frequency
                // x = tan(pi f / fs) / tan(pi fc / fs) of 1 / (s^2 + W s + 1)
                // (times s^2 for the high-pass): the corner gain is 1 / W.
                for (double ft : {f / 10.0, f / 2.0, f, 2.0 * f, 10.0 * f}) {
                    if (ft >= 0.45 * fs) continue;
                    SCOPED_TRACE(::testing::Message() << fs << " Hz, " << f << " Hz, damping " << w
                                                      << ", at " << ft << " Hz");
                    const double x = std::tan(std::numbers::pi * ft / fs) / std::tan(std::numbers::pi * f / fs);
                    const double lowPass = 1.0 / std::hypot(1.0 - x * x, w * x);
                    EXPECT_NEAR(SectionResponse(lp, ft).magnitude / lowPass, 1.0, 1e-5);
                    EXPECT_NEAR(SectionResponse(hp, ft).magnitude / (x * x * lowPass), 1.0, 1e-5);
                }
                EXPECT_NEAR(Db(lp, 0.0), 0.0, 1e-5);
                EXPECT_NEAR(Db(hp, fs / 2.0), 0.0, 1e-5);
                EXPECT_LT(Db(lp, fs / 2.0), -150.0);
                EXPECT_LT(Db(hp, 0.0), -150.0);
            }
        }
    }
}

// Sets one band through the band setters at both rate families, over a grid
// of the application's ranges, and checks every stage's design: it is the
// formula's own (no unity replacement), finite, with its poles inside the
// unit circle.
template <typename Apply>
void SweepBand(std::initializer_list<uint32_t> types, Apply apply) {
    double freqs[35];
    int nf = 0;
    for (int i = 0; i <= 30; ++i) freqs[nf++] = 25.0 * std::pow(800.0, i / 30.0);
    for (double f : {8000.0, 11025.0, 12000.0, 16000.0}) freqs[nf++] = f;
    int checked = 0;
    for (uint16_t code : {uint16_t{0}, uint16_t{1}}) {
        SpeakerEq eq;
        eq.SetRate(code);
        for (uint32_t type : types) {
            eq.SetFilterType(0, type);
            for (int i = 0; i < nf; ++i) {
                eq.SetCFreq(0, freqs[i]);
                apply(eq, [&](const char* what) {
                    for (unsigned s = 0; s < kStages; ++s) {
                        BiquadSection& sec = eq.Section(0, s);
                        const Coefficients c = sec.Read();
                        // A high-pass exactly at Nyquist has its poles on the
                        // circle; it must still come out sound (unity).
                        const bool atNyquist = sec.type == kHighPass &&
                                               sec.frequency == sec.sampleRate / 2.0;
                        const bool ok = (sec.DesignOk() || atNyquist) && Finite(c) &&
                                        PoleRadius(c) < 1.0;
                        if (!ok) {
                            ADD_FAILURE() << "type " << type << " at " << sec.sampleRate << " Hz, "
                                          << sec.frequency << " Hz, " << what << ": "
                                          << c.b0 << " " << c.b1 << " " << c.b2 << " " << c.a1
                                          << " " << c.a2;
                            return;
                        }
                        ++checked;
                    }
                });
            }
        }
    }
    EXPECT_GT(checked, 0);
}

std::string Describe(double w, int s, double g) {
    return "width " + std::to_string(w) + ", slope " + std::to_string(s) + ", level " +
           std::to_string(g);
}

TEST(EqDesign, ParametricAndNotchAreStableAndFiniteOverTheRange) {
    SweepBand({kParametric, kNotch}, [](SpeakerEq& eq, auto check) {
        for (double w : {0.1, 0.25, 0.5, 1.0, 1.5, 2.0, 3.0, 4.0}) {
            eq.SetWidth(0, w);
            for (double g = -12.0; g <= 12.0; g += 1.5) {
                eq.SetLevel(0, g);
                check(Describe(w, 9, g).c_str());
            }
        }
    });
}

TEST(EqDesign, ShelvesAreStableAndFiniteOverTheRange) {
    SweepBand({kLowShelf, kHighShelf}, [](SpeakerEq& eq, auto check) {
        for (uint16_t s = 3; s <= 12; ++s) {
            eq.SetSlope(0, s);
            for (double g = -12.0; g <= 12.0; g += 1.5) {
                eq.SetLevel(0, g);
                check(Describe(1.0, s, g).c_str());
            }
        }
    });
}

TEST(EqDesign, LowAndHighPassAreStableAndFiniteOverTheRange) {
    SweepBand({kLowPass, kHighPass}, [](SpeakerEq& eq, auto check) {
        for (double w : {0.1, 0.2, 0.3, 0.5, 0.7071, 1.0, 1.5, 2.0, 3.0, 4.0}) {
            eq.SetWidth(0, w);
            check(Describe(w, 9, 0.0).c_str());
        }
    });
}

// The parametric design divided 0 by 0 when the upper band edge, f 2^(W/2),
// landed exactly on half the stage's rate.
TEST(EqDesign, ParametricWithItsUpperEdgeOnNyquistTakesTheLimit) {
    struct Case {
        double frequency;
        double width;
        unsigned stage;  // of the 64/88.2/96 kHz family
    };
    const Case cases[] = {{12000, 4.0, 2}, {11025, 4.0, 1}, {8000, 4.0, 0}, {16000, 2.0, 0}};
    for (const Case& k : cases) {
        for (double g : {-12.0, -6.0, 0.5, 6.0, 12.0}) {
            SCOPED_TRACE(::testing::Message() << k.frequency << " Hz, " << k.width << " oct, " << g);
            SpeakerEq eq;
            eq.SetFilterType(1, kParametric);
            eq.SetCFreq(1, k.frequency);
            eq.SetWidth(1, k.width);
            eq.SetLevel(1, g);
            BiquadSection& sec = eq.Section(1, k.stage);
            ASSERT_EQ(sec.frequency * std::pow(2.0, k.width / 2.0), sec.sampleRate / 2.0);
            const Coefficients c = sec.Read();
            ASSERT_TRUE(sec.DesignOk());
            ASSERT_TRUE(Finite(c));
            EXPECT_LT(PoleRadius(c), 1.0);
            EXPECT_NEAR(Db(sec, k.frequency), g, 1e-6);
            // Continuous with the design just off the point, on both sides.
            for (double d : {-1e-6, 1e-6}) {
                const Coefficients n =
                    DesignParametric(k.frequency * (1.0 + d), sec.sampleRate, k.width, g);
                EXPECT_NEAR(c.b0, n.b0, 1e-5);
                EXPECT_NEAR(c.b1, n.b1, 1e-5);
                EXPECT_NEAR(c.b2, n.b2, 1e-5);
                EXPECT_NEAR(c.a1, n.a1, 1e-5);
                EXPECT_NEAR(c.a2, n.a2, 1e-5);
            }
        }
    }
}

// Levels that round to a linear gain of exactly 1 made the parametric gains
// differences 0 / 0; the design's limit is the 0 dB unity, which is sent.
TEST(EqDesign, LevelsWithinRoundingOfZeroDbAreFlat) {
    for (uint32_t type : {kParametric, kNotch, kLowShelf, kHighShelf}) {
        for (double g : {1e-15, -1e-15, 1e-300, 3e-15}) {
            BiquadSection sec = Make({type, 96000, 1000, 1.0, 9, g});
            const Coefficients c = sec.Read();
            EXPECT_TRUE(sec.DesignOk()) << type << " " << g;
            for (double f : {20.0, 1000.0, 20000.0}) EXPECT_NEAR(Db(sec, f), 0.0, 1e-9);
            EXPECT_LT(PoleRadius(c), 1.0);
        }
    }
    EXPECT_TRUE(IsUnity(Make({kParametric, 96000, 1000, 1.0, 9, 1e-15}).Read()));
}

// Settings whose formula gives NaN or a pole on or outside the unit circle:
// the section becomes unity and reports the failed design.
TEST(EqDesign, DegenerateSettingsGiveUnityAndAFailedDesign) {
    struct Case {
        const char* what;
        Settings s;
    };
    const Case cases[] = {
        {"parametric at 0 Hz", {kParametric, 96000, 0, 1.0, 9, 6.0}},
        {"notch at 0 Hz", {kNotch, 96000, 0, 1.0, 9, -6.0}},
        {"low shelf at 0 Hz", {kLowShelf, 96000, 0, 1.0, 9, 6.0}},
        {"high shelf at 0 Hz", {kHighShelf, 96000, 0, 1.0, 9, 6.0}},
        {"low-pass at 0 Hz", {kLowPass, 96000, 0, 0.7, 9, 0.0}},
        {"high-pass at 0 Hz", {kHighPass, 96000, 0, 0.7, 9, 0.0}},
        {"low shelf of slope 0", {kLowShelf, 96000, 100, 1.0, 0, 6.0}},
        {"high shelf of slope 0", {kHighShelf, 96000, 10000, 1.0, 0, -6.0}},
        {"parametric of width 0", {kParametric, 96000, 1000, 0.0, 9, 6.0}},
        {"notch of width 0", {kNotch, 96000, 1000, 0.0, 9, -6.0}},
        {"low-pass of damping 0", {kLowPass, 96000, 1000, 0.0, 9, 0.0}},
        {"high-pass of damping 0", {kHighPass, 96000, 1000, 0.0, 9, 0.0}},
    };
    for (const Case& k : cases) {
        BiquadSection sec = Make(k.s);
        Coefficients raw{};
        switch (k.s.type) {
            case kParametric: raw = DesignParametric(k.s.frequency, k.s.sampleRate, k.s.width, k.s.level); break;
            case kNotch: raw = DesignNotch(k.s.frequency, sec.omegaScale, k.s.width, k.s.level); break;
            case kLowShelf:
            case kHighShelf:
                raw = DesignShelf(k.s.type == kHighShelf, k.s.frequency, k.s.sampleRate, k.s.slope, k.s.level);
                break;
            default: raw = DesignPass(k.s.type == kHighPass, k.s.frequency, k.s.sampleRate, k.s.width);
        }
        // Poles on the circle may round to either side of it.
        EXPECT_FALSE(Finite(raw) && PoleRadius(raw) < 1.0 - 1e-9)
            << k.what << ": the formula is sound here";
        EXPECT_TRUE(IsUnity(sec.Read())) << k.what;
        EXPECT_FALSE(sec.DesignOk()) << k.what;
    }
}

// A high-pass stored at 20 kHz and then moved to the 32 kHz family had a pole
// radius of 1.45 on the 32 kHz stage (at the default damping 1).
TEST(EqDesign, HighPassLeftAboveNyquistByARateChangeIsNotSent) {
    SpeakerEq eq;
    ASSERT_TRUE(eq.SetFilterType(0, kHighPass));
    ASSERT_TRUE(eq.SetCFreq(0, 20000.0));
    ASSERT_TRUE(eq.BuildFixedTable());
    eq.SetRate(1);
    const Coefficients raw = DesignPass(true, 20000.0, 32000.0, 1.0);
    EXPECT_NEAR(PoleRadius(raw), 1.45, 0.01);
    EXPECT_FALSE(eq.BuildFixedTable());
    EXPECT_TRUE(IsUnity(eq.Section(0, 0).Read()));
    for (unsigned s : {1u, 2u}) {
        BiquadSection& sec = eq.Section(0, s);
        EXPECT_TRUE(sec.DesignOk());
        EXPECT_NEAR(Db(sec, 20000.0), 0.0, 1e-4);
    }
}

}  // namespace
}  // namespace nym::eq
