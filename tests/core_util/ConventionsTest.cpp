/*
 * Pins down the rotation conventions: Euler angles in degrees, forward along +Z, right along +X
 * and up along +Y. One table checks the axes that eulerToQuat produces, and a second checks the
 * angles that quatToEuler returns. The round trips then join both functions over a grid and over
 * random rotations, comparing rotations and not angles, because several angle triples can describe
 * the same rotation.
 */
#include "platform/core/Conventions.h"

#include <cmath>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Platform::eulerToQuat;
using Platform::quatToEuler;

constexpr float kTolerance = 1e-5f;

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Difference of two angles in degrees, folded into [0, 180].
float angleDistance(float a, float b) {
    // Makes values on both sides of the wrap count as close: 359.9995 and 0 differ by 359.9995,
    // which folds to 0.0005.
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

// Compared by the axes they produce, so that q and -q count as the same rotation.
void expectSameRotation(const glm::quat& actual, const glm::quat& expected, const std::string& what) {
    SCOPED_TRACE(what);
    // Two axes are enough, since the third is fixed by the other two.
    expectNear(Platform::forward(actual), Platform::forward(expected), 2e-5f);
    expectNear(Platform::up(actual), Platform::up(expected), 2e-5f);
}

// Angles in degrees about X, Y and Z, with the directions where the rotation must take +Z, +X and
// +Y.
struct AxisCase {
    std::string name;
    glm::vec3 euler;
    glm::vec3 forward;
    glm::vec3 right;
    glm::vec3 up;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }

class EulerAxesTest : public ::testing::TestWithParam<AxisCase> {};

TEST_P(EulerAxesTest, AxesOfTheRotation) {
    const AxisCase& c = GetParam();
    const glm::quat q = eulerToQuat(c.euler);
    expectNear(Platform::forward(q), c.forward);
    expectNear(Platform::right(q), c.right);
    expectNear(Platform::up(q), c.up);
}

// A yaw of 55 degrees takes forward to (sin 55, 0, cos 55), about (0.819, 0, 0.574).
const float s55 = std::sin(glm::radians(55.0f));
const float c55 = std::cos(glm::radians(55.0f));

// RollThenPitch shows how a case settles the order: the roll takes right from (1, 0, 0) to (0, 1,
// 0), and the pitch then takes it to (0, 0, 1). With the pitch first, right would end at (0, 1,
// 0). Case names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, EulerAxesTest,
    ::testing::Values(
        AxisCase{"Identity", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        AxisCase{"Yaw55TurnsForwardTowardsRight", {0, 55, 0}, {s55, 0, c55}, {c55, 0, -s55}, {0, 1, 0}},
        AxisCase{"Yaw90", {0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        AxisCase{"Pitch90LooksDown", {90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        AxisCase{"Roll90RaisesRight", {0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        // These tell the order apart: Z is applied first, then X, then Y.
        AxisCase{"RollThenPitch", {90, 0, 90}, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},
        AxisCase{"RollThenYaw", {0, 90, 90}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        AxisCase{"PitchThenYaw", {90, 90, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}},
        AxisCase{"NegativeYawTurnsLeft", {0, -90, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}),
    [](const auto& info) { return info.param.name; });

struct EulerCase {
    std::string name;
    glm::vec3 in;
    glm::vec3 out;
};

void PrintTo(const EulerCase& c, std::ostream* os) { *os << c.name; }

class QuatToEulerTest : public ::testing::TestWithParam<EulerCase> {};

TEST_P(QuatToEulerTest, CanonicalAngles) {
    const EulerCase& c = GetParam();
    const glm::vec3 e = quatToEuler(eulerToQuat(c.in));
    for (int i = 0; i < 3; ++i) {
        // Compared around the circle, so a rounded 359.9999 passes for 0. The two checks below
        // separately hold each angle to [0, 360).
        EXPECT_LT(angleDistance(e[i], c.out[i]), 1e-3f) << "axis " << i << ": " << e[i] << " vs " << c.out[i];
        EXPECT_GE(e[i], 0.0f);
        EXPECT_LT(e[i], 360.0f);
    }
}

// PitchBeyond90Flips: X must stay within 90 degrees of level, so 120 becomes 60 with Y and Z
// turned by 180, which is the same rotation. Looking straight down, roll is subtracted from yaw,
// 30 - 20 = 10; looking straight up it is added, 30 + 20 = 50.
INSTANTIATE_TEST_SUITE_P(Cases, QuatToEulerTest,
    ::testing::Values(
        EulerCase{"Identity", {0, 0, 0}, {0, 0, 0}},
        EulerCase{"Yaw55", {0, 55, 0}, {0, 55, 0}},
        EulerCase{"NegativeWrapsUp", {-10, -20, -30}, {350, 340, 330}},
        EulerCase{"AllThree", {30, 45, 60}, {30, 45, 60}},
        EulerCase{"Yaw180", {0, 180, 0}, {0, 180, 0}},
        EulerCase{"PitchBeyond90Flips", {120, 0, 0}, {60, 180, 180}},
        EulerCase{"OverFullTurns", {370, 725, -360}, {10, 5, 0}},
        // At X = ±90 Y and Z turn about the same axis; the whole turn goes to Y.
        EulerCase{"GimbalDown", {90, 30, 0}, {90, 30, 0}},
        EulerCase{"GimbalDownWithRoll", {90, 30, 20}, {90, 10, 0}},
        EulerCase{"GimbalUpWithRoll", {-90, 30, 20}, {270, 50, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(ConventionsTest, RoundTripOverAGridOfAngles) {
    std::vector<float> angles;
    // The step 22.5 is exact in a float, so the sum lands on 90, 180 and 360 without drift and
    // gives 25 values.
    for (float a = -180.0f; a <= 360.0f; a += 22.5f) angles.push_back(a);
    // Adds angles just beside X = ±90, where Y and Z become hard to separate, and just beside the
    // wrap at 360.
    for (float a : {89.9f, 89.999f, 90.001f, 90.1f, 269.99f, -89.9995f, 0.0001f, 359.9999f}) angles.push_back(a);
    for (float x : angles) {
        for (float y : angles) {
            for (float z : angles) {
                const glm::quat q = eulerToQuat({x, y, z});
                const glm::vec3 e = quatToEuler(q);
                EXPECT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << e.x;
                expectSameRotation(eulerToQuat(e), q,
                                   std::string("(").append(std::to_string(x)) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")");
            }
        }
        // Tested once per x, so a failure still reports all y and z for that x but spares the
        // output of the remaining ones.
        if (HasFailure()) return;
    }
}

TEST(ConventionsTest, RoundTripOfArbitraryRotations) {
    std::mt19937 rng(1234);
    std::normal_distribution<float> n;
    for (int i = 0; i < 2000; ++i) {
        // Four normally distributed components, once normalised, cover all rotations evenly. The
        // fixed seed repeats the same samples in each run.
        const glm::quat q = glm::normalize(glm::quat(n(rng), n(rng), n(rng), n(rng)));
        expectSameRotation(eulerToQuat(quatToEuler(q)), q, "sample " + std::to_string(i));
        if (HasFailure()) return;
    }
}

// Scaling a quaternion by 3 must not change its angles, and an all-zero one, which has no
// direction to normalise, must give zero angles.
TEST(ConventionsTest, UnnormalisedAndZeroQuaternions) {
    const glm::quat q = eulerToQuat({20, 40, 60});
    expectNear(quatToEuler(q * 3.0f), quatToEuler(q), 1e-3f);
    EXPECT_EQ(quatToEuler(glm::quat(0, 0, 0, 0)), glm::vec3(0.0f));
}

}  // namespace

