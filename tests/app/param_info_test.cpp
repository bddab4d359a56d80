// The parameter registry: the four scales, mode 0's master volume,
// an empty table for any other mode.
#include <gtest/gtest.h>

#include <cmath>

#include "model/param_info.h"

namespace nym {
namespace {

struct ScaleCase {
    const char* name;
    int32_t scale;
    double a, b;
    double normalised;
    double plain;  // expected ScaleToPlain(normalised)
};

class ScaleToPlainCases : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleToPlainCases, GivesTheScalesValue) {
    const ScaleCase& c = GetParam();
    EXPECT_NEAR(ScaleToPlain(c.normalised, c.scale, c.a, c.b), c.plain, 0.005);
}

const ScaleCase kToPlain[] = {
    {"log_half", kScaleLogarithmic, 20, 20000, 0.5, 632.4555},
    {"log_zero", kScaleLogarithmic, 20, 20000, 0.0, 20},
    {"log_one", kScaleLogarithmic, 20, 20000, 1.0, 20000},
    {"quadratic_half", kScaleQuadratic, 0, 8, 0.5, 2},
    {"quadratic_offset", kScaleQuadratic, 10, 20, 0.1, 10.1},
    {"integer_034", kScaleInteger, 0, 10, 0.34, 3},
    {"integer_035_rounds_half_up", kScaleInteger, 0, 10, 0.35, 4},
    {"integer_minus_006", kScaleInteger, 0, 10, -0.06, -1},
    {"integer_minus_004", kScaleInteger, 0, 10, -0.04, 0},
    {"integer_negative_range", kScaleInteger, -10, 0, 0.25, -8},  // -7.5 rounds away from zero
    {"linear", kScaleLinear, 0, 1, 0.25, 0.25},
    {"linear_other_scale_number", 3, -100, 12, 0.5, -44},
};
INSTANTIATE_TEST_SUITE_P(Cases, ScaleToPlainCases, ::testing::ValuesIn(kToPlain),
                         [](const ::testing::TestParamInfo<ScaleCase>& i) { return std::string(i.param.name); });

TEST(Scales, LogarithmicOneIsExactlyTheMaximum) {
    EXPECT_EQ(ScaleToPlain(1.0, kScaleLogarithmic, 20, 20000), 20000.0);
    EXPECT_EQ(ScaleToPlain(1.0, kScaleLogarithmic, 3, 7), 7.0);
}

struct NormCase {
    const char* name;
    int32_t scale;
    double a, b;
    double plain;
    double normalised;  // expected ScaleToNormalised(plain)
};

class ScaleToNormalisedCases : public ::testing::TestWithParam<NormCase> {};

TEST_P(ScaleToNormalisedCases, GivesTheScalesValue) {
    const NormCase& c = GetParam();
    EXPECT_NEAR(ScaleToNormalised(c.plain, c.scale, c.a, c.b), c.normalised, 1e-9);
}

const NormCase kToNormalised[] = {
    {"log_middle", kScaleLogarithmic, 20, 20000, 632.4555320336759, 0.5},
    {"log_below_limits_to_zero", kScaleLogarithmic, 20, 20000, 10, 0},
    {"log_zero_and_negative_limit_to_zero", kScaleLogarithmic, 20, 20000, -5, 0},
    {"log_above_limits_to_one", kScaleLogarithmic, 20, 20000, 40000, 1},
    {"quadratic", kScaleQuadratic, 0, 8, 2, 0.5},
    {"integer_34", kScaleInteger, 0, 10, 3.4, 0.3},
    {"integer_36", kScaleInteger, 0, 10, 3.6, 0.4},
    {"integer_limited_high", kScaleInteger, 0, 10, 12, 1},
    {"integer_limited_low", kScaleInteger, 0, 10, -3, 0},
    {"integer_empty_range", kScaleInteger, 5, 5, 5, 0},
    {"linear", kScaleLinear, 0, 1, 0.25, 0.25},
    {"linear_limited", kScaleLinear, 0, 1, 2.0, 1},
    {"linear_empty_range", kScaleLinear, 2, 2, 7, 0},
    {"linear_range", kScaleLinear, -100, 12, -44, 0.5},
};
INSTANTIATE_TEST_SUITE_P(Cases, ScaleToNormalisedCases, ::testing::ValuesIn(kToNormalised),
                         [](const ::testing::TestParamInfo<NormCase>& i) { return std::string(i.param.name); });

TEST(Descriptor, KeepsEveryFieldAndCopiesThem) {
    const CQMXParamDescriptor d(7, "Freq", "Hz", 20, 20000, 3, 632.4555320336759, kScaleLogarithmic, 4, 5, 6);
    const CQMXParamDescriptor copy = d;
    for (const CQMXParamDescriptor* p : {&d, &copy}) {
        EXPECT_EQ(p->id, 7u);
        EXPECT_EQ(p->name, "Freq");
        ASSERT_EQ(p->units.size(), 1u);
        EXPECT_EQ(p->units[0], "Hz");
        EXPECT_EQ(p->minimum, 20);
        EXPECT_EQ(p->maximum, 20000);
        EXPECT_EQ(p->thirdBound, 3);
        EXPECT_DOUBLE_EQ(p->initial, 632.4555320336759);
        EXPECT_NEAR(p->initialNormalised, 0.5, 1e-12);
        EXPECT_NEAR(p->normalised, 0.5, 1e-12);
        EXPECT_DOUBLE_EQ(p->plain, 632.4555320336759);
        EXPECT_EQ(p->scale, kScaleLogarithmic);
        EXPECT_EQ(p->options[0], 4u);
        EXPECT_EQ(p->options[1], 5u);
        EXPECT_EQ(p->options[2], 6u);
    }
}

TEST(Registry, ModeZeroHoldsTheMasterVolume) {
    const CQMXNymSoftParamInfo info(0);
    EXPECT_TRUE(info.IsValid());
    EXPECT_EQ(info.Count(), 1u);
    EXPECT_EQ(info.FirstId(), 0u);
    const CQMXParamDescriptor* d = info.Descriptor(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name, "Mater Volume");  // the parameter's spelling, kept
    EXPECT_EQ(d->units, std::vector<std::string>{""});
    EXPECT_EQ(d->minimum, 0.0);
    EXPECT_EQ(d->maximum, 1.0);
    EXPECT_EQ(d->thirdBound, 1.0);
    EXPECT_EQ(d->initial, 0.0);
    EXPECT_EQ(d->normalised, 0.0);
    EXPECT_EQ(d->scale, kScaleLinear);
    EXPECT_EQ(d->options[0], 0u);
    EXPECT_EQ(d->options[1], 0u);
    EXPECT_EQ(d->options[2], 1u);
    EXPECT_TRUE(info.ParameterMap().empty());
}

TEST(Registry, MasterVolumeConversions) {
    const CQMXNymSoftParamInfo info(0);
    EXPECT_DOUBLE_EQ(info.ToPlain(0, 0.25), 0.25);
    EXPECT_DOUBLE_EQ(info.ToNormalised(0, 2.0), 1.0);
}

TEST(Registry, IndexWithoutDescriptorPassesValuesThrough) {
    const CQMXNymSoftParamInfo info(0);
    EXPECT_EQ(info.Descriptor(1), nullptr);
    EXPECT_DOUBLE_EQ(info.ToPlain(1, 0.7), 0.7);
    EXPECT_DOUBLE_EQ(info.ToNormalised(1, 42.0), 42.0);
}

TEST(Registry, OtherModesAreEmpty) {
    for (int32_t mode : {-1, 1, 2, 100}) {
        const CQMXNymSoftParamInfo info(mode);
        EXPECT_TRUE(info.IsValid());
        EXPECT_EQ(info.Count(), 0u);
        EXPECT_EQ(info.FirstId(), 0u);
        EXPECT_EQ(info.Descriptor(0), nullptr);
        EXPECT_DOUBLE_EQ(info.ToPlain(0, 0.3), 0.3);
    }
}

// The interface's own defaults (what a registry without overrides does).
class BareRegistry final : public IQMXParamInfoInterface {
public:
    const CQMXParamDescriptor* Descriptor(uint32_t) const override { return nullptr; }
};

TEST(Registry, InterfaceDefaults) {
    BareRegistry bare;
    EXPECT_FALSE(bare.IsValid());
    EXPECT_EQ(bare.Count(), 0u);
    EXPECT_EQ(bare.FirstId(), 0u);
    EXPECT_TRUE(bare.ParameterMap().empty());
    bare.Hook(0, 1.0);
    EXPECT_DOUBLE_EQ(bare.ToPlain(0, 0.4), 0.4);
    EXPECT_DOUBLE_EQ(bare.ToNormalised(0, 9.0), 9.0);
}

}  // namespace
}  // namespace nym
