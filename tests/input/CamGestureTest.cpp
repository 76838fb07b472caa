/*
 * Drives a camera controller with rotate, pan and pinch gestures and with programmatic moves, and
 * checks both the targets they set and the motion towards them. A gesture is a start call that
 * fixes the reference, then an update that sets a target and a dampState flag; stepping frames
 * moves the state to the target until the flag clears. Targets are therefore checked before
 * stepping, and the state after it. The ranges and the origin box come from the preset applied at
 * the beginning, so it has to precede the gesture. The last tests cover the field of view, whose
 * reading depends on the measured axis, an offset and a remembered value.
 */
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "CameraRig.h"
#include "showroom/tools/MathEx.h"

namespace {

using TestSupport::CameraRig;
using XInput::CamControllerPreset;
using XInput::CamPreset;
using XInput::DampState;
using XInput::ZoomMode;

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tol, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tol) << what << " [" << i << "]";
}

float degrees(float radians) { return glm::degrees(radians); }
// A conversion between the horizontal and vertical field of view scales this tangent by the
// aspect; scaling the angle itself would be wrong.
float tanHalf(float deg) { return std::tan(glm::radians(deg) * 0.5f); }

// --- rotation ---

struct RotateCase {
    std::string name;
    glm::vec2 yawRange;
    float yaw;  // start
    float dragX;  // input units; speedRot 150 degrees per unit
    // Goes into isPitchReverse, which despite its name turns the yaw drag round too: 45 - 30 = 15
    // in place of 75.
    bool reverse;
    float yawTarget;
};

void PrintTo(const RotateCase& c, std::ostream* os) { *os << c.name; }

class RotateTarget : public CameraRig, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(RotateTarget, IsWrappedAndKeptInTheYawRange) {
    const auto& c = GetParam();
    auto view = limitedView();
    view.yawRange = c.yawRange;
    view.yaw = c.yaw;
    view.isPitchReverse = c.reverse;
    ctrl->setPreset(view);
    // Records the point and the yaw that the update measures from; the drag is the difference
    // between the two points.
    ctrl->rotStart({0.5f, 0.5f});
    ctrl->rotUpdate({0.5f + c.dragX, 0.5f});
    // No frame has been stepped, so this is the target alone, after wrapping and then clamping.
    EXPECT_NEAR(ctrl->yawTarget(), c.yawTarget, 1e-3f);
    EXPECT_TRUE(has(ctrl->dampState, DampState::Rotate));
}

// The target is yaw + 150 x drag. From 10 a drag of -0.4 gives -50, wrapped to 310. In the range
// 300..60, a target of 200 is 100 from 300 and 140 from 60, so it goes to 300. The authored
// -60..60 becomes 300..60, and -150, wrapped to 210, also ends at 300.
INSTANTIATE_TEST_SUITE_P(Cases, RotateTarget, ::testing::Values(
    RotateCase{"Plain", {0, 360}, 45, 0.2f, false, 75},
    RotateCase{"ReverseTurnsTheOtherWay", {0, 360}, 45, 0.2f, true, 15},
    RotateCase{"WrapsBelow0", {0, 360}, 10, -0.4f, false, 310},
    RotateCase{"WrapsAbove360", {0, 360}, 350, 0.2f, false, 20},
    // 300..60 wraps through 0: the gap 60..300 sends a target to its nearer end.
    RotateCase{"WrappedRangeGapNearMin", {300, 60}, 0, 200.0f / 150.0f, false, 300},
    RotateCase{"WrappedRangeGapNearMax", {300, 60}, 0, 100.0f / 150.0f, false, 60},
    RotateCase{"WrappedRangeInside", {300, 60}, 0, -40.0f / 150.0f, false, 320},
    RotateCase{"AuthoredNegativeRangeIsSetUp", {-60, 60}, 0, -1.0f, false, 300},
    RotateCase{"PlainRangeClamps", {20, 90}, 45, 0.4f, false, 90}),
    [](const auto& info) { return info.param.name; });

