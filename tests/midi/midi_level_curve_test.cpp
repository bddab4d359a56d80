#include <gtest/gtest.h>

#include "midi/level_curve.h"

namespace nym::midi {
namespace {

TEST(MidiLevelCurve, ControllerValuesGiveTheLevelsOfTheCurve) {
    struct Case {
        uint8_t value;
        int32_t tenths;
    };
    const Case cases[] = {
        {127, 0},     // the top of the travel is 0 dB
        {64, -200},   // the top half covers 0 to -20 dB
        {96, -98},    // halfway up the top half, nearest tenth
        {1, -600},    // the bottom of the lower half
        {32, -403},   // halfway down the lower half, nearest tenth
        {0, -1000},   // the floor
    };
    for (const Case& c : cases) EXPECT_EQ(ControllerToLevel(c.value), c.tenths) << int(c.value);
}

TEST(MidiLevelCurve, RisesWithEveryStepAndComesBackThroughTheInverse) {
    for (int v = 0; v <= 127; ++v) {
        const int32_t level = ControllerToLevel(static_cast<uint8_t>(v));
        if (v > 0) {
            EXPECT_GT(level, ControllerToLevel(static_cast<uint8_t>(v - 1))) << v;
        }
        EXPECT_EQ(LevelToController(level), v) << level;
    }
}

TEST(MidiLevelCurve, LevelsOffTheCurveGoToTheNearestEnd) {
    struct Case {
        int32_t tenths;
        uint8_t value;
    };
    const Case cases[] = {
        {120, 127},    // boost shows as the top
        {1, 127},
        {-1, 127},     // nearer to 0 dB than to the next step down
        {-2, 126},
        {-601, 1},     // below -60 dB and above the floor
        {-999, 1},
        {-1000, 0},
        {-5000, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(LevelToController(c.tenths), c.value) << c.tenths;
}

}  // namespace
}  // namespace nym::midi
