// The colour functions behind the grading table, against values worked out here from the CIE
// definitions in double precision: the daylight locus, the xy-to-LMS conversion and the white-balance
// factors, and the lift, inverse-gamma and gain wheels.

#include <cmath>

#include <gtest/gtest.h>

#include "showroom/fx/ColorGradingFunc.h"

namespace {

using FX::ColorGradingFunc;

// The white-balance factors as defined: the chromaticity moved along the daylight locus by the
// temperature and across it by the tint, taken to LMS with the CAT02 rows, and the D65 white's LMS
// divided by it.
glm::dvec3 expectedBalance(double temperature, double tint) {
    const double t1 = temperature / 60.0, t2 = tint / 60.0;
    const double x = 0.31271 - t1 * (t1 < 0.0 ? 0.1 : 0.05);
    const double y = 2.87 * x - 3.0 * x * x - 0.27509508 + t2 * 0.05;
    const double X = x / y, Z = (1.0 - x - y) / y;
    const double L = 0.7328 * X + 0.4296 - 0.1624 * Z;
    const double M = -0.7036 * X + 1.6975 + 0.0061 * Z;
    const double S = 0.0030 * X + 0.0136 + 0.9834 * Z;
    return {0.949237 / L, 1.03542 / M, 1.08728 / S};
}

TEST(ColorGradingFunc, NeutralWhiteBalanceIsAboutOne) {
    const glm::vec4 b = ColorGradingFunc::ComputeColorBalance(0.0f, 0.0f);
    // D65 (0.31271, 0.32902) is the neutral white; its LMS values are the numerators to 4 digits.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i], 1.0f, 2e-4f) << i;
    EXPECT_EQ(b.w, 0.0f);
}

struct BalanceCase {
    float temperature, tint;
    double x;  // the chromaticity x the temperature moves to
};

TEST(ColorGradingFunc, WhiteBalanceFollowsTheDaylightLocus) {
    const BalanceCase cases[] = {{-60.0f, 0.0f, 0.41271}, {60.0f, 0.0f, 0.26271}, {-30.0f, 20.0f, 0.36271}, {25.0f, -40.0f, 0.291877}};
    for (const auto& c : cases) {
        const glm::dvec3 want = expectedBalance(c.temperature, c.tint);
        const glm::vec4 got = ColorGradingFunc::ComputeColorBalance(c.temperature, c.tint);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-4 * want[i]) << c.temperature << " " << c.tint << " channel " << i;
        const double x = 0.31271 - (c.temperature / 60.0) * (c.temperature < 0.0f ? 0.1 : 0.05);
        EXPECT_NEAR(x, c.x, 1e-6);
    }
    // A negative temperature moves the white towards red (larger x), so the balance cools: more blue.
    const glm::vec4 warm = ColorGradingFunc::ComputeColorBalance(-60.0f, 0.0f);
    EXPECT_GT(warm.z, 1.2f);
    EXPECT_LT(warm.x, 1.0f);
}

TEST(ColorGradingFunc, DaylightLocusAndLMS) {
    EXPECT_NEAR(ColorGradingFunc::StandardIlluminantY(0.31271f), 0.32902f, 1e-5f) << "D65";
    const glm::vec3 lms = ColorGradingFunc::CIExyToLMS(0.31271f, 0.32902f);
    EXPECT_NEAR(lms.x, 0.949237f, 1e-4f);
    EXPECT_NEAR(lms.y, 1.03542f, 1e-4f);
    EXPECT_NEAR(lms.z, 1.08728f, 1e-4f);
}

TEST(ColorGradingFunc, Exp2) {
    EXPECT_NEAR(ColorGradingFunc::Exp2(1.0f), 2.0f, 1e-5f);
    EXPECT_NEAR(ColorGradingFunc::Exp2(-1.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(ColorGradingFunc::Exp2(0.0f), 1.0f, 0.0f);
    EXPECT_NEAR(ColorGradingFunc::Exp2(3.5f), 11.3137085f, 1e-4f);
}

TEST(ColorGradingFunc, WheelsAtTheirDefaultsAreNeutral) {
    // The module scales lift by 0.2 and gamma and gain by 0.8 before converting.
    const glm::vec4 one(1.0f, 1.0f, 1.0f, 0.0f);
    const glm::vec3 lift = ColorGradingFunc::ColorToLift(one * 0.2f);
    const glm::vec3 invGamma = ColorGradingFunc::ColorToInverseGamma(one * 0.8f);
    const glm::vec3 gain = ColorGradingFunc::ColorToGain(one * 0.8f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(lift[i], 0.0f, 1e-6f);
        EXPECT_NEAR(invGamma[i], 1.0f, 1e-6f);
        EXPECT_NEAR(gain[i], 1.0f, 1e-6f);
    }
}

TEST(ColorGradingFunc, WheelsShiftEachChannelByItsDistanceFromLuma) {
    const glm::vec4 c(0.5f, 0.2f, 0.1f, 0.1f);
    const double luma = 0.2126 * 0.5 + 0.7152 * 0.2 + 0.0722 * 0.1;
    const glm::vec3 lift = ColorGradingFunc::ColorToLift(c);
    const glm::vec3 gain = ColorGradingFunc::ColorToGain(c);
    const glm::vec3 invGamma = ColorGradingFunc::ColorToInverseGamma(c);
    const double channel[3] = {0.5, 0.2, 0.1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(lift[i], 0.1 + channel[i] - luma, 1e-6);
        EXPECT_NEAR(gain[i], 1.1 + channel[i] - luma, 1e-6);
        EXPECT_NEAR(invGamma[i], 1.0 / (1.1 + channel[i] - luma), 1e-5);
    }
    // A wheel pulled far down never divides by less than 0.001.
    const glm::vec3 clamped = ColorGradingFunc::ColorToInverseGamma({0.0f, 0.0f, 0.0f, -5.0f});
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(clamped[i], 1000.0f);
}

}  // namespace