struct PitchCase {
    std::string name;
    float pitch;
    // Positive is an upward drag, which lowers the pitch unless reversed.
    float dragY;
    bool reverse;
    float pitchTarget;
};

void PrintTo(const PitchCase& c, std::ostream* os) { *os << c.name; }

class PitchTarget : public CameraRig, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(PitchTarget, FollowsTheVerticalDragWithinItsRange) {
    const auto& c = GetParam();
    auto view = limitedView();
    view.pitch = c.pitch;
    view.isPitchReverse = c.reverse;
    ctrl->setPreset(view);
    ctrl->rotStart({0.5f, 0.5f});
    ctrl->rotUpdate({0.5f, 0.5f + c.dragY});
    // Pitch takes the drag with the opposite sign to yaw: 7 - 0.1 x 150 = -8.
    EXPECT_NEAR(ctrl->pitchTarget(), c.pitchTarget, 1e-3f);
}

// Wrapping before clamping decides the last row: 202 clamped directly would stop at 90, the
// opposite end from -90.
INSTANTIATE_TEST_SUITE_P(Cases, PitchTarget, ::testing::Values(
    PitchCase{"UpwardDragLowersPitch", 7, 0.1f, false, -8},
    PitchCase{"ReverseRaisesIt", 7, 0.1f, true, 22},
    PitchCase{"ClampedAt90", 7, -1.0f, false, 90},
    PitchCase{"ClampedAtMinus90", 7, 1.0f, false, -90},
    // 7 + 195 = 202 wraps to -158, which the -90..90 range sends to -90.
    PitchCase{"WrappedBeforeClamping", 7, -1.3f, false, -90}),
    [](const auto& info) { return info.param.name; });

TEST_F(CameraRig, YawTurnsThroughZeroTheShortWayAndStaysWithin0To360) {
    auto view = limitedView();
    view.yaw = 10;
    ctrl->setPreset(view);
    ctrl->startCustomYawTarget(350, true);
    // This name hides the rig's frames function, so the loop steps the player directly.
    int frames = 0;
    // The bound turns a rotation that does not finish into a failed check instead of an endless
    // loop.
    while (has(ctrl->dampState, DampState::Rotate) && frames < 500) {
        player.step(0.05f);
        ++frames;
        // The wrap has to hold in the frames on the way too, including the one that crosses 0.
        ASSERT_GE(ctrl->yaw, 0.0f);
        ASSERT_LT(ctrl->yaw, 360.0f);
        // The short way: never through the far side (180).
        ASSERT_TRUE(ctrl->yaw <= 10.0f || ctrl->yaw >= 350.0f) << ctrl->yaw << " after " << frames << " frames";
    }
    EXPECT_LT(frames, 500);
    EXPECT_NEAR(ctrl->yaw, 350.0f, 0.1f);
}

// The signed shortest turn from a to b, in -180..180.
float turnBetween(float a, float b) { return Tools::MathEx::RepeatAngle(b - a, -180.0f, 180.0f); }

struct AngleDampCase {
    std::string name;
    glm::vec2 yawRange, pitchRange;
    float yaw, pitch;  // start
    float yawTarget, pitchTarget;  // given to the animated programmatic moves
    // Differ from the targets where a target lies outside its range or the short way to it leaves
    // the range.
    float yawEnd, pitchEnd;  // where the damping leaves the camera
};

void PrintTo(const AngleDampCase& c, std::ostream* os) { *os << c.name; }

class AngleDamping : public CameraRig, public ::testing::WithParamInterface<AngleDampCase> {};

