/*
 * Drives an ObjController with gesture calls and stepped frames, and checks the pose it gives to
 * another scene object. A gesture's start call fixes the reference value and its update call sets
 * a target (originTarget, yawTarget or scaleTarget). Later player steps bring origin, yaw and
 * scale toward the targets and write them to the object. Targets are therefore checked right after
 * the update, results after enough frames. A changing pose also asks the CarRP pipeline for live
 * frames through its static timer.
 */
#include <gtest/gtest.h>

#include "TestPipeline.h"
#include "showroom/car_rp/CarPipeline.h"
#include "platform/core/Conventions.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "showroom/x_input/ObjController.h"
#include "RuntimeTest.h"

namespace {

using XInput::DampState;
using XInput::ObjController;

class ObjControllerTest : public TestSupport::RuntimeTest {
protected:
    // The order matters: `obj` is assigned after addComponent, so the controller can read the
    // target's pose no earlier than the zero-length step at the end. That step makes it ready for
    // gestures without letting any time pass. The screen width of 1000 is what the pan tests
    // divide their pixels by.
    void SetUp() override {
        Platform::Screen::setSize(1000, 500);
        target = scene.createObject("Model");
        target->transform().setLocalPosition({0.5f, 0, 0});
        target->transform().setLocalEulerAngles({0, 20, 0});
        ctrl = scene.createObject("Controller")->addComponent<ObjController>();
        ctrl->obj = &target->transform();
        player.step(0.0f);
    }
    // With the default dt, 10 frames are one second, so the 200 frames used below for settling are
    // 20 seconds.
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) player.step(dt);
    }

    // Declared before the player, which is constructed from it and must be destroyed first.
    Platform::Scene scene;
    Platform::Player player{scene};
    Platform::SceneObject* target = nullptr;
    ObjController* ctrl = nullptr;
};

// The box stays centred on the world origin although the object starts at x = 0.5, which leaves
// 0.5 units of travel to the right and 1.5 to the left.
TEST_F(ObjControllerTest, StartReadsThePoseAndBuildsTheBox) {
    EXPECT_EQ(ctrl->origin, glm::vec3(0.5f, 0, 0));
    EXPECT_NEAR(ctrl->yaw, 20.0f, 1e-4f);
    EXPECT_EQ(ctrl->scale, 1.0f);
    EXPECT_EQ(ctrl->bounds.center, glm::vec3(0.0f));
    EXPECT_EQ(ctrl->bounds.extents, glm::vec3(1.0f));
    EXPECT_EQ(ctrl->dampState, DampState::None);
}

TEST_F(ObjControllerTest, PanLeavingTheBoxStopsAtItsSurface) {
    // The range is changed after the controller has started, so reset() has to rebuild the box
    // before the drag begins.
    ctrl->extentRangeY = {-0.25f, 0.75f};
    ctrl->reset();
    ctrl->panStart({0, 0});
    // c = -(p - start) / 1000 * 200: (2, -3) world units along the controller's right and up axes.
    ctrl->panUpdate({-10, 15});
    // The unlimited target would be (2.5, -3, 0). Each axis is clamped by itself: x to 1, y to
    // -0.25. Stopping where the path first meets the box would give x = 0.67 instead.
    EXPECT_EQ(ctrl->originTarget, glm::vec3(1.0f, -0.25f, 0.0f));
    frames(200);
    EXPECT_NEAR(ctrl->origin.x, 1.0f, 1e-3f);
    EXPECT_NEAR(ctrl->origin.y, -0.25f, 1e-3f);
    // The approach may fall short of the surface but must not overshoot it.
    EXPECT_LE(ctrl->origin.x, 1.0f);
    EXPECT_NEAR(target->transform().localPosition().x, ctrl->origin.x, 1e-6f);
    EXPECT_TRUE(has(ctrl->dampState, DampState::Pan)) << "the object keeps converging until the next gesture";
}

// The expected target is 0.5 + 0.2 * |scale|: 0.6 for 0.5 and 0.9 for -2. Both lie inside the box,
// so clamping doesn't hide the factor.
struct PanScaleCase {
    const char* name;
    float scale;
    float targetX;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const PanScaleCase& c, std::ostream* os) { *os << c.name; }

class ObjControllerPanScale : public ObjControllerTest, public ::testing::WithParamInterface<PanScaleCase> {};

