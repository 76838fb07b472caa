/*
 * Checks colour conversion between gamma and linear space, blending, channel arithmetic and
 * conversion to glm vectors. Computed results are compared channel by channel within a small
 * tolerance, while values that must come through unchanged, such as alpha and the ends of a blend,
 * are compared exactly.
 */
#include "platform/core/Color.h"

#include <gtest/gtest.h>

namespace {

using Platform::Color;

void expectNear(const Color& actual, const Color& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

struct SrgbPoint {
    float gamma;
    float linear;
};

// Reference values of the sRGB transfer function, on both sides of the linear toe.
TEST(ColorTest, SrgbReferencePoints) {
    // The toe is a plain division by 12.92: 0.04045 / 12.92 = 0.0031308 and 0.02 / 12.92 =
    // 0.001548. Larger values follow the power curve. Each pair is checked in both directions.
    const SrgbPoint points[] = {
        {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.2140411f}, {0.04045f, 0.0031308f},
        {0.02f, 0.0015480f}, {0.7353569f, 0.5f}, {0.9f, 0.7874123f},
    };
    for (const auto& p : points) {
        EXPECT_NEAR(Platform::gammaToLinear(p.gamma), p.linear, 2e-6f) << p.gamma;
        EXPECT_NEAR(Platform::linearToGamma(p.linear), p.gamma, 2e-6f) << p.linear;
    }
}

TEST(ColorTest, GammaAndLinearAreInversesAndKeepAlpha) {
    for (int i = 0; i <= 100; ++i) {
        const float v = static_cast<float>(i) / 100.0f;
        // The channels differ for most steps, so mixed-up channels show: v = 0.2 gives (0.2, 0.8,
        // 0.04). Alpha 0.25 would change visibly if it were converted too.
        const Color c(v, 1.0f - v, v * v, 0.25f);
        expectNear(c.gamma().linear(), c, 1e-5f);
        expectNear(c.linear().gamma(), c, 1e-5f);
        EXPECT_EQ(c.gamma().a, 0.25f);
        EXPECT_EQ(c.linear().a, 0.25f);
    }
}

TEST(ColorTest, LerpClampsAndHitsTheEnds) {
    const Color from(0.1f, 0.2f, 0.3f, 0.0f);
    const Color to(0.7f, 0.9f, 0.3f, 1.0f);
    EXPECT_EQ(Color::lerp(from, to, 0.0f), from);
    EXPECT_EQ(Color::lerp(from, to, 1.0f), to);
    EXPECT_EQ(Color::lerp(from, to, -3.0f), from);
    EXPECT_EQ(Color::lerp(from, to, 7.0f), to);
    // A quarter of the way: red is 0.1 + 0.25 * 0.6 = 0.25 and green is 0.2 + 0.25 * 0.7 = 0.375.
    // Blue is the same at both ends and must stay.
    expectNear(Color::lerp(from, to, 0.25f), Color(0.25f, 0.375f, 0.3f, 0.25f));
}

TEST(ColorTest, ArithmeticIsPerChannel) {
    const Color c(0.2f, 0.4f, 0.6f, 0.8f);
    expectNear(c * 0.5f, Color(0.1f, 0.2f, 0.3f, 0.4f));
    // Blue and alpha pass 1 here, so arithmetic must not clamp.
    expectNear(2.0f * c, Color(0.4f, 0.8f, 1.2f, 1.6f));
    expectNear(c * Color(1.0f, 0.5f, 0.0f, 0.5f), Color(0.2f, 0.2f, 0.0f, 0.4f));
    expectNear(c + Color(0.1f, 0.1f, 0.1f, 0.1f), Color(0.3f, 0.5f, 0.7f, 0.9f));
    expectNear(c - Color(0.2f, 0.2f, 0.2f, 0.2f), Color(0.0f, 0.2f, 0.4f, 0.6f));
    expectNear(c / 2.0f, Color(0.1f, 0.2f, 0.3f, 0.4f));
}

TEST(ColorTest, Vec4ConversionAndConstants) {
    const glm::vec4 v(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(Color(v).toVec4(), v);
    EXPECT_EQ(Color(0.5f, 0.5f, 0.5f).a, 1.0f);
    EXPECT_EQ(Color::white.toVec4(), glm::vec4(1.0f));
    EXPECT_EQ(Color::black.toVec4(), glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(Color::clear.toVec4(), glm::vec4(0.0f));
    // A default colour has alpha 0, unlike one built from three channels, which gets alpha 1.
    EXPECT_EQ(Color(), Color::clear);
}

}  // namespace