// Every frame the angles lie on the short arc from the start to the end and inside their ranges; the
// rotation then stops, and the camera is not placed any more.
TEST_P(AngleDamping, TakesTheShortWayAndStopsInsideTheRange) {
    const auto& c = GetParam();
    auto view = limitedView();
    view.yawRange = c.yawRange;
    view.pitchRange = c.pitchRange;
    view.yaw = c.yaw;
    view.pitch = c.pitch;
    ctrl->setPreset(view);
    // Both axes run under the same Rotate flag, so the loop below ends once neither has any way
    // left to go.
    ctrl->startCustomPitchTarget(c.pitchTarget, true);
    ctrl->startCustomYawTarget(c.yawTarget, true);
    int changes = 0;
    ctrl->onChange.add([&] { ++changes; });
    // A value on the short arc splits it into two turns that add up to the whole. From 350 to 10
    // the arc is 20: 355 gives 5 + 15 and passes, while 180 gives 170 + 170 and fails. When start
    // and end are equal, it requires the axis to stay still.
    const auto onArc = [](float start, float v, float end) {
        return std::fabs(turnBetween(start, v)) + std::fabs(turnBetween(v, end)) <= std::fabs(turnBetween(start, end)) + 1e-3f;
    };
    int n = 0;
    while (has(ctrl->dampState, DampState::Rotate) && n < 500) {
        player.step(0.05f);
        ++n;
        ASSERT_GE(ctrl->yaw, 0.0f);
        ASSERT_LT(ctrl->yaw, 360.0f);
        // An angle inside its range comes back from the clamp unchanged. A plain comparison with
        // the two ends would fail for a wrapped range such as 300..60, where the minimum is the
        // larger number.
        ASSERT_EQ(Tools::MathEx::ClampAngle(ctrl->yaw, ctrl->yawRange.x, ctrl->yawRange.y), ctrl->yaw) << "frame " << n;
        ASSERT_EQ(Tools::MathEx::ClampAngle(ctrl->pitch, ctrl->pitchRange.x, ctrl->pitchRange.y), ctrl->pitch) << "frame " << n;
        ASSERT_TRUE(onArc(c.yaw, ctrl->yaw, c.yawEnd)) << ctrl->yaw << " in frame " << n;
        ASSERT_TRUE(onArc(c.pitch, ctrl->pitch, c.pitchEnd)) << ctrl->pitch << " in frame " << n;
    }
    ASSERT_LT(n, 500) << "the rotation must stop";
    EXPECT_NEAR(ctrl->yaw, c.yawEnd, 0.1f);
    EXPECT_NEAR(ctrl->pitch, c.pitchEnd, 0.1f);
    // The count after the rotation has ended; frames stepped from here on must not add to it.
    const int placed = changes;
    frames(5);
    EXPECT_EQ(changes, placed) << "a stopped rotation places the camera no more";
}

// The ranges for rows in which this axis is not meant to be limited.
const glm::vec2 fullTurn{0, 360};
const glm::vec2 upright{-90, 90};

// A target outside the range is moved to an end first, and the short way is chosen afterwards:
// from 0, a target of 200 becomes 300, reached by turning down 60. From 70, 290 is 140 down or 220
// up; the turn goes down and is held at 60, although the longer way would have stayed inside.
INSTANTIATE_TEST_SUITE_P(Cases, AngleDamping, ::testing::Values(
    AngleDampCase{"UpThroughZero", fullTurn, upright, 350, 7, 10, 7, 10, 7},
    AngleDampCase{"WrappedRangeAcrossZero", {300, 60}, upright, 320, 7, 40, 7, 40, 7},
    // 300..60 wraps through 0: a target in the gap goes to the nearer end.
    AngleDampCase{"WrappedRangeTarget200SnapsTo300", {300, 60}, upright, 0, 7, 200, 7, 300, 7},
    AngleDampCase{"WrappedRangeTarget100SnapsTo60", {300, 60}, upright, 0, 7, 100, 7, 60, 7},
    // 60..300 leaves out 0: the short way from 70 to 290 leaves the range, so the camera stops at 60.
    AngleDampCase{"ShortWayOutOfThePlainRangeStopsAtItsEnd", {60, 300}, upright, 70, 7, 290, 7, 60, 7},
    // 200..160 wraps, leaving out 160..200: from 150 the short way to 210 crosses the gap.
    AngleDampCase{"ShortWayThroughTheGapStopsAtItsEnd", {200, 160}, upright, 150, 7, 210, 7, 160, 7},
    AngleDampCase{"PitchDownThroughZero", fullTurn, upright, 45, 20, 45, -30, 45, -30},
    // The short way from 160 to -160 runs through 180, outside -170..170.
    AngleDampCase{"PitchShortWayOutOfItsRangeStopsAtItsEnd", fullTurn, {-170, 170}, 45, 160, 45, -160, 45, 170},
    AngleDampCase{"BothAxesArriveTogether", fullTurn, upright, 30, -10, 300, 40, 300, 40}),
    [](const auto& info) { return info.param.name; });

