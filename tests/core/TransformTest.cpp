// Transforms: the Euler and forward conventions, reparenting, and conversions between spaces.

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "platform/core/Conventions.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace {

using namespace Platform;

constexpr float kTolerance = 1e-5f;

::testing::AssertionResult near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = kTolerance) {
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance)))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
                                         << expected.y << ", " << expected.z << ")";
}

// Same rotation: q and -q are equal.
::testing::AssertionResult sameRotation(const glm::quat& a, const glm::quat& b) {
    if (std::abs(std::abs(glm::dot(a, b)) - 1.0f) <= kTolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ, |dot| = " << std::abs(glm::dot(a, b));
}

class TransformTest : public ::testing::Test {
protected:
    TestSupport::LogCapture log;
    Scene scene;
};

TEST_F(TransformTest, EulerYTurnsForwardTowardsRightAndForwardIsRotationTimesPlusZ) {
    Transform& t = scene.createObject("Door")->transform();
    t.setLocalEulerAngles({0.0f, 55.0f, 0.0f});
    const float s = std::sin(glm::radians(55.0f));
    const float c = std::cos(glm::radians(55.0f));
    EXPECT_TRUE(near(t.forward(), {s, 0.0f, c}));
    EXPECT_TRUE(near(t.right(), {c, 0.0f, -s}));
    EXPECT_TRUE(near(t.up(), {0.0f, 1.0f, 0.0f}));
    EXPECT_TRUE(near(t.forward(), t.rotation() * glm::vec3(0, 0, 1)));
    EXPECT_TRUE(near(t.localEulerAngles(), {0.0f, 55.0f, 0.0f}, 1e-3f));
}

TEST_F(TransformTest, EulerAxesTurnAsTheConventionSays) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward;
        glm::vec3 right;
    };
    const Case cases[] = {
        {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}},   // +X pitches forward down
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},   // +Y turns forward to +X
        {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}},    // +Z rolls right up
    };
    Transform& t = scene.createObject("T")->transform();
    for (const Case& c : cases) {
        t.setLocalEulerAngles(c.euler);
        EXPECT_TRUE(near(t.forward(), c.forward));
        EXPECT_TRUE(near(t.right(), c.right));
    }
}

TEST_F(TransformTest, EulerAnglesApplyZThenXThenY) {
    // A parent turned about Y holding a child pitched about X holding a grandchild rolled about Z is the
    // single rotation (x, y, z): Z is applied first, Y last.
    SceneObject* yaw = scene.createObject("Yaw");
    SceneObject* pitch = yaw->createChild("Pitch");
    SceneObject* roll = pitch->createChild("Roll");
    yaw->transform().setLocalEulerAngles({0, 40, 0});
    pitch->transform().setLocalEulerAngles({25, 0, 0});
    roll->transform().setLocalEulerAngles({0, 0, 70});
    Transform& single = scene.createObject("Single")->transform();
    single.setLocalEulerAngles({25, 40, 70});
    EXPECT_TRUE(sameRotation(roll->transform().rotation(), single.rotation()));
    EXPECT_TRUE(near(roll->transform().eulerAngles(), {25, 40, 70}, 1e-3f));
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalPose) {
    SceneObject* parent = scene.createObject("Parent");
    parent->transform().setLocalPosition({1, 2, 3});
    parent->transform().setLocalEulerAngles({0, 90, 0});
    parent->transform().setLocalScale({2, 2, 2});
    SceneObject* item = scene.createObject("Item");
    item->transform().setLocalPosition({5, 0, 0});
    item->transform().setLocalEulerAngles({0, 30, 0});
    const glm::quat worldRotation = item->transform().rotation();

    item->transform().setParent(&parent->transform(), true);
    EXPECT_EQ(item->parent(), parent);
    EXPECT_EQ(scene.roots().size(), 1u);
    EXPECT_TRUE(near(item->transform().position(), {5, 0, 0}));
    EXPECT_TRUE(sameRotation(item->transform().rotation(), worldRotation));
    EXPECT_TRUE(near(item->transform().lossyScale(), {1, 1, 1}));
    EXPECT_TRUE(near(item->transform().localScale(), {0.5f, 0.5f, 0.5f}));
    // The offset (4, -2, -3) from the parent, in the parent's axes (right (0, 0, -1), up, forward
    // (1, 0, 0) after its 90° turn), halved by its scale.
    EXPECT_TRUE(near(item->transform().localPosition(), {1.5f, -1.0f, 2.0f}));

    // Without worldPositionStays, the local pose is kept and the world pose follows the new parent.
    const glm::vec3 local = item->transform().localPosition();
    item->transform().setParent(nullptr, false);
    EXPECT_EQ(item->parent(), nullptr);
    EXPECT_EQ(scene.roots().size(), 2u);
    EXPECT_TRUE(near(item->transform().position(), local));

    // A parent cannot move under its own child.
    item->transform().setParent(&parent->transform(), true);
    parent->transform().setParent(&item->transform(), true);
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_EQ(log.errors().size(), 1u);
}

TEST_F(TransformTest, PointsDirectionsAndVectorsRoundTripBetweenSpaces) {
    SceneObject* a = scene.createObject("A");
    a->transform().setLocalPosition({3, -1, 2});
    a->transform().setLocalEulerAngles({10, 70, -20});
    a->transform().setLocalScale({2, 1, 0.5f});
    SceneObject* b = a->createChild("B");
    b->transform().setLocalPosition({0.5f, 4, -1});
    b->transform().setLocalEulerAngles({-35, 15, 5});
    b->transform().setLocalScale({1, 3, 1});
    const Transform& t = b->transform();

    const glm::vec3 p{0.7f, -2.0f, 5.0f};
    EXPECT_TRUE(near(t.inverseTransformPoint(t.transformPoint(p)), p, 1e-4f));
    EXPECT_TRUE(near(t.transformPoint(glm::vec3(0)), t.position(), 1e-4f));
    EXPECT_TRUE(near(a->transform().transformPoint(t.localPosition()), t.position(), 1e-4f));
    // Directions ignore scale and position: their length stays.
    const glm::vec3 d = glm::normalize(glm::vec3(1, 2, 3));
    EXPECT_NEAR(glm::length(t.transformDirection(d)), 1.0f, kTolerance);
    EXPECT_TRUE(near(t.inverseTransformDirection(t.transformDirection(d)), d));
    EXPECT_TRUE(near(t.transformDirection({0, 0, 1}), t.forward()));
    // Vectors take scale, not position.
    EXPECT_TRUE(near(t.inverseTransformVector(t.transformVector(p)), p, 1e-4f));
    EXPECT_TRUE(near(t.transformVector(p), t.transformPoint(p) - t.transformPoint(glm::vec3(0)), 1e-4f));
    const glm::mat4 identity = t.localToWorldMatrix() * t.worldToLocalMatrix();
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(near(glm::vec3(identity[c]), glm::vec3(glm::mat4(1.0f)[c]), 1e-4f));

    // Setting the world position of a child lands it there.
    b->transform().setPosition({10, 20, 30});
    EXPECT_TRUE(near(t.position(), {10, 20, 30}, 1e-4f));
}

TEST_F(TransformTest, LookAtTurnsForwardTowardsTheTarget) {
    Transform& t = scene.createObject("Camera")->transform();
    t.setPosition({0, 2, -5});
    t.lookAt({3, 0, 4});
    EXPECT_TRUE(near(t.forward(), glm::normalize(glm::vec3(3, -2, 9))));
    EXPECT_GT(t.up().y, 0.0f);
    EXPECT_NEAR(t.right().y, 0.0f, kTolerance);
}

}  // namespace
