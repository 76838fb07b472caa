#include "showroom/common/AnimEx.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DispatcherFrames.h"
#include "TestPipeline.h"
#include "showroom/car_rp/CarPipeline.h"
#include "RuntimeTest.h"

namespace {

using CarRP::CarPipeline;
using Common::Tools::AnimEx;

struct RequestCase {
    std::string name;
    float from;  // jumped to first
    float duration;
    float value;
    bool isAnim;
    float requested;  // seconds of live frames asked for
};

class AnimExRequests : public TestSupport::RuntimeTestWithParam<RequestCase> {};

TEST_P(AnimExRequests, CoverTheWholeMotion) {
    const auto& c = GetParam();
    TestSupport::DispatcherFrames driver(0.5f);
    AnimEx anim([](Tools::Anim&) {}, c.duration);
    anim.setProgress(c.from, false);
    // Let the set-up's own request run out, so that the timer shows only the request under test.
    driver.step(10.0f);
    anim.setProgress(c.value, c.isAnim);
    const auto timer = CarPipeline::timerCallback();
    EXPECT_FLOAT_EQ(timer.origin(), driver.now());
    EXPECT_NEAR(timer.duration(), c.requested, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimExRequests,
    testing::Values(RequestCase{"FullOpeningOfTwoSeconds", 0, 2, 1, true, 2.1f},
                    RequestCase{"FullClosingOfTwoSeconds", 1, 2, 0, true, 2.1f},
                    RequestCase{"PartialMotion", 0.5f, 1, 0, true, 0.55f},
                    RequestCase{"TargetAboveOneCountsAsPassed", 0, 2, 1.7f, true, 3.57f},
                    RequestCase{"SameTargetAsksForNothing", 0.5f, 2, 0.5f, true, 0},
                    RequestCase{"JumpAsksForATenth", 0, 2, 1.7f, false, 0.1f},
                    RequestCase{"JumpToTheMiddleAsksForATenth", 0, 5, 0.5f, false, 0.1f}),
    [](const auto& info) { return info.param.name; });

class AnimExPipeline : public TestSupport::RuntimeTest {};

TEST_F(AnimExPipeline, AnimatesLikeAnimAndSwitchesAStillPipelineBack) {
    TestSupport::DispatcherFrames driver(0.5f);
    TestSupport::TestPipeline pipeline;
    pipeline.setRenderState(CarRP::ERenderState::Still);

    std::vector<Tools::AnimState> states;
    AnimEx anim([&](Tools::Anim& a) { states.push_back(a.state()); }, 2);
    anim.setProgress(1.7f, false);
    EXPECT_EQ(pipeline.renderState(), CarRP::ERenderState::Dynamic);
    const std::vector<Tools::AnimState> jump{Tools::AnimState::Update, Tools::AnimState::Stop};
    EXPECT_EQ(states, jump);
    EXPECT_EQ(anim.progress(), 1.0f);

    states.clear();
    anim.setProgress(0, true);
    driver.frames(8);
    EXPECT_EQ(anim.progress(), 0.0f);
    EXPECT_EQ(states.back(), Tools::AnimState::Start);
    EXPECT_FALSE(anim.isPlaying());
}

// Frames slower than the request's margin (0.5 s each against 0.1 s): the request made when the motion
// began runs out before its last step, but every step asks for a tenth more, so the frame after the
// final pose is still a live one.
TEST_F(AnimExPipeline, EveryStepOfTheMotionKeepsFramesLive) {
    TestSupport::DispatcherFrames driver(0.5f);
    float reached = -1.0f;
    AnimEx anim([&](Tools::Anim& a) {
        if (a.state() == Tools::AnimState::Update && a.progress() == 1.0f && reached < 0.0f) reached = driver.now();
    }, 2);
    anim.setProgress(0, false);
    driver.step(10.0f);
    const float began = driver.now();
    anim.setProgress(1, true);
    driver.frames(8);
    ASSERT_GE(reached, 0.0f) << "the motion ended";
    EXPECT_GT(reached + 0.1f, began + 2.1f) << "the last step comes after the first request ran out";
    const auto timer = CarPipeline::timerCallback();
    EXPECT_GE(timer.origin() + timer.duration(), reached + 0.1f - 1e-4f);
}

}  // namespace