TEST_F(CameraRig, RotationDampsExponentiallyAndStopsPlacingOnceArrived) {
    ctrl->setPreset(limitedView());
    int changes = 0;
    ctrl->onChange.add([&] { ++changes; });
    ctrl->rotStart({0.5f, 0.5f});
    ctrl->rotUpdate({0.7f, 0.5f});  // yaw target 75
    frames(1);
    // k = 0.05 s x 5 per second.
    EXPECT_NEAR(ctrl->yaw, 45.0f + 30.0f * 0.25f, 1e-3f);
    // Setting the target raised no change; the single frame did.
    EXPECT_EQ(changes, 1);
    // One frame has already placed the camera. The frames counted here place it too, apart from
    // the last, so the total is 1 + (n - 1) = n.
    const int n = settle();
    EXPECT_NEAR(ctrl->yaw, 75.0f, 0.1f);
    EXPECT_EQ(changes, n) << "the frame that clears the last axis does not place the camera";
    frames(3);
    EXPECT_EQ(changes, n);
}

// A frame in which the clock stands still moves no angle, which is not an angle held at its range's end:
// the rotation goes on afterwards.
TEST_F(CameraRig, AFrameWithoutTimeDoesNotEndTheRotation) {
    ctrl->setPreset(limitedView());
    ctrl->rotStart({0.5f, 0.5f});
    ctrl->rotUpdate({0.7f, 0.5f});  // yaw target 75
    // The share of the way covered is time x speed, so it is 0 here and the yaw stays at 45.
    // Taking an unmoved angle as arrived would stop the rotation 30 degrees short.
    player.step(0.0f);
    EXPECT_TRUE(has(ctrl->dampState, DampState::Rotate));
    settle();
    EXPECT_NEAR(ctrl->yaw, 75.0f, 0.1f);
}

TEST_F(CameraRig, RotStartStopsTheCameraWhereItIs) {
    ctrl->setPreset(limitedView());
    ctrl->rotStart({0.5f, 0.5f});
    ctrl->rotUpdate({0.7f, 0.5f});
    frames(2);
    // Two frames each cover a quarter of what is left, so the yaw is about 58.1, well short of 75.
    const float yaw = ctrl->yaw;
    // A new start drops the old target, so the camera does not drift on under a resting finger.
    ctrl->rotStart({0.1f, 0.1f});
    EXPECT_FALSE(has(ctrl->dampState, DampState::Rotate));
    frames(2);
    EXPECT_EQ(ctrl->yaw, yaw);
    // The next update measures from the new start and the yaw reached.
    ctrl->rotUpdate({0.2f, 0.1f});
    // A drag of 0.1 x 150 adds 15 to the yaw reached, not to the abandoned target of 75.
    EXPECT_NEAR(ctrl->yawTarget(), yaw + 15.0f, 1e-3f);
}

// --- pan ---

struct PanCase {
    std::string name;
    // Selects what scales the pan: the distance in PosZ mode, the field of view in Fov mode.
    ZoomMode mode;
    float yaw;
    glm::vec2 move;  // input units from the pan's start
    glm::vec3 target;
};

void PrintTo(const PanCase& c, std::ostream* os) { *os << c.name; }

class Pan : public CameraRig, public ::testing::WithParamInterface<PanCase> {};

