/*
 * Checks the easing, angle and Bezier helpers of MathEx against values worked out by hand. Scalar
 * results sit in one table, each wrapped in a lambda that a single parameterised test calls and
 * compares. Separate tests cover what the table can't express: vectors, non-finite input and a
 * rounding limit.
 */
#include "showroom/tools/MathEx.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Tools::MathEx;

struct ScalarCase {
    std::string name;
    // Deferring the call lets helpers with different argument counts share one table, and runs
    // each of them inside its own test.
    std::function<float()> compute;
    float expected;
};

class MathExScalar : public testing::TestWithParam<ScalarCase> {};

// The tolerance is absolute, so a result of 360 where 0 is expected fails even though both are the
// same direction.
TEST_P(MathExScalar, Computes) {
    const auto& c = GetParam();
    EXPECT_NEAR(c.compute(), c.expected, 1e-4f);
}

// The number of arguments picks the Lerp overload: the last one is the ratio, and two, three or
// four points before it give a linear, quadratic or cubic blend. Angle points are first unwrapped
// to their nearest turn: 350, 10, 30 become 350, 370, 390, so the middle is 370 and the end 390,
// not 30. Angle blends clamp the ratio, while plain Lerp extrapolates: points 0, 1, 2 at ratio 2
// give 4.
std::vector<ScalarCase> scalarCases() {
    // A ClampAngle range whose min exceeds its max runs through zero: 300 to 60 leaves a gap from
    // 60 to 300. There 200 is 100 from min and 140 from max, so it goes to 300.
    return {
        {"EaseInAtOne", [] { return MathEx::EaseIn(1); }, 1},
        {"EaseInAtHalf", [] { return MathEx::EaseIn(0.5f); }, 0.3125f},
        {"EaseOutAtZero", [] { return MathEx::EaseOut(0); }, 0},
        {"EaseOutAtHalf", [] { return MathEx::EaseOut(0.5f); }, 0.6875f},
        {"EaseInOutAtHalf", [] { return MathEx::EaseInOut(0.5f); }, 0.5f},
        {"EaseInOutAtQuarter", [] { return MathEx::EaseInOut(0.25f); }, 0.15625f},
        {"EaseInOutCustomEnds", [] { return MathEx::EaseInOutCustom(1, 3); }, 1},
        {"EaseInOutCustomHalfPower2", [] { return MathEx::EaseInOutCustom(0.5f, 2); }, 0.5778809f},

        {"RepeatAngleOneTurnDown", [] { return MathEx::RepeatAngle(370, 0, 360); }, 10},
        {"RepeatAngleIntoPitchRange", [] { return MathEx::RepeatAngle(-190, -180, 180); }, 170},
        {"RepeatAngleUpperBoundIsExclusive", [] { return MathEx::RepeatAngle(360, 0, 360); }, 0},
        {"RepeatAngleManyTurns", [] { return MathEx::RepeatAngle(3600010, 0, 360); }, 10},
        {"RepeatAngleManyTurnsUp", [] { return MathEx::RepeatAngle(-7190, 0, 360); }, 10},
        {"RepeatAngleInsideUnchanged", [] { return MathEx::RepeatAngle(-22.5f, -22.5f, 337.5f); }, -22.5f},

        {"SetupAngleKeeps360", [] { return MathEx::SetupAngle(360); }, 360},
        {"SetupAngleTwoTurns", [] { return MathEx::SetupAngle(720); }, 0},
        {"SetupAngleNegative", [] { return MathEx::SetupAngle(-30); }, 330},

        {"ClampAngleGapNearMin", [] { return MathEx::ClampAngle(200, 300, 60); }, 300},
        {"ClampAngleGapNearMax", [] { return MathEx::ClampAngle(100, 300, 60); }, 60},
        // Midway in the gap (120 from either end) goes to max.
        {"ClampAngleGapTieGoesToMax", [] { return MathEx::ClampAngle(180, 300, 60); }, 60},
        {"ClampAngleInsideWrappedRange", [] { return MathEx::ClampAngle(10, 300, 60); }, 10},
        {"ClampAngleInsideWrappedRangeHigh", [] { return MathEx::ClampAngle(330, 300, 60); }, 330},
        {"ClampAnglePlainRangeBelow", [] { return MathEx::ClampAngle(-100, -80, 80); }, -80},
        {"ClampAnglePlainRangeAbove", [] { return MathEx::ClampAngle(95, -80, 80); }, 80},

        {"LerpAngleThroughZeroDown", [] { return MathEx::LerpAngle(350, 10, 0.5f); }, 0},
        {"LerpAngleThroughZeroUp", [] { return MathEx::LerpAngle(10, 350, 0.5f); }, 0},
        {"LerpAngleRatioClamped", [] { return MathEx::LerpAngle(0, 90, 2); }, 90},
        {"LerpAngleNegativeRatioClamped", [] { return MathEx::LerpAngle(0, 90, -1); }, 0},
        {"LerpAngleNotNormalised", [] { return MathEx::LerpAngle(350, 10, 0.25f); }, -5},
        {"LerpAngleSeveralTurnsApart", [] { return MathEx::LerpAngle(730, 10, 1); }, 10},

        {"LerpAngleQuadraticThroughZero", [] { return MathEx::LerpAngle(350, 10, 30, 0.5f); }, 370},
        {"LerpAngleQuadraticEndNotNormalised", [] { return MathEx::LerpAngle(350, 10, 30, 1); }, 390},
        {"LerpAngleCubicStart", [] { return MathEx::LerpAngle(340, 350, 10, 20, 0); }, 340},
        {"LerpAngleCubicEndClamped", [] { return MathEx::LerpAngle(340, 350, 10, 20, 3); }, 380},

        {"LerpQuadraticMiddle", [] { return MathEx::Lerp(0, 1, 0, 0.5f); }, 0.5f},
        {"LerpQuadraticUnclamped", [] { return MathEx::Lerp(0, 1, 2, 2); }, 4},
        {"LerpCubicStraightLine", [] { return MathEx::Lerp(0, 1, 2, 3, 0.5f); }, 1.5f},
        {"LerpCubicCurve", [] { return MathEx::Lerp(0, 1, 1, 0, 0.5f); }, 0.75f},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, MathExScalar, testing::ValuesIn(scalarCases()),
                         [](const auto& info) { return info.param.name; });

// At 0.5 the quadratic weights are 1/4, 1/2, 1/4 and the cubic ones 1/8, 3/8, 3/8, 1/8. The cubic
// y is therefore 2 * 3/8 + 3 * 1/8 = 1.125.
TEST(MathExVector, BezierCurvesBlendEachComponent) {
    const glm::vec3 a{0, 0, 0}, b{1, 2, 0}, c{2, 0, 4}, d{3, 3, 3};
    const glm::vec3 quadratic = MathEx::Lerp(a, b, c, 0.5f);
    EXPECT_FLOAT_EQ(quadratic.x, 1.0f);
    EXPECT_FLOAT_EQ(quadratic.y, 1.0f);
    EXPECT_FLOAT_EQ(quadratic.z, 1.0f);
    const glm::vec3 cubic = MathEx::Lerp(a, b, c, d, 0.5f);
    EXPECT_FLOAT_EQ(cubic.x, 1.5f);
    EXPECT_FLOAT_EQ(cubic.y, 1.125f);
    EXPECT_FLOAT_EQ(cubic.z, 1.875f);
    // Compared exactly: at ratio 1 the curve has to end on its last point without rounding error.
    EXPECT_EQ(MathEx::Lerp(a, b, c, d, 1.0f), d);
}

// Taking a turn off infinity leaves infinity, so wrapping by repeated subtraction would never
// finish.
TEST(MathExAngles, NonFiniteInputEndsInsteadOfLooping) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(MathEx::RepeatAngle(inf, 0, 360), inf);
    EXPECT_TRUE(std::isnan(MathEx::SetupAngle(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(MathEx::LerpAngle(inf, 0, 0.5f)));
}

TEST(MathExAngles, RepeatAngleLandsInsideTheRangeForTinyNegatives) {
    // Floats near 360 lie about 3e-5 apart, so -1e-6 + 360 rounds to 360 itself, which the range
    // excludes.
    const float v = MathEx::RepeatAngle(-1e-6f, 0, 360);
    EXPECT_GE(v, 0.0f);
    EXPECT_LT(v, 360.0f);
}

}  // namespace
