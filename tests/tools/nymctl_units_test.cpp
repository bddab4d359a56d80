// nymctl's conversions between the words the speakers hold and what people
// type and read: dB as attenuation steps, metres as centimetres, choices.
#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "params/names.h"
#include "params/parameters.h"
#include "params/units.h"

namespace nym::ctl {
namespace {

struct DbCase {
    double db;
    int steps;
    int32_t word;
};

TEST(NymctlUnits, DecibelsBecomeAttenuationSteps) {
    const DbCase cases[] = {
        {-12.5, kTenthDb, 125}, {12.0, kTenthDb, -120}, {0.0, kTenthDb, 0},  {-0.04, kTenthDb, 0},
        {-100.0, kTenthDb, 1000}, {0.35, kTenthDb, -3}, {-0.05, kTenthDb, 1}, {3.0, kHalfDb, -6},
        {-6.0, kHalfDb, 12},     {-0.25, kHalfDb, 1},  {0.25, kHalfDb, 0},
    };
    for (const DbCase& c : cases) EXPECT_EQ(DbToWord(c.db, c.steps), c.word) << c.db << " dB, " << c.steps << " steps";
}

TEST(NymctlUnits, EveryWordSurvivesTheTripThroughDecibels) {
    for (int32_t w = -120; w <= 1000; ++w) ASSERT_EQ(DbToWord(WordToDb(w, kTenthDb), kTenthDb), w);
    for (int32_t w = -12; w <= 12; ++w) ASSERT_EQ(DbToWord(WordToDb(w, kHalfDb), kHalfDb), w);
    EXPECT_DOUBLE_EQ(WordToDb(125, kTenthDb), -12.5);
    EXPECT_DOUBLE_EQ(WordToDb(-6, kHalfDb), 3.0);
    EXPECT_FALSE(std::signbit(WordToDb(0, kTenthDb)));  // never printed as "-0.0"
}

TEST(NymctlUnits, MetresRoundToTheNearestCentimetre) {
    EXPECT_EQ(MetresToCentimetres(0.29), 29);  // truncation would give 28
    EXPECT_EQ(MetresToCentimetres(1.75), 175);
    EXPECT_EQ(MetresToCentimetres(0.0), 0);
    EXPECT_EQ(MetresToCentimetres(1.234), 123);
    EXPECT_DOUBLE_EQ(CentimetresToMetres(29), 0.29);
}

struct ValueCase {
    const char* parameter;
    const char* text;
    std::optional<int32_t> word;
};

TEST(NymctlUnits, TypedValuesBecomeWordsWithinTheControlsLimits) {
    const ValueCase cases[] = {
        {"volume", "-12.5", 125},     {"volume", "12", -120},        {"volume", "+3", -30},
        {"volume", "12.1", {}},       {"volume", "-100.5", {}},      {"volume", "loud", {}},
        {"volume", "", {}},           {"treble", "+3", -6},          {"treble", "6.5", {}},
        {"delay", "0.29", 29},        {"delay", "1.76", {}},         {"delay", "-0.1", {}},
        {"sleep", "2h", 0},           {"sleep", "off", 1},           {"sleep", "5H", 6},
        {"sleep", "0", 0},            {"sleep", "7", {}},            {"setup", "5.1 analog", 4},
        {"setup", "5.1analog", 4},    {"setup", "stereo 192khz", 11}, {"setup", "16", {}},
        {"mute", "on", 1},            {"mute", "OFF", 0},            {"mute", "maybe", {}},
        {"sub-phase", "180", 180},    {"sub-phase", "181", {}},      {"sub-phase", "90.5", {}},
        {"preset-lock", "0x3FFF", 16383}, {"preset-lock", "0x4000", {}}, {"role", "L Sur", 5},
        {"role", "18", {}},           {"sensitivity", "+9dbu", 1},   {"lfe-gain", "8", -80},
        {"level", "0.1", {}},
    };
    for (const ValueCase& c : cases) {
        const Parameter* p = FindParameter(c.parameter);
        ASSERT_NE(p, nullptr) << c.parameter;
        std::string why;
        EXPECT_EQ(ParseValue(*p, c.text, why), c.word) << c.parameter << " '" << c.text << "'";
        EXPECT_EQ(why.empty(), c.word.has_value()) << c.parameter << " '" << c.text << "': " << why;
    }
}

struct FormatCase {
    const char* parameter;
    int32_t word;
    const char* bare;
    const char* withUnit;
};

TEST(NymctlUnits, WordsAreShownInUserUnits) {
    const FormatCase cases[] = {
        {"volume", 125, "-12.5", "-12.5 dB"}, {"volume", 0, "0.0", "0.0 dB"},   {"treble", -6, "3.0", "3.0 dB"},
        {"delay", 29, "0.29", "0.29 m"},      {"sleep", 0, "2h", "2h"},         {"sleep", 9, "9", "9"},
        {"mute", 1, "on", "on"},              {"sub-phase", 90, "90", "90 deg"}, {"role", 4, "(C) Sub", "(C) Sub"},
    };
    for (const FormatCase& c : cases) {
        const Parameter* p = FindParameter(c.parameter);
        ASSERT_NE(p, nullptr) << c.parameter;
        EXPECT_EQ(FormatValue(*p, c.word, false), c.bare) << c.parameter;
        EXPECT_EQ(FormatValue(*p, c.word, true), c.withUnit) << c.parameter;
    }
}

// What get prints, set takes back unchanged: every choice of every list.
TEST(NymctlUnits, EveryChoiceShownCanBeTypedBack) {
    for (const Parameter& p : kParameters) {
        for (const Choice& c : p.choices) {
            std::string why;
            EXPECT_EQ(ParseValue(p, FormatValue(p, c.value, false), why), c.value) << p.name << " " << c.label;
        }
    }
}

TEST(NymctlUnits, ModelAndUploadNames) {
    EXPECT_STREQ(ModelName(3), "Nym15");
    EXPECT_STREQ(ModelName(32), "QR212 xLP");
    EXPECT_STREQ(ModelName(11), "Appl");
    EXPECT_STREQ(RoleName(17), "Custom4");
    EXPECT_STREQ(RoleName(18), "?");
    EXPECT_STREQ(UploadStatusText(4), "not loaded: checksum error");
    EXPECT_STREQ(UploadStatusText(9), "failed to be loaded");
    EXPECT_TRUE(UploadStatusOk(2));  // an image for another model leaves the speaker as it was
    EXPECT_FALSE(UploadStatusOk(1));
}

}  // namespace
}  // namespace nym::ctl