// Screen 1000 pixels wide, speedPan 200: a move m shifts the target by -m / 1000 x 200 x (|posZ| = 8,
// or fov = 30) along the camera's right and up axes; the box is the origin +-1.
TEST_P(Pan, MovesAlongTheCameraAxesAndStopsAtTheBox) {
    const auto& c = GetParam();
    auto view = limitedView(c.mode);
    view.yaw = c.yaw;
    // With no pitch the camera's up axis is world Y, so the expected targets can be written axis
    // by axis.
    view.pitch = 0;
    ctrl->setPreset(view);
    ctrl->panStart({0.3f, 0.3f});
    ctrl->panUpdate(glm::vec2(0.3f, 0.3f) + c.move);
    expectNear(ctrl->originTarget(), c.target, 1e-4f, "target");
    settle();
    // Damping stops a little before the target, once within about 0.032 of it, hence the wide
    // tolerance.
    expectNear(ctrl->origin, c.target, 0.04f, "origin");
    // The start and the target both lie in the box, and so does the straight way between them.
    EXPECT_TRUE(ctrl->bounds.contains(ctrl->origin));
}

INSTANTIATE_TEST_SUITE_P(Cases, Pan, ::testing::Values(
    PanCase{"PosZInside", ZoomMode::PosZ, 0, {-0.25f, 0.125f}, {0.4f, -0.2f, 0}},
    PanCase{"PosZLeavesRight", ZoomMode::PosZ, 0, {-1.0f, 0}, {1, 0, 0}},
    PanCase{"PosZLeavesCorner", ZoomMode::PosZ, 0, {2.0f, -2.0f}, {-1, 1, 0}},
    PanCase{"TurnedCameraPansAlongItsRight", ZoomMode::PosZ, 90, {-0.25f, 0}, {0, 0, -0.4f}},
    PanCase{"FovScalesByTheFieldOfView", ZoomMode::Fov, 0, {-0.1f, 0}, {0.6f, 0, 0}},
    PanCase{"FovLeavesTheBox", ZoomMode::Fov, 0, {0, 0.5f}, {0, -1, 0}}),
    [](const auto& info) { return info.param.name; });

TEST_F(CameraRig, PanArrivesAndClearsItsAxis) {
    auto view = limitedView();
    view.yaw = 0;
    view.pitch = 0;
    ctrl->setPreset(view);
    ctrl->panStart({0, 0});
    ctrl->panUpdate({-0.25f, 0});
    frames(1);
    // Pan covers a quarter of the way in a 0.05 s frame, the same share as rotation.
    EXPECT_NEAR(ctrl->origin.x, 0.4f * 0.25f, 1e-5f);
    settle();
    EXPECT_FALSE(has(ctrl->dampState, DampState::Pan));
    // The remaining distance is below the root of 0.001; the origin is not snapped onto its
    // target.
    EXPECT_LT(glm::distance(ctrl->origin, ctrl->originTarget()), std::sqrt(0.001f));
}

// --- zoom ---

struct DollyCase {
    std::string name;
    ZoomMode mode;
    // Zero switches the dependence on distance off; otherwise the step is scaled by how far the
    // current value is from this one.
    float base;
    float ratio;
    float spread;  // pixels the fingers move apart
    // Both targets are given in each row, since a pinch must move one and leave the other at its
    // start.
    float posZTarget;
    float fovTarget;
};

void PrintTo(const DollyCase& c, std::ostream* os) { *os << c.name; }

class Dolly : public CameraRig, public ::testing::WithParamInterface<DollyCase> {};

// Start: posZ -8, fov 30, speedDolly 0.05.
TEST_P(Dolly, PinchMovesTheZoomTarget) {
    const auto& c = GetParam();
    ctrl->speedDollyBase = c.base;
    ctrl->speedDollyRatio = c.ratio;
    ctrl->setPreset(limitedView(c.mode));
    // The argument is the distance between the fingers. Its absolute size does not matter here, as
    // the update uses the change from it.
    ctrl->dollyStart(200);
    ctrl->dollyUpdate(200 + c.spread);
    EXPECT_NEAR(ctrl->posZTarget(), c.posZTarget, 1e-4f);
    EXPECT_NEAR(ctrl->fovTarget(), c.fovTarget, 1e-4f);
    settle();
    EXPECT_NEAR(ctrl->posZ, c.posZTarget, 1e-3f);
    EXPECT_NEAR(ctrl->fov(), c.fovTarget, 0.1f);
}

