// The EQ graph's pure rules: the axis mappings and their inverses, the
// frequency box's 1/80-decade scale, and the clamps applied when a band is sent.
#include <gtest/gtest.h>

#include <cmath>

#include "tabs/eq_band_values.h"
#include "model/speaker_names.h"
#include "tabs/graph_axis.h"

namespace nym {
namespace {

using toolkit::AxisScale;

const AxisScale kHz{20.0, 20000.0, true};
const AxisScale kDb{-24.0, 24.0, false};
const QRectF kPlot(10.0, 20.0, 300.0, 120.0);

TEST(EqGraphMapping, GridValuesAndEdgesLandOnTheirPixelsAndBack) {
    struct Case {
        double hz;
        double x;
    };
    // log10(20000/20) = 3 decades over 300 pixels: 100 pixels a decade.
    const double d20 = std::log10(100.0 / 20.0) * 100.0;
    for (const Case& c : {Case{20.0, 10.0}, Case{100.0, 10.0 + d20}, Case{1000.0, 110.0 + d20},
                          Case{10000.0, 210.0 + d20}, Case{20000.0, 310.0}}) {
        EXPECT_NEAR(toolkit::XToPixel(kHz, kPlot, c.hz), c.x, 1e-9) << c.hz;
        EXPECT_NEAR(toolkit::PixelToX(kHz, kPlot, c.x), c.hz, c.hz * 1e-12) << c.hz;
    }
    struct YCase {
        double db;
        double y;
    };
    // y grows downwards: +24 dB at the top edge, -24 dB at the bottom.
    for (const YCase& c : {YCase{24.0, 20.0}, YCase{12.0, 50.0}, YCase{0.0, 80.0}, YCase{-12.0, 110.0}, YCase{-24.0, 140.0}}) {
        EXPECT_NEAR(toolkit::YToPixel(kDb, kPlot, c.db), c.y, 1e-9) << c.db;
        EXPECT_NEAR(toolkit::PixelToY(kDb, kPlot, c.y), c.db, 1e-9) << c.db;
    }
}

TEST(EqGraphMapping, ClampingHoldsPixelsAndValuesInsideThePlot) {
    EXPECT_DOUBLE_EQ(toolkit::XToPixel(kHz, kPlot, 5.0, true), 10.0);
    EXPECT_DOUBLE_EQ(toolkit::XToPixel(kHz, kPlot, 48000.0, true), 310.0);
    EXPECT_LT(toolkit::XToPixel(kHz, kPlot, 5.0), 10.0);  // unclamped runs past the edge
    EXPECT_DOUBLE_EQ(toolkit::YToPixel(kDb, kPlot, 40.0, true), 20.0);
    EXPECT_DOUBLE_EQ(toolkit::YToPixel(kDb, kPlot, -40.0, true), 140.0);
    EXPECT_NEAR(toolkit::PixelToX(kHz, kPlot, -50.0, true), 20.0, 1e-9);
    EXPECT_NEAR(toolkit::PixelToX(kHz, kPlot, 900.0, true), 20000.0, 1e-6);
    EXPECT_NEAR(toolkit::PixelToY(kDb, kPlot, 0.0, true), 24.0, 1e-9);
    EXPECT_NEAR(toolkit::PixelToY(kDb, kPlot, 500.0, true), -24.0, 1e-9);
}

TEST(EqGraphMapping, FrequencyBoxRunsOnEightiethsOfADecadeFrom25To19953Hz) {
    EXPECT_NEAR(eq_tab::FrequencyForNormalized(0.0), 25.119, 1e-3);
    EXPECT_NEAR(eq_tab::FrequencyForNormalized(1.0), 19952.62, 1e-2);
    // 1 kHz is step 128 of 232; each step is 10^(1/80).
    EXPECT_NEAR(eq_tab::FrequencyForNormalized(128.0 / 232.0), 1000.0, 1e-9);
    EXPECT_NEAR(eq_tab::FrequencyForNormalized(129.0 / 232.0) / 1000.0, std::pow(10.0, 0.0125), 1e-12);
    EXPECT_NEAR(eq_tab::NormalizedForFrequency(1000.0), 128.0 / 232.0, 1e-12);
    // The reverse mapping clamps the frequency and the position.
    EXPECT_DOUBLE_EQ(eq_tab::NormalizedForFrequency(10.0), eq_tab::NormalizedForFrequency(25.0));
    EXPECT_DOUBLE_EQ(eq_tab::NormalizedForFrequency(25.0), 0.0);
    EXPECT_DOUBLE_EQ(eq_tab::NormalizedForFrequency(30000.0), 1.0);
    for (double f : {25.2, 63.0, 440.0, 1234.0, 19000.0})
        EXPECT_NEAR(eq_tab::FrequencyForNormalized(eq_tab::NormalizedForFrequency(f)), f, f * 1e-12) << f;
}

TEST(EqGraphMapping, BandsAreClampedAsTheyAreSent) {
    using eq_tab::Band;
    struct Case {
        Band band;
        double width;
        uint16_t slope;
        double frequency;
        double gain;
    };
    const Case cases[] = {
        {Band{eq_tab::kParametric, 1.5, 3.0, 20000}, 1.5, 3, 20000.0, 3.0},
        {Band{eq_tab::kParametric, 5.0, -20.0, 10}, 4.0, 5, 25.0, -12.0},
        {Band{eq_tab::kLowShelf, 2.0, 13.0, 100}, 2.0, 3, 100.0, 12.0},
        {Band{eq_tab::kHighShelf, 12.9, 0.0, 30000}, 4.0, 12, 20000.0, 0.0},
        {Band{eq_tab::kNotch, 9.7, 1.0, 1000}, 4.0, 9, 1000.0, 1.0},
    };
    for (const Case& c : cases) {
        const eq_tab::SentBand s = eq_tab::ClampForSending(c.band);
        EXPECT_EQ(s.type, c.band.type);
        EXPECT_DOUBLE_EQ(s.width, c.width) << c.band.width;
        EXPECT_EQ(s.slope, c.slope) << c.band.width;
        EXPECT_DOUBLE_EQ(s.frequency, c.frequency) << c.band.frequency;
        EXPECT_DOUBLE_EQ(s.gain, c.gain) << c.band.gain;
    }
}

TEST(EqGraphMapping, ResetDefaultsAndSubwooferModels) {
    const auto d = eq_tab::DefaultBands();
    EXPECT_EQ(d[0], (eq_tab::Band{eq_tab::kLowShelf, 9.0, 0.0, 100}));
    EXPECT_EQ(d[1], (eq_tab::Band{eq_tab::kParametric, 9.0, 0.0, 500}));
    EXPECT_EQ(d[2], (eq_tab::Band{eq_tab::kParametric, 1.0, 0.0, 2000}));
    EXPECT_EQ(d[3], (eq_tab::Band{eq_tab::kHighShelf, 1.0, 0.0, 10000}));
    int subs = 0;
    for (int model = 0; model <= 63; ++model) subs += IsSubwooferModel(model);
    EXPECT_EQ(subs, 9);
    EXPECT_TRUE(IsSubwooferModel(32));
    EXPECT_FALSE(IsSubwooferModel(20));
}

}  // namespace
}  // namespace nym