// The drag's reach grows with the size of the object, whichever way it is mirrored.
TEST_P(ObjControllerPanScale, ScalesTheDragByTheSizeOfTheObject) {
    // The scale is changed behind the controller's back; reset() makes it read the pose again
    // before the drag.
    target->transform().setLocalScale(glm::vec3(GetParam().scale));
    ctrl->reset();
    ctrl->panStart({0, 0});
    // 1 pixel of 1000 x 200 = 0.2 units at scale 1.
    ctrl->panUpdate({-1, 0});
    EXPECT_NEAR(ctrl->originTarget.x, GetParam().targetX, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjControllerPanScale,
                         ::testing::Values(PanScaleCase{"Half", 0.5f, 0.6f}, PanScaleCase{"MirroredDouble", -2.0f, 0.9f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjControllerTest, ZoomBelowTheRangeStopsAtItsMinimum) {
    ctrl->dollyStart(100);
    ctrl->dollyUpdate(0);
    // The target itself is not limited: a distance change of -100 takes it from 1 to -4. The limit
    // of 0.1 applies to the scale that is shown.
    EXPECT_FLOAT_EQ(ctrl->scaleTarget, -4.0f);
    frames(100);
    EXPECT_FLOAT_EQ(ctrl->scale, 0.1f);
    EXPECT_FLOAT_EQ(target->transform().localScale().y, 0.1f);
}

TEST_F(ObjControllerTest, TurnIsUnlimitedAndWrapsInto0To360) {
    ctrl->rotStart({0.5f, 0});
    ctrl->rotUpdate({0.9f, 0});
    // A drag of 0.4 to the right turns by -40 degrees, from 20 to -20. The target keeps its sign;
    // the current yaw is what wraps, to 340.
    EXPECT_NEAR(ctrl->yawTarget, -20.0f, 1e-4f);
    frames(1);
    // Read after the first frame, while the yaw is still changing. The timer's end, origin plus
    // duration, must lie at least 0.1 s ahead; 1e-4 absorbs float rounding.
    const auto timer = CarRP::CarPipeline::timerCallback();
    EXPECT_GE(timer.origin() + timer.duration(), Platform::Time::time() + 0.1f - 1e-4f) << "a visible change asks for live frames";
    frames(199);
    EXPECT_NEAR(ctrl->yaw, 340.0f, 1e-2f);
    const glm::vec3 forward = target->transform().forward();
    EXPECT_NEAR(forward.x, std::sin(glm::radians(-20.0f)), 1e-3f);
}

// Every axis keeps converging after its gesture, but once the pose stops changing it asks for no more
// live frames, so the lazy pipeline's timer runs out and the pipeline goes still and stays still.
TEST_F(ObjControllerTest, ConvergedGesturesLetThePipelineGoStill) {
    // Whatever an earlier test left pending runs out within the frames below (its delay counts from this
    // fixture's restarted clock).
    TestSupport::TestPipeline pipeline;
    ctrl->rotStart({0.5f, 0});
    ctrl->rotUpdate({0.6f, 0});
    ctrl->panStart({0, 0});
    ctrl->panUpdate({-1, 1});
    ctrl->dollyStart(0);
    ctrl->dollyUpdate(5);
    // The step comes first, so a request made by the controller in this frame reaches the timer
    // before the poll decides whether to go still.
    const auto frame = [&] {
        player.step(0.1f);
        pipeline.pollTimer(CarRP::ERenderState::Still);
    };
    frame();
    ASSERT_EQ(pipeline.renderState(), CarRP::ERenderState::Dynamic) << "a moving object keeps live frames";
    // Bounded at 400 frames (40 s), so a controller that never settles fails the assertion below
    // instead of looping forever.
    for (int i = 0; i < 400 && pipeline.renderState() != CarRP::ERenderState::Still; ++i) frame();
    ASSERT_EQ(pipeline.renderState(), CarRP::ERenderState::Still);
    // All three gestures are still in force, so the stillness comes from the unchanged pose and
    // not from cleared flags.
    EXPECT_EQ(ctrl->dampState, DampState::Rotate | DampState::Pan | DampState::Dolly);
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(pipeline.renderState(), CarRP::ERenderState::Still) << "a converged pose asks for nothing";
    // The next gesture moves the object again and asks again.
    ctrl->rotStart({0, 0});
    ctrl->rotUpdate({0.2f, 0});
    frame();
    EXPECT_EQ(pipeline.renderState(), CarRP::ERenderState::Dynamic);
}

// The lock is set before the start calls, so no gesture gets as far as setting its flag, and the
// frames afterwards have no target to move to.
TEST_F(ObjControllerTest, LockedControllerIgnoresGestures) {
    ctrl->isLock = true;
    ctrl->rotStart({0, 0});
    ctrl->rotUpdate({1, 0});
    ctrl->panStart({0, 0});
    ctrl->panUpdate({-10, 0});
    ctrl->dollyStart(0);
    ctrl->dollyUpdate(100);
    EXPECT_EQ(ctrl->dampState, DampState::None);
    frames(10);
    EXPECT_EQ(ctrl->origin, glm::vec3(0.5f, 0, 0));
    EXPECT_EQ(ctrl->scale, 1.0f);
    EXPECT_NEAR(ctrl->yaw, 20.0f, 1e-4f);
}

}  // namespace