// The plain step is 0.05 x spread, so 100 pixels take posZ from -8 to -3, and -100 would give -13,
// cut to -10. The field of view goes the other way, 30 - 5 = 25. With base 4 and ratio 0.5 the
// factor is (2 - 1) x 0.5 + 1 = 1.5, so -8 + 7.5 = -0.5. A ratio of 3 acts as 1.
INSTANTIATE_TEST_SUITE_P(Cases, Dolly, ::testing::Values(
    DollyCase{"PosZSpreadMovesTowardTheOrigin", ZoomMode::PosZ, 0, 1, 100, -3, 30},
    DollyCase{"PosZPinchMovesAway", ZoomMode::PosZ, 0, 1, -20, -9, 30},
    DollyCase{"PosZClampedToItsRange", ZoomMode::PosZ, 0, 1, -100, -10, 30},
    // (|-8 / 4| - 1) x 1 + 1 = 2: twice the plain step.
    DollyCase{"PosZDistanceDependent", ZoomMode::PosZ, 4, 1, 100, 2, 30},
    DollyCase{"PosZDistanceDependentHalfRatio", ZoomMode::PosZ, 4, 0.5f, 100, -0.5f, 30},
    DollyCase{"PosZRatioAbove1CountsAs1", ZoomMode::PosZ, 4, 3, 100, 2, 30},
    DollyCase{"FovSpreadNarrowsTheView", ZoomMode::Fov, 0, 1, 100, -8, 25},
    DollyCase{"FovPinchWidensIt", ZoomMode::Fov, 0, 1, -200, -8, 40},
    DollyCase{"FovClampedToItsRange", ZoomMode::Fov, 0, 1, 1000, -8, 10},
    // (|30 / 15| - 1) x 1 + 1 = 2.
    DollyCase{"FovDistanceDependent", ZoomMode::Fov, 15, 1, 100, -8, 20},
    DollyCase{"FovDistanceDependentNoRatio", ZoomMode::Fov, 15, 0, 100, -8, 25}),
    [](const auto& info) { return info.param.name; });

// --- lock ---

TEST_F(CameraRig, LockedCameraIgnoresEveryGesture) {
    ctrl->setPreset(limitedView());
    // Gives each gesture a live target and flag before locking, so a start or update that slips
    // through the lock has something to alter.
    ctrl->rotStart({0, 0});
    ctrl->rotUpdate({0.1f, 0.1f});
    ctrl->panStart({0, 0});
    ctrl->panUpdate({-0.1f, 0});
    ctrl->dollyStart(0);
    ctrl->dollyUpdate(20);
    const float yawT = ctrl->yawTarget(), pitchT = ctrl->pitchTarget();
    const glm::vec3 originT = ctrl->originTarget();
    const float posZT = ctrl->posZTarget(), fovT = ctrl->fovTarget();
    const DampState state = ctrl->dampState;

    // The lock is set between gestures and has to stop the starts as well: a start that got
    // through would clear the flag of its gesture.
    ctrl->isLock = true;
    ctrl->rotStart({0.5f, 0.5f});
    ctrl->rotUpdate({0.9f, 0.9f});
    ctrl->panStart({0.5f, 0.5f});
    ctrl->panUpdate({0.9f, 0.9f});
    ctrl->dollyStart(50);
    ctrl->dollyUpdate(500);
    EXPECT_EQ(ctrl->yawTarget(), yawT);
    EXPECT_EQ(ctrl->pitchTarget(), pitchT);
    EXPECT_EQ(ctrl->originTarget(), originT);
    EXPECT_EQ(ctrl->posZTarget(), posZT);
    EXPECT_EQ(ctrl->fovTarget(), fovT);
    EXPECT_EQ(ctrl->dampState, state) << "a locked start clears nothing either";
}

// --- programmatic moves ---

