/*
 * Sets a camera controller's orbit state, presets and blends and checks the values it then holds,
 * along with the transform and field of view of the camera it drives. The table-driven tests share
 * one path: a row supplies input and expected numbers, the rig's controller takes them, and the
 * result is compared with geometry or arithmetic worked out separately in the test. Placement
 * comes first, then the limits a preset installs, then comparison with a preset, then blends of
 * two to four presets. Several tests begin by applying a limited view or starting a damped move,
 * so that there is old state for the call under test to replace or stop. The order matters there:
 * without that first step, the checks on cleared damping or lifted ranges would prove nothing.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CameraRig.h"
#include "showroom/tools/MathEx.h"

namespace {

using TestSupport::CameraRig;
using XInput::CamControllerPreset;
using XInput::CamPreset;
using XInput::DampState;
using XInput::ZoomMode;

// Stands for an open end of a range: an unlimited yaw, pitch or distance runs from -maxFloat to
// maxFloat, not to infinity, so the ranges can be compared exactly.
constexpr float maxFloat = std::numeric_limits<float>::max();

// Takes degrees, as the controller's angles are in degrees while std::sin wants radians.
float sinD(float d) { return std::sin(glm::radians(d)); }
float cosD(float d) { return std::cos(glm::radians(d)); }

// Compares component by component with non-fatal checks, so one failing call reports each axis
// that is off, labelled with its index.
void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tol, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tol) << what << " [" << i << "]";
}

// The angle brought into 0..360, for comparing angles that may carry whole turns.
float turn(float degrees) { return Tools::MathEx::RepeatAngle(degrees, 0.0f, 360.0f); }

// --- placement ---

struct PlacementCase {
    std::string name;
    glm::vec3 origin;
    // These go into the controller's state and must come out unchanged.
    float yaw, pitch, roll, posZ, yawOffsetFix;
    // Offsets are added while placing: with yaw 10 and yawOffset 80 the camera stands as for yaw
    // 90, yet the state still says 10.
    float yawOffset, pitchOffset, posZOffset;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct as raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class Placement : public CameraRig, public ::testing::WithParamInterface<PlacementCase> {};

// Expected from the orbit geometry written out: the forward axis of yaw Y and pitch X is
// (sin Y cos X, -sin X, cos Y cos X), the camera stands posZ along it from the origin, then the Z
// coordinate moves by cos(Y) x yawOffsetFix; roll turns the right axis about forward toward up.
TEST_P(Placement, PositionAndAxesFollowTheOrbitState) {
    const auto& c = GetParam();
    // The state is written straight into the fields, so it takes the updatePos call below to turn
    // it into a camera transform.
    ctrl->origin = c.origin;
    ctrl->yaw = c.yaw;
    ctrl->pitch = c.pitch;
    ctrl->roll = c.roll;
    ctrl->posZ = c.posZ;
    ctrl->yawOffsetFix = c.yawOffsetFix;
    ctrl->yawOffset = c.yawOffset;
    ctrl->pitchOffset = c.pitchOffset;
    ctrl->posZOffset = c.posZOffset;
    ctrl->updatePos();

    // The offset angles drive everything below, including the yawOffsetFix term. For yaw 30 with
    // offset 30 the cosine is that of 60 degrees, 0.5, so a fix of 2 moves Z by 1; with the bare
    // yaw it would be about 1.73.
    const float y = c.yaw + c.yawOffset;
    const float x = c.pitch + c.pitchOffset;
    const glm::vec3 forward{sinD(y) * cosD(x), -sinD(x), cosD(y) * cosD(x)};
    // Right and up of the unrolled camera, then the roll within their plane.
    const glm::vec3 right0{cosD(y), 0.0f, -sinD(y)};
    // The operand order gives up and not down: at yaw 0 and pitch 0, (0, 0, 1) x (1, 0, 0) is (0,
    // 1, 0).
    const glm::vec3 up0 = glm::cross(forward, right0);
    const glm::vec3 right = right0 * cosD(c.roll) + up0 * sinD(c.roll);
    // A negative posZ puts the camera behind its own forward axis, looking at the origin. With
    // pitch 30 and posZ -8, forward.y is -0.5, so the camera stands 4 above the origin.
    glm::vec3 position = c.origin + forward * (c.posZ + c.posZOffset);
    // The shift is along world Z and ignores pitch and roll. At yaw 180 with posZ -8 and a fix of
    // 2, Z is 8 - 2 = 6; at yaw 90 the cosine is zero and nothing moves.
    position.z += cosD(y) * c.yawOffsetFix;

    // The position has the looser tolerance because an error in the direction is multiplied by the
    // distance to the origin.
    expectNear(camTransform().position(), position, 1e-4f, "position");
    expectNear(camTransform().forward(), forward, 1e-5f, "forward");
    expectNear(camTransform().right(), right, 1e-5f, "right");
    // Compared exactly: the fields must hold the very floats written above, so adding an offset
    // and subtracting it again could already fail.
    EXPECT_EQ(ctrl->yaw, c.yaw) << "offsets are never stored into the state";
    EXPECT_EQ(ctrl->pitch, c.pitch);
    EXPECT_EQ(ctrl->posZ, c.posZ);
}

// The row name becomes the test name, so it must be unique and free of spaces and punctuation.
// YawThenPitchOrder tells the rotation order apart: forward is (0.866, -0.5, 0), which from (1, 2,
// 3) at posZ -5 gives (-3.33, 4.5, 3).
INSTANTIATE_TEST_SUITE_P(Cases, Placement, ::testing::Values(
    PlacementCase{"InFrontOfTheOrigin", {0, 0, 0}, 0, 0, 0, -8, 0, 0, 0, 0},
    PlacementCase{"Yaw90LooksAlongX", {0, 0, 0}, 90, 0, 0, -8, 0, 0, 0, 0},
    PlacementCase{"PitchUpStandsAbove", {0, 0, 0}, 0, 30, 0, -8, 0, 0, 0, 0},
    PlacementCase{"YawThenPitchOrder", {1, 2, 3}, 90, 30, 0, -5, 0, 0, 0, 0},
    PlacementCase{"RollTurnsOnlyTheAxes", {0, 0, 0}, 45, 7, 90, -8, 0, 0, 0, 0},
    PlacementCase{"AllAngles", {0.5f, -1, 2}, 200, -20, 15, -6, 0, 0, 0, 0},
    PlacementCase{"YawOffsetFixAtYaw0", {0, 0, 0}, 0, 0, 0, -8, 2, 0, 0, 0},
    PlacementCase{"YawOffsetFixAtYaw180", {0, 0, 0}, 180, 0, 0, -8, 2, 0, 0, 0},
    PlacementCase{"YawOffsetFixVanishesAtYaw90", {0, 0, 0}, 90, 0, 0, -8, 2, 0, 0, 0},
    PlacementCase{"YawOffsetFixUsesTheOffsetYaw", {0, 0, 0}, 30, 0, 0, -8, 2, 30, 0, 0},
    PlacementCase{"OffsetsAddOnPlacement", {0, 0, 0}, 10, 5, 0, -8, 0, 80, 10, -2}),
    [](const auto& info) { return info.param.name; });

TEST_F(CameraRig, OnChangeIsRaisedOnEveryPlacementUntilRemoved) {
    int changes = 0;
    // The id is what remove needs later. The listener captures the local counter by reference, so
    // it must not outlive this test.
    const auto id = ctrl->onChange.add([&] { ++changes; });
    ctrl->updatePos();
    // Applying a preset places the camera as well, and raises the event once, not once for each
    // value it sets.
    ctrl->setPreset(limitedView());
    EXPECT_EQ(changes, 2);
    ctrl->onChange.remove(id);
    ctrl->updatePos();
    EXPECT_EQ(changes, 2);
}

// --- presets and limits ---

struct LimitCase {
    std::string name;
    // A factory keeps the case copyable, which a unique_ptr member would prevent. It returns the
    // base type, so the controller has to tell a plain preset from a controller preset by its
    // dynamic type.
    std::function<std::unique_ptr<CamPreset>()> preset;
    glm::vec2 yawRange, pitchRange, posZRange, fovRange;
    glm::vec3 boundsCenter, boundsExtents;
    // May differ from the preset's own value, since the range in force clamps it: 150 becomes 120
    // in Fov mode.
    float fov;  // the field of view the camera ends with
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class Limits : public CameraRig, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(Limits, ComeFromThePresetAppliedLast) {
    const auto& c = GetParam();
    // A limited view first, so that every case shows what its own preset replaces.
    auto first = limitedView(ZoomMode::Fov);
    // A range that appears in no expected row, so a yaw range left over from this view cannot pass
    // for a new one.
    first.yawRange = {10, 20};
    ctrl->setPreset(first);
    // Leaves a rotation under way, which gives the check on dampState something that the next
    // preset must stop.
    ctrl->startCustomYawTarget(15, true);
    // The temporary preset is destroyed at the end of this statement, so the checks below read
    // what the controller took over from it.
    ctrl->setPreset(*c.preset());
    EXPECT_EQ(ctrl->dampState, DampState::None);
    EXPECT_EQ(ctrl->yawRange, c.yawRange);
    EXPECT_EQ(ctrl->pitchRange, c.pitchRange);
    EXPECT_EQ(ctrl->posZRange, c.posZRange);
    EXPECT_EQ(ctrl->fovRange, c.fovRange);
    expectNear(ctrl->bounds.center, c.boundsCenter, 1e-6f, "bounds centre");
    expectNear(ctrl->bounds.extents, c.boundsExtents, 1e-6f, "bounds extents");
    EXPECT_NEAR(ctrl->fov(), c.fov, 1e-4f);
    EXPECT_NEAR(camera->fieldOfView(), c.fov, 1e-4f);
    // The clamped value is remembered, not the requested one: after asking for 200 this is 179.
    EXPECT_NEAR(ctrl->fovTemp, c.fov, 1e-4f) << "the preset's field of view is remembered for recalcFov";
}

std::unique_ptr<CamPreset> plain(float fov) {
    auto p = std::make_unique<CamPreset>();
    p->fov = fov;
    return p;
}

// Starts from the defaults and changes what the row is about. The rows rely on those defaults: a
// posZRange of -10..10 or a field of view of 30 is expected in rows whose edit does not mention
// it.
std::unique_ptr<CamPreset> controllerPreset(const std::function<void(CamControllerPreset&)>& edit) {
    auto p = std::make_unique<CamControllerPreset>();
    edit(*p);
    return p;
}

const glm::vec2 none{-maxFloat, maxFloat};
// Holds even when nothing else is limited, which is why a plain preset asking for 200 ends at 179
// and one asking for 0.001 ends at 0.01.
const glm::vec2 anyFov{0.01f, 179.0f};

// Zoom mode decides which range a limited preset imposes: PosZ limits the distance and leaves the
// field of view at anyFov, Fov does the reverse. Yaw ends are wrapped, so -60 becomes 300 and 720
// becomes 0, but an end of exactly 360 is kept; otherwise 0..360 would collapse to 0..0.
INSTANTIATE_TEST_SUITE_P(Cases, Limits, ::testing::Values(
    LimitCase{"PlainPresetLiftsEveryRange", [] { return plain(30); }, none, none, none, anyFov, {0, 0, 0}, {5000, 5000, 5000}, 30},
    LimitCase{"PlainPresetFovStillWithin179", [] { return plain(200); }, none, none, none, anyFov, {0, 0, 0}, {5000, 5000, 5000}, 179},
    LimitCase{"PlainPresetFovStillAbove0_01", [] { return plain(0.001f); }, none, none, none, anyFov, {0, 0, 0}, {5000, 5000, 5000}, 0.01f},
    LimitCase{"PosZModeLimitsTheDistance",
              [] { return controllerPreset([](auto& p) { p.posZRange = {-12, -2}; }); },
              {0, 360}, {-90, 90}, {-12, -2}, anyFov, {0, 0, 0}, {1, 1, 1}, 30},
    LimitCase{"FovModeLimitsTheFieldOfView",
              [] { return controllerPreset([](auto& p) { p.zoomMode = ZoomMode::Fov; p.fov = 150; }); },
              {0, 360}, {-90, 90}, none, {10, 120}, {0, 0, 0}, {1, 1, 1}, 120},
    LimitCase{"NotLimitedIsUnlimited",
              [] { return controllerPreset([](auto& p) { p.isLimitRange = false; p.fov = 150; }); },
              none, none, none, anyFov, {0, 0, 0}, {5000, 5000, 5000}, 150},
    LimitCase{"YawRangeEndsSetUp",
              [] { return controllerPreset([](auto& p) { p.yawRange = {-60, 720}; }); },
              {300, 0}, {-90, 90}, {-10, 10}, anyFov, {0, 0, 0}, {1, 1, 1}, 30},
    LimitCase{"YawRange360StaysWhole",
              [] { return controllerPreset([](auto& p) { p.yawRange = {360, 360}; }); },
              {360, 360}, {-90, 90}, {-10, 10}, anyFov, {0, 0, 0}, {1, 1, 1}, 30},
    LimitCase{"BoxAroundTheOrigin",
              [] {
                  // The extents are relative to the origin. On X, 1 - 1 to 1 + 3 is 0..4, so
                  // centre 2 and half size 2; on Y, 2..2.5 gives 2.25 and 0.25; on Z, 1..2 gives
                  // 1.5 and 0.5.
                  return controllerPreset([](auto& p) {
                      p.origin = {1, 2, 3};
                      p.extentRangeX = {-1, 3};
                      p.extentRangeY = {0, 0.5f};
                      p.extentRangeZ = {-2, -1};
                  });
              },
              {0, 360}, {-90, 90}, {-10, 10}, anyFov, {2, 2.25f, 1.5f}, {2, 0.25f, 0.5f}, 30}),
    [](const auto& info) { return info.param.name; });

TEST_F(CameraRig, PlainPresetKeepsTheBehaviourOfTheLastControllerPreset) {
    auto view = limitedView(ZoomMode::Fov);
    view.isPitchReverse = true;
    ctrl->setPreset(view);
    // A plain preset carries a view but no behaviour, so zoom mode, pitch reversal and the limit
    // flag must survive it.
    CamPreset plainView;
    plainView.origin = {1, 0, 0};
    plainView.yaw = 10;
    plainView.yawOffsetFix = 0.5f;
    ctrl->setPreset(plainView);
    EXPECT_EQ(ctrl->zoomMode, ZoomMode::Fov);
    EXPECT_TRUE(ctrl->isPitchReverse);
    // The flag staying true does not mean that limits are in force: the first row of Limits shows
    // a plain preset lifting the ranges after the same kind of limited view.
    EXPECT_TRUE(ctrl->isLimitRange);
    EXPECT_EQ(ctrl->origin, glm::vec3(1, 0, 0));
    EXPECT_EQ(ctrl->yaw, 10.0f);
    EXPECT_EQ(ctrl->yawOffsetFix, 0.5f);
}

TEST_F(CameraRig, GetPresetStopsDampingAndReadsTheState) {
    ctrl->setPreset(limitedView());
    ctrl->startCustomOriginTarget({0.5f, 0, 0}, true);
    ctrl->startCustomYawTarget(90, true);
    // One frame leaves both moves partway, so the preset read below holds values that are neither
    // the start nor the target.
    frames(1);
    ASSERT_NE(ctrl->dampState, DampState::None);
    // Reading has a side effect: it ends the damping. That is why the origin and yaw can be
    // compared exactly with the state afterwards.
    const CamPreset p = ctrl->getPreset();
    EXPECT_EQ(ctrl->dampState, DampState::None);
    EXPECT_EQ(p.origin, ctrl->origin);
    EXPECT_EQ(p.yaw, ctrl->yaw);
    EXPECT_EQ(p.pitch, ctrl->pitch);
    EXPECT_EQ(p.posZ, -8.0f);
    EXPECT_NEAR(p.fov, 30.0f, 1e-4f);
    EXPECT_FALSE(ctrl->isDiff(p));
}

struct DiffCase {
    std::string name;
    // Applied to a preset that matches the camera, so the edit is the sole cause of a difference.
    std::function<void(CamPreset&)> edit;
    bool diff;
};

void PrintTo(const DiffCase& c, std::ostream* os) { *os << c.name; }

class Diff : public CameraRig, public ::testing::WithParamInterface<DiffCase> {};

TEST_P(Diff, ComparesWithTolerances) {
    const auto& c = GetParam();
    CamControllerPreset view = limitedView();
    view.origin = {0.1f, 0.2f, 0.3f};
    view.yaw = 10;
    ctrl->setPreset(view);
    // A yaw a whole turn away compares equal.
    ctrl->startCustomYawTarget(370, false);
    // Filled field by field from the applied view. yawOffsetFix is left out, as the comparison
    // ignores it.
    CamPreset other;
    other.origin = view.origin;
    other.yaw = view.yaw;
    other.pitch = view.pitch;
    other.roll = view.roll;
    other.posZ = view.posZ;
    other.fov = view.fov;
    c.edit(other);
    EXPECT_EQ(ctrl->isDiff(other), c.diff);
}

// Origins are compared by distance: 0.006 on both X and Y is about 0.0085 away and passes, though
// the parts add up to 0.012. The controller's yaw of 370 is wrapped to 10 but the preset's is not,
// so a preset with yaw 370 differs from a controller holding the same number.
INSTANTIATE_TEST_SUITE_P(Cases, Diff, ::testing::Values(
    DiffCase{"Same", [](CamPreset&) {}, false},
    DiffCase{"OriginWithin0_01", [](CamPreset& p) { p.origin.x += 0.006f; p.origin.y += 0.006f; }, false},
    DiffCase{"OriginBeyond0_01", [](CamPreset& p) { p.origin.z += 0.02f; }, true},
    DiffCase{"YawWithin0_1", [](CamPreset& p) { p.yaw += 0.05f; }, false},
    DiffCase{"YawBeyond0_1", [](CamPreset& p) { p.yaw += 0.2f; }, true},
    DiffCase{"YawOfThePresetIsNotWrapped", [](CamPreset& p) { p.yaw = 370; }, true},
    DiffCase{"PitchBeyond0_1", [](CamPreset& p) { p.pitch -= 0.2f; }, true},
    DiffCase{"RollBeyond0_1", [](CamPreset& p) { p.roll += 0.2f; }, true},
    DiffCase{"PosZWithin0_01", [](CamPreset& p) { p.posZ += 0.005f; }, false},
    DiffCase{"PosZBeyond0_01", [](CamPreset& p) { p.posZ += 0.02f; }, true},
    DiffCase{"FovBeyond0_01", [](CamPreset& p) { p.fov += 0.02f; }, true},
    DiffCase{"YawOffsetFixIsNotCompared", [](CamPreset& p) { p.yawOffsetFix = 3; }, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(CameraRig, PresetWhoseFovWasClampedDiffersFromTheCamera) {
    CamControllerPreset view = limitedView(ZoomMode::Fov);
    view.fov = 150;
    // The camera ends at 120, the top of the Fov range, and isDiff compares 150 with that.
    // Applying the same preset again cannot make the two equal.
    ctrl->setPreset(view);
    EXPECT_TRUE(ctrl->isDiff(view));
}

// --- blends ---

CamPreset view(glm::vec3 origin, float yaw, float pitch, float roll, float posZ, float fov, float fix) {
    CamPreset p;
    p.origin = origin;
    p.yaw = yaw;
    p.pitch = pitch;
    p.roll = roll;
    p.posZ = posZ;
    p.fov = fov;
    p.yawOffsetFix = fix;
    return p;
}

struct BlendCase {
    std::string name;
    // The number of presets selects the lerp overload.
    std::vector<CamPreset> presets;
    float ratio;
    glm::vec3 origin;
    // The yaw is given within 0..360, since the test wraps the controller's yaw before comparing.
    float yaw, pitch, roll, posZ, fov, fix;
};

void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }

class Blend : public CameraRig, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(Blend, MixesTheViews) {
    const auto& c = GetParam();
    ctrl->setPreset(limitedView(ZoomMode::Fov));
    // An unfinished move, so that the check for DampState::None shows the blend stopping it.
    ctrl->startCustomOriginTarget({1, 0, 0}, true);
    const float fovTemp = ctrl->fovTemp;
    int changes = 0;
    ctrl->onChange.add([&] { ++changes; });
    const auto& p = c.presets;
    // A row with another number of presets would call nothing and then fail on the change count.
    if (p.size() == 2) ctrl->lerp(p[0], p[1], c.ratio);
    if (p.size() == 3) ctrl->lerp(p[0], p[1], p[2], c.ratio);
    if (p.size() == 4) ctrl->lerp(p[0], p[1], p[2], p[3], c.ratio);
    EXPECT_EQ(ctrl->dampState, DampState::None);
    EXPECT_EQ(changes, 1);
    expectNear(ctrl->origin, c.origin, 1e-5f, "origin");
    // A blend may leave a whole turn in the yaw: halfway from 350 to 10 by the short way can be
    // 360, which must count as 0.
    EXPECT_NEAR(turn(ctrl->yaw), c.yaw, 1e-3f);
    EXPECT_NEAR(ctrl->pitch, c.pitch, 1e-3f);
    EXPECT_NEAR(ctrl->roll, c.roll, 1e-3f);
    EXPECT_NEAR(ctrl->posZ, c.posZ, 1e-4f);
    EXPECT_NEAR(ctrl->yawOffsetFix, c.fix, 1e-5f);
    EXPECT_NEAR(camera->fieldOfView(), c.fov, 1e-3f) << "written raw: not clamped to 10..120";
    EXPECT_EQ(ctrl->fovTemp, fovTemp) << "a blend leaves the remembered field of view alone";
}

// A's field of view of 5 lies below the Fov range of 10..120, so blends ending on it show that no
// clamping takes place. Its yaw of 350 makes the way to B cross 0.
const CamPreset A = view({0, 0, 0}, 350, -10, 0, -8, 5, 0);
const CamPreset B = view({2, 0, 0}, 10, 20, 40, -4, 35, 1);
const CamPreset C = view({2, 4, 0}, 30, 40, 0, -6, 25, 2);
const CamPreset D = view({0, 0, 8}, 90, 0, 180, -2, 65, 4);

// LinearQuarter goes a quarter of the 20 degree turn, 350 + 5 = 355, and the field of view a
// quarter of 30, giving 12.5. With two presets the ratio is clamped for everything; with three,
// linear values run on past the end, so posZ at 1.5 is -2 + 6 - 13.5 = -9.5.
INSTANTIATE_TEST_SUITE_P(Cases, Blend, ::testing::Values(
    // 350 -> 10 by the short way through 0.
    BlendCase{"LinearHalfway", {A, B}, 0.5f, {1, 0, 0}, 0, 5, 20, -6, 20, 0.5f},
    BlendCase{"LinearQuarter", {A, B}, 0.25f, {0.5f, 0, 0}, 355, -2.5f, 10, -7, 12.5f, 0.25f},
    BlendCase{"LinearRatioClampedAbove", {A, B}, 1.5f, {2, 0, 0}, 10, 20, 40, -4, 35, 1},
    BlendCase{"LinearRatioClampedBelow", {A, B}, -1.0f, {0, 0, 0}, 350, -10, 0, -8, 5, 0},
    BlendCase{"LinearShortWayBack", {B, A}, 0.5f, {1, 0, 0}, 0, 5, 20, -6, 20, 0.5f},
    // Weights 1/4, 1/2, 1/4; angles by de Casteljau: yaw S(S(350,10), S(10,30)) = S(360, 20) = 370.
    BlendCase{"QuadraticHalfway", {A, B, C}, 0.5f, {1.5f, 1, 0}, 10, 17.5f, 20, -5.5f, 25, 1},
    // Weights (1-t)^2 = 0.25, 2(1-t)t = -1.5, t^2 = 2.25 for the linear values; the angles stop at C.
    BlendCase{"QuadraticRatioUnclampedExceptAngles", {A, B, C}, 1.5f, {1.5f, 9, 0}, 30, 40, 0, -9.5f, 5, 3},
    // Weights 1/8, 3/8, 3/8, 1/8; yaw: P = 360, Q = 20, R = 60; S(P,Q) = 370, S(Q,R) = 40; S(370, 40) = 385;
    // roll: S(0,180) goes +180 (exactly half a turn counts as the short way).
    BlendCase{"CubicHalfway", {A, B, C, D}, 0.5f, {1.5f, 1.5f, 1}, 25, 21.25f, 37.5f, -5, 31.25f, 1.625f},
    BlendCase{"CubicEnd", {A, B, C, D}, 1.0f, {0, 0, 8}, 90, 0, 180, -2, 65, 4}),
    [](const auto& info) { return info.param.name; });

// A blend's field of view is on the measured axis too: horizontal while isFovHorizonalAxis, converted
// to the camera's vertical one with the aspect (2 on the rig's screen), the offset added first.
TEST_F(CameraRig, BlendWritesTheFovOnTheMeasuredAxis) {
    ctrl->setPreset(limitedView());
    ctrl->setFovOffset(4);
    // Set after the preset, so the preset's 30 was applied as a vertical angle and the blend is
    // the first write on the horizontal axis.
    ctrl->isFovHorizonalAxis = true;
    ctrl->lerp(A, B, 0.5f);
    // The aspect divides the tangent of the half angle, not the angle itself: 24 degrees across
    // becomes about 12.13 down, where halving the angle would give 12.
    const float expected = glm::degrees(2.0f * std::atan(std::tan(glm::radians(20.0f + 4.0f) * 0.5f) / 2.0f));
    EXPECT_NEAR(camera->fieldOfView(), expected, 1e-3f);
    // Reading undoes both steps in reverse, back to 24 on the horizontal axis and then minus the
    // offset.
    EXPECT_NEAR(ctrl->fov(), 20.0f, 1e-3f);
}

TEST_F(CameraRig, RecalcFovAfterABlendReturnsToTheRememberedFov) {
    ctrl->setPreset(limitedView());
    ctrl->lerp(A, B, 0.5f);
    EXPECT_NEAR(camera->fieldOfView(), 20.0f, 1e-4f);
    // The blend did not touch the remembered 30, so this discards the blended 20.
    ctrl->recalcFov();
    EXPECT_NEAR(camera->fieldOfView(), 30.0f, 1e-4f);
}

}  // namespace
