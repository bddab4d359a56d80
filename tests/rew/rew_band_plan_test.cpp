// Planning a REW filter file into a speaker's four bands: the bands each
// filter becomes, the largest difference between the file's curve and the
// speaker's (designed by the engine), and what is refused, filter by filter.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rew/band_plan.h"
#include "rew/engine_designer.h"
#include "rew/filter_file.h"
#include "tests/support/temp_dir.h"

namespace nym::rew {
namespace {

Plan PlanText(const std::string& text, uint16_t rateCode = 0) {
    test::TempDir dir;
    dir.Write("eq.txt", text);
    const FilterFile file = ReadFilterFile(dir.File("eq.txt"));
    EXPECT_TRUE(file.errors.empty()) << file.errors.front();
    return PlanImport(file.filters, rateCode);
}

struct Fit {
    const char* name;
    std::string text;
    uint16_t rateCode;
};

// Files whose filters each have a band design: the speaker's curve stays
// within 0.1 dB of the file's over the whole audio band.
TEST(RewBandPlan, FilesThatFitAreMatchedWithinATenthOfADecibel) {
    const Fit fits[] = {
        {"four peaks", "Filter 1: ON PK Fc 63.0 Hz Gain -5.0 dB Q 4.00\n"
                       "Filter 2: ON PK Fc 120 Hz Gain 3.0 dB Q 1.24\n"
                       "Filter 3: ON PK Fc 850 Hz Gain -2.5 dB Q 2.00\n"
                       "Filter 4: ON PK Fc 2400 Hz Gain -6.0 dB Q 0.70\n"
                       "Filter 5: ON None\nFilter 6: OFF PK Fc 50 Hz Gain -20 dB Q 30\n", 0},
        {"peaks at 48 kHz", "Filter 1: ON PK Fc 63.0 Hz Gain -5.0 dB Q 4.00\n"
                            "Filter 2: ON PK Fc 1000 Hz Gain 4.0 dB Q 1.5\n", 1},
        {"pass filters", "Filter 1: ON HP Fc 30.0 Hz\nFilter 2: ON LPQ Fc 12000 Hz Q 0.500\n"
                         "Filter 3: ON HPQ Fc 40 Hz Q 2.0\nFilter 4: ON LP Fc 16000 Hz\n", 0},
        {"shelves", "Filter 1: ON LS Fc 80.0 Hz Gain 3.00 dB Q 0.80\nFilter 2: ON HS Fc 8000 Hz Gain -2.0 dB\n"
                    "Filter 3: ON LSC 10.8 dB Fc 300 Hz Gain 5.0 dB\n", 0},
        {"a gentle shelf", "Filter 1: ON LSC 6 dB Fc 150 Hz Gain 4.0 dB\n", 0},
    };
    for (const Fit& fit : fits) {
        const Plan plan = PlanText(fit.text, fit.rateCode);
        SCOPED_TRACE(fit.name);
        EXPECT_TRUE(plan.refusals.empty()) << Describe(plan.refusals.front());
        EXPECT_LT(plan.largestDifferenceDb, 0.1) << "at " << plan.atHz << " Hz";
    }
}

TEST(RewBandPlan, EachFilterBecomesTheNearestBandDesign) {
    const Plan plan = PlanText(
        "Filter 1: ON PK Fc 63.4 Hz Gain -5.004 dB Q 4.00\n"
        "Filter 2: ON HPQ Fc 30.0 Hz Q 0.500\n"
        "Filter 3: ON LS 6dB Fc 50.0 Hz Gain 7.2 dB\n"
        "Filter 4: ON HSC 12 dB Fc 3000 Hz Gain -6.0 dB\n");
    ASSERT_TRUE(plan.refusals.empty());
    struct Want {
        int type;
        double frequency, gain, width;
        int slope;
        int filter;
    };
    const Want want[] = {
        {kParametric, 63, -5.0, 0.36, 9, 0},  // Q 4: 0.36 octaves between the half-gain points
        {kHighPassBand, 30, 0.0, 2.0, 9, 1},  // damping 1/Q
        {kLowShelfBand, 76, 7.2, 1.0, 5, 2},  // the corner at 50 Hz is 0.6 octave below the centre
        {kHighShelfBand, 3000, -6.0, 1.0, 8, 3},
    };
    for (std::size_t b = 0; b < std::size(want); ++b) {
        const BandSetting& got = plan.bands[b];
        SCOPED_TRACE("band " + std::to_string(b + 1));
        EXPECT_EQ(got.type, want[b].type);
        EXPECT_DOUBLE_EQ(got.frequency, want[b].frequency);
        EXPECT_NEAR(got.gain, want[b].gain, 1e-9);
        EXPECT_NEAR(got.width, want[b].width, 1e-9);
        EXPECT_EQ(got.slope, want[b].slope);
        EXPECT_EQ(got.filter, want[b].filter);
    }
    EXPECT_LT(plan.largestDifferenceDb, 0.5);
}

// The speaker's curve is the engine's: its parametric design keeps the shape
// of a peak close to half the sample rate, where the file's standard design
// is squeezed, and the difference says so.
TEST(RewBandPlan, TheDifferenceIsThatOfTheEnginesDesigns) {
    const std::string high = "Filter 1: ON PK Fc 15000 Hz Gain -6.0 dB Q 2.00\n";
    const Plan at48 = PlanText(high, 1);
    const Plan at96 = PlanText(high, 0);
    EXPECT_TRUE(at48.refusals.empty());
    EXPECT_GT(at48.largestDifferenceDb, 1.0);
    EXPECT_GT(at48.atHz, 15000.0);
    EXPECT_LT(at96.largestDifferenceDb, at48.largestDifferenceDb);

    // The engine's own coefficients of the band give the same curve.
    EngineDesigner designer(1);
    ASSERT_TRUE(designer.ok());
    const Biquad band = designer.Design(at48.bands[0]);
    Biquad file;
    ASSERT_TRUE(Design(ReadFilterText(high).filters[0], 48000.0, file));
    EXPECT_NEAR(std::fabs(ResponseDb(band, at48.atHz, 48000.0) - ResponseDb(file, at48.atHz, 48000.0)),
                at48.largestDifferenceDb, 1e-9);
}

TEST(RewBandPlan, WhatNoBandCanTakeIsRefusedByFilter) {
    struct Case {
        const char* line;
        const char* refusal;
        uint16_t rateCode = 0;
    };
    const Case cases[] = {
        {"Filter 3: ON PK Fc 20.0 Hz Gain -3.0 dB Q 2.00", "filter 3 (line 2): Fc 20.0 Hz is outside 25 to 20000 Hz"},
        {"Filter 3: ON LP Fc 17000 Hz", "filter 3 (line 2): Fc 17000.0 Hz is outside 25 to 16000 Hz", 1},
        {"Filter 3: ON PK Fc 200 Hz Gain 14.0 dB Q 2.00", "filter 3 (line 2): Gain 14.00 dB is outside -12 to 12 dB"},
        {"Filter 3: ON PK Fc 200 Hz Gain -3.0 dB Q 0.20",
         "filter 3 (line 2): Q 0.200 is 4.75 octaves wide; a band is 0.01 to 4 octaves wide"},
        {"Filter 3: ON LPQ Fc 2000 Hz Q 0.20", "filter 3 (line 2): Q 0.200 is outside the bands' 0.25 to 100"},
        {"Filter 3: ON LS 12dB Fc 19000 Hz Gain 6.0 dB",
         "filter 3 (line 2): the shelf's centre 22594.9 Hz is outside 25 to 20000 Hz"},
        {"Filter 3: ON NO Fc 800 Hz", "filter 3 (line 2): NO (notch) cuts without limit; a band cuts at most 12 dB"},
        {"Filter 3: ON AP Fc 900 Hz Q 0.707", "filter 3 (line 2): AP (all-pass) only turns the phase; no band type does"},
        {"Filter 3: ON BP Fc 1000 Hz Q 0.1", "filter 3 (line 2): BP (band-pass): no band type is a band-pass"},
        {"Filter 3: ON IIR Order 1 Coefficients 1 0 1 0", "filter 3 (line 2): type 'IIR': no band type matches it"},
    };
    for (const Case& c : cases) {
        const Plan plan = PlanText(std::string("Filter 1: ON PK Fc 100 Hz Gain -2 dB Q 1\n") + c.line + "\n", c.rateCode);
        ASSERT_EQ(plan.refusals.size(), 1u) << c.line;
        EXPECT_EQ(Describe(plan.refusals[0]), c.refusal);
        // The rest is still planned: the first filter in band 1, the others off.
        EXPECT_EQ(plan.bands[0].type, kParametric) << c.line;
        EXPECT_EQ(plan.bands[1].type, kBandOff) << c.line;
    }
}

TEST(RewBandPlan, AFifthActiveFilterIsRefusedAndTheFirstFourKept) {
    const Plan plan = PlanText(
        "Filter 1: ON PK Fc 100 Hz Gain -2 dB Q 1\n"
        "Filter 2: OFF PK Fc 150 Hz Gain -2 dB Q 1\n"
        "Filter 3: ON PK Fc 200 Hz Gain -2 dB Q 1\n"
        "Filter 4: ON None\n"
        "Filter 5: ON PK Fc 400 Hz Gain -2 dB Q 1\n"
        "Filter 6: ON PK Fc 800 Hz Gain -2 dB Q 1\n"
        "Filter 7: ON PK Fc 1600 Hz Gain -2 dB Q 1\n"
        "Filter 8: ON PK Fc 3200 Hz Gain -2 dB Q 1\n");
    ASSERT_EQ(plan.refusals.size(), 2u);
    EXPECT_EQ(Describe(plan.refusals[0]), "filter 7 (line 7): more than four active filters: the speaker has four bands");
    EXPECT_EQ(Describe(plan.refusals[1]), "filter 8 (line 8): more than four active filters: the speaker has four bands");
    const double kept[] = {100, 200, 400, 800};
    for (std::size_t b = 0; b < 4; ++b) EXPECT_DOUBLE_EQ(plan.bands[b].frequency, kept[b]);
    // The file's curve has all six; the speaker's misses the last two.
    EXPECT_GT(plan.largestDifferenceDb, 1.5);
}

}  // namespace
}  // namespace nym::rew