TEST_F(CameraRig, CustomTargetsJumpOrDamp) {
    ctrl->setPreset(limitedView());
    int changes = 0;
    ctrl->onChange.add([&] { ++changes; });

    // The last argument chooses between a jump, which places the camera at once, and a damped
    // move, which sets a target and waits for frames.
    ctrl->startCustomOriginTarget({0.5f, 0, 0}, false);
    EXPECT_EQ(ctrl->origin, glm::vec3(0.5f, 0, 0));
    ctrl->startCustomOriginTarget({0, 0.5f, 0}, true);
    EXPECT_EQ(ctrl->origin, glm::vec3(0.5f, 0, 0));
    EXPECT_TRUE(has(ctrl->dampState, DampState::Pan));
    // The jump raised the one change; starting the animated move raised none.
    EXPECT_EQ(changes, 1);
    settle();
    expectNear(ctrl->origin, {0, 0.5f, 0}, 0.04f, "origin");

    // Jumps clamp the distance, and the field of view through its setter.
    ctrl->startCustomDollyTarget(200, -30, false);
    // The field of view comes first in the call and the distance second: -30 is cut to -10, and
    // 200 to 179, because PosZ mode leaves the field of view unlimited apart from the outer
    // bounds.
    EXPECT_EQ(ctrl->posZ, -10.0f);
    EXPECT_NEAR(ctrl->fov(), 179.0f, 1e-3f);
    EXPECT_NEAR(ctrl->fovTemp, 179.0f, 1e-3f);
    ctrl->startCustomDollyTarget(40, -5, true);
    EXPECT_TRUE(has(ctrl->dampState, DampState::Dolly));
    settle();
    EXPECT_NEAR(ctrl->posZ, -5.0f, 1e-3f);
    EXPECT_NEAR(ctrl->fov(), 40.0f, 0.1f);

    // Jumps of the angles are taken as they are.
    ctrl->startCustomYawTarget(400, false);
    EXPECT_EQ(ctrl->yaw, 400.0f);
    // The state keeps its 400 while the target is wrapped to 40, so the two agree as angles and no
    // rotation is pending.
    EXPECT_NEAR(ctrl->yawTarget(), 40.0f, 1e-4f);
    ctrl->startCustomPitchTarget(120, false);
    // Beyond the -90..90 range on purpose: a jump bypasses the clamp that the animated call below
    // applies.
    EXPECT_EQ(ctrl->pitch, 120.0f);
    EXPECT_FALSE(has(ctrl->dampState, DampState::Rotate));

    ctrl->startCustomPitchTarget(120, true);
    EXPECT_EQ(ctrl->pitchTarget(), 90.0f) << "an animated pitch is wrapped and clamped";
    ctrl->startCustomYawTarget(-30, true);
    EXPECT_NEAR(ctrl->yawTarget(), 330.0f, 1e-4f);
    // The damping starts from the unwrapped 400 and the pitch of 120, and must bring both back
    // into range.
    settle();
    EXPECT_NEAR(ctrl->yaw, 330.0f, 0.1f);
    EXPECT_NEAR(ctrl->pitch, 90.0f, 0.1f);

    ctrl->startCustomOriginTarget({0, 0, 0}, true);
    // Ends the move where it stands, without a frame being stepped towards the target.
    ctrl->stopCustomTarget();
    EXPECT_EQ(ctrl->dampState, DampState::None);
}

// --- field of view ---

// Screen 1000 x 500: aspect 2.
TEST_F(CameraRig, HorizontalAxisConvertsWithTheAspect) {
    ctrl->setPreset(limitedView());
    EXPECT_NEAR(ctrl->fov(), 30.0f, 1e-4f);
    // Switching the axis writes nothing to the camera; it changes how the same vertical angle is
    // read, here 30 as about 56.4 across.
    ctrl->isFovHorizonalAxis = true;
    EXPECT_NEAR(ctrl->fov(), degrees(2.0f * std::atan(tanHalf(30) * 2.0f)), 1e-3f) << "reading the same camera";
    ctrl->setFov(60);
    // 60 degrees across an aspect of 2 is about 32.2 down, as tan 30 / 2 is the tangent of 16.1.
    EXPECT_NEAR(camera->fieldOfView(), degrees(2.0f * std::atan(tanHalf(60) / 2.0f)), 1e-3f);
    EXPECT_NEAR(ctrl->fov(), 60.0f, 1e-3f);
    // Gives the camera's vertical angle for a requested one without writing it.
    EXPECT_NEAR(ctrl->getFovRaw(60), camera->fieldOfView(), 1e-5f);
}

