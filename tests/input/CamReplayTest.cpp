// A recorded sequence of touch frames drives the input manager into the orbit camera; the camera state
// after damping is checked against what the gestures imply.

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "CameraRig.h"
#include "platform/input/Input.h"
#include "showroom/x_input/InputMgr.h"

namespace {

using Platform::MouseButton;
using Platform::TouchPhase;
using XInput::DampState;

struct Finger {
    int id;
    TouchPhase phase;
    glm::vec2 position;
};

// One recorded frame: the events delivered before it and its length; `idle` empty frames follow.
struct RecordedFrame {
    std::vector<Finger> fingers;
    float dt = 0.05f;
    int idle = 0;
};

constexpr auto B = TouchPhase::Began;
constexpr auto M = TouchPhase::Moved;
constexpr auto E = TouchPhase::Ended;

// Screen 1000 x 500 (H = 500); the view starts at yaw 45, pitch 7, posZ -8, fov 30 (PosZ zoom).
const std::vector<RecordedFrame> recording = {
    // Drag: rotation starts at the first movement, 2 x (510, 250) / 500 = (2.04, 1); the last update is
    // (2.24, 1.1): yaw target 45 + 0.2 x 150 = 75, pitch target 7 - 0.1 x 150 = -8. Moved 65 pixels:
    // no tap.
    {{{1, B, {500, 250}}}},
    {{{1, M, {510, 250}}}},
    {{{1, M, {535, 262.5f}}}},
    {{{1, M, {560, 275}}}},
    {{{1, E, {560, 275}}}, 0.05f, 60},
    // Pinch: 200 pixels apart, then 300: posZ target -8 + 100 x 0.05 = -3. The midpoint stays put.
    {{{2, B, {400, 250}}, {3, B, {600, 250}}}},
    {{{2, M, {375, 250}}, {3, M, {625, 250}}}},
    {{{2, M, {350, 250}}, {3, M, {650, 250}}}},
    {{{2, E, {350, 250}}, {3, E, {650, 250}}}, 0.05f, 60},
    // Two-finger pan: the midpoint moves 50 pixels right, 0.1 screen heights; the distance stays 200.
    {{{4, B, {400, 250}}, {5, B, {600, 250}}}},
    {{{4, M, {425, 250}}, {5, M, {625, 250}}}},
    {{{4, M, {450, 250}}, {5, M, {650, 250}}}},
    {{{4, E, {450, 250}}, {5, E, {650, 250}}}, 0.05f, 60},
    // Tap: 1 pixel and 0.2 s between press and release.
    {{{6, B, {300, 300}}}, 0.05f},
    {{}, 0.1f},
    {{{6, E, {301, 300}}}, 0.1f, 10},
};

class CamReplay : public TestSupport::CameraRig {
protected:
    void SetUp() override {
        CameraRig::SetUp();
        Platform::sampleInputEachFrame(player, input);
        ctrl->setPreset(limitedView());
        mgr = std::make_unique<XInput::InputMgr>(*ctrl, input);
        mgr->onClickEnd.add([this](glm::vec2 p, float d) {
            tapPositions.push_back(p);
            tapDurations.push_back(d);
        });
    }

    // One frame as the application runs it: input sampled, the input step, then the camera's damping.
    void frame(float dt) {
        player.step(dt);
        mgr->update();
    }

    Platform::Input input;
    std::unique_ptr<XInput::InputMgr> mgr;
    std::vector<glm::vec2> tapPositions;
    std::vector<float> tapDurations;
};

TEST_F(CamReplay, RecordedGesturesEndInTheImpliedCameraState) {
    for (const auto& f : recording) {
        for (const auto& finger : f.fingers) input.injectTouch(finger.id, finger.phase, finger.position);
        frame(f.dt);
        for (int i = 0; i < f.idle; ++i) frame(f.dt);
    }
    EXPECT_EQ(ctrl->dampState, DampState::None) << "every axis has arrived";
    EXPECT_NEAR(ctrl->yaw, 75.0f, 0.1f);
    EXPECT_NEAR(ctrl->pitch, -8.0f, 0.1f);
    EXPECT_NEAR(ctrl->posZ, -3.0f, 1e-3f);
    EXPECT_NEAR(ctrl->fov(), 30.0f, 1e-4f);

    // Pan: c = -(0.1, 0) / 1000 x 200 x |posZ| = (-0.06, 0) along the right axis of the turned camera,
    // (cos yaw, 0, -sin yaw) with the yaw it arrived at; the damping stops once less than sqrt(0.001) is
    // left.
    const float yaw = glm::radians(ctrl->yaw);
    const glm::vec3 panTarget = glm::vec3(std::cos(yaw), 0.0f, -std::sin(yaw)) * (-0.02f * std::fabs(ctrl->posZ));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(ctrl->originTarget()[i], panTarget[i], 1e-5f);
    EXPECT_NEAR(glm::length(panTarget), 0.06f, 1e-4f);
    EXPECT_LT(glm::distance(ctrl->origin, panTarget), std::sqrt(0.001f));
    EXPECT_LT(glm::distance(ctrl->origin, glm::vec3(0.0f)), 0.06f) << "approached from the start";

    // The camera stands |posZ| in front of the orbit point, looking at it.
    const glm::vec3 toOrigin = ctrl->origin - camTransform().position();
    EXPECT_NEAR(glm::length(toOrigin), -ctrl->posZ, 1e-4f);
    EXPECT_GT(glm::dot(glm::normalize(toOrigin), camTransform().forward()), 0.99999f);

    ASSERT_EQ(tapPositions.size(), 1u) << "only the last touch was a tap";
    EXPECT_EQ(tapPositions[0], glm::vec2(301, 300));
    EXPECT_NEAR(tapDurations[0], 0.2f, 1e-5f);
}

// One wheel step up with zoom gain 0.05 and no distance-dependent speed: the zoom target moves by 1.6.
TEST_F(CamReplay, WheelStepMovesTheZoomTargetBy1_6) {
    input.injectMousePosition({500, 250});
    input.injectScroll(1.0f);
    frame(0.05f);
    EXPECT_NEAR(ctrl->posZTarget(), -8.0f + 1.6f, 1e-5f);
    ctrl->setPreset(limitedView(XInput::ZoomMode::Fov));
    input.injectScroll(1.0f);
    frame(0.05f);
    EXPECT_NEAR(ctrl->fovTarget(), 30.0f - 1.6f, 1e-4f);
    settle();
    EXPECT_NEAR(ctrl->fov(), 28.4f, 0.1f);
}

TEST_F(CamReplay, MouseDragRotatesByTheHeightNormalisedMovement) {
    input.injectMousePosition({500, 250});
    input.injectMouseButton(MouseButton::Left, true);
    frame(0.05f);
    input.injectMousePosition({600, 250});
    frame(0.05f);
    // 100 pixels / 500 = 0.2 units: 30 degrees.
    EXPECT_NEAR(ctrl->yawTarget(), 75.0f, 1e-3f);
    input.injectMouseButton(MouseButton::Left, false);
    frame(0.05f);
    settle();
    EXPECT_NEAR(ctrl->yaw, 75.0f, 0.1f);
}

}  // namespace