TEST_F(CameraRig, RecalcFovReappliesTheRememberedFovOnTheNewAxis) {
    ctrl->setPreset(limitedView());
    ctrl->setFov(40);
    ctrl->isFovHorizonalAxis = true;
    // Takes the remembered 40 as a horizontal angle now, so the camera narrows from 40 to about
    // 20.6.
    ctrl->recalcFov();
    EXPECT_NEAR(ctrl->fov(), 40.0f, 1e-3f);
    EXPECT_NEAR(camera->fieldOfView(), degrees(2.0f * std::atan(tanHalf(40) / 2.0f)), 1e-3f);
}

TEST_F(CameraRig, RecalcFovBeforeAnyFovWasSetChangesNothing) {
    // Set on the camera directly, past the controller, so nothing is remembered.
    camera->setFieldOfView(47);
    // A non-finite value marks that no field of view has been set; recalcFov must skip it, or it
    // would reach the camera.
    ASSERT_FALSE(std::isfinite(ctrl->fovTemp));
    ctrl->recalcFov();
    EXPECT_EQ(camera->fieldOfView(), 47.0f);
}

TEST_F(CameraRig, FovOffsetKeepsTheReadingAndShiftsTheCamera) {
    ctrl->setPreset(limitedView());
    // Takes effect immediately: the camera goes to 30 + 5 without another setFov call.
    ctrl->setFovOffset(5);
    EXPECT_NEAR(ctrl->fov(), 30.0f, 1e-4f);
    EXPECT_NEAR(camera->fieldOfView(), 35.0f, 1e-4f);
    EXPECT_NEAR(ctrl->getFovRaw(20), 25.0f, 1e-4f);
    ctrl->isFovHorizonalAxis = true;
    // The offset is added before the axis conversion, 20 + 5 = 25 across. Adding it to the
    // converted angle would give a different result.
    EXPECT_NEAR(ctrl->getFovRaw(20), degrees(2.0f * std::atan(tanHalf(25) / 2.0f)), 1e-3f) << "offset on the measured axis";
    ctrl->isFovHorizonalAxis = false;
    ctrl->setFovOffset(0);
    EXPECT_NEAR(camera->fieldOfView(), 30.0f, 1e-4f);
    EXPECT_NEAR(ctrl->fov(), 30.0f, 1e-4f);
}

TEST_F(CameraRig, FovSetterClampsAndRemembers) {
    ctrl->setPreset(limitedView(ZoomMode::Fov));
    ctrl->setFov(5);
    EXPECT_NEAR(ctrl->fov(), 10.0f, 1e-4f);
    // The value after clamping is remembered, so a later recalcFov would reapply 10 and not the
    // requested 5.
    EXPECT_EQ(ctrl->fovTemp, 10.0f);
}

TEST(CamControllerWithoutCamera, FovReadsZeroAndWritesNothing) {
    Platform::Scene scene;
    // Built without the rig, so there is a controller but no camera for it to drive.
    auto* ctrl = scene.createObject("CamController")->addComponent<XInput::CamController>();
    ctrl->setPreset(CamPreset{});
    EXPECT_EQ(ctrl->fov(), 0.0f);
    // Without a camera the preset's field of view is not remembered either, which leaves recalcFov
    // below with nothing to apply.
    EXPECT_FALSE(std::isfinite(ctrl->fovTemp));
    ctrl->recalcFov();
    EXPECT_EQ(ctrl->yaw, 45.0f) << "the orbit state is still taken";
}

}  // namespace
