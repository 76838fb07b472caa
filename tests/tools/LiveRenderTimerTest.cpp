/*
 * Checks the delay timer behind live rendering, first alone and then through CarPipeline's static
 * requests. The scripted cases play timed events against a bare TimerCallback, with the frame
 * clock moved by hand before each event. The LiveRenderRequest tests then follow a request from
 * startRender into the shared timer and the current pipeline, and back out through pollTimer and
 * advanceRenderState. Timer readings depend on the frame clock, so the clock is created before the
 * requests it has to time.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrameClock.h"
#include "TestPipeline.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/car_rp/TimerCallback.h"
#include "RuntimeTest.h"

namespace {

using CarRP::CarPipeline;
using CarRP::ERenderState;
using CarRP::TimerCallback;

// One step of a timer script, at a frame-clock time.
struct Event {
    enum Kind { Start, Extra, Poll, Stop, RestartClock } kind;
    double at;
    float value = 0;      // Start: delay; Extra: extraTime
    // The fields are filled by position, so a Poll has to write a 0 for value before it can give
    // its expected result.
    bool fires = false;   // Poll: expected result
};

struct TimerCase {
    std::string name;
    std::vector<Event> events;
};

class TimerCallbackScripts : public testing::TestWithParam<TimerCase> {};

// Plays one script in order. A failed Poll is reported and the script goes on, so later mismatches
// show up in the same run.
TEST_P(TimerCallbackScripts, FireWhenTheLongestRequestRunsOut) {
    TestSupport::FrameClock clock;
    TimerCallback timer;
    for (std::size_t i = 0; i < GetParam().events.size(); ++i) {
        const auto& e = GetParam().events[i];
        // The restart comes before the time step, so this event's time is already read on the new
        // clock, which starts at 0.
        if (e.kind == Event::RestartClock) clock.restart();
        // Events that share a time run within one frame. Stepping only forwards also keeps to
        // stepTo's rule that the clock never moves back.
        if (e.at > clock.player().time()) clock.stepTo(e.at);
        // Names the event in a failure message, since every Poll is checked by the same line.
        SCOPED_TRACE("event " + std::to_string(i) + " at " + std::to_string(e.at));
        switch (e.kind) {
            case Event::Start: timer.start(e.value); break;
            case Event::Extra: timer.extraTime = e.value; break;
            case Event::Poll: EXPECT_EQ(timer.update(), e.fires); break;
            case Event::Stop: timer.stop(); break;
            case Event::RestartClock: break;
        }
    }
}

std::vector<TimerCase> timerCases() {
    using E = Event;
    // A timer fires once the clock is strictly past start + delay + extraTime. With a delay of 2
    // from 0 and 30 extra, the limit is 32: the poll at 31.9 is false and the one at 32.1 true.
    // The extra time is read at the poll, not at the start: lowering it to 0 at time 5 brings the
    // limit back to 2, so a second poll at 5 fires without a new frame. Polls keep slightly off
    // the limit, except where the limit itself is tested.
    return {
        {"ShortRequestDuringLongDelayKeepsIt",
         {{E::Start, 0, 2}, {E::Start, 1, 0.1f}, {E::Poll, 1.2, 0, false}, {E::Poll, 1.95, 0, false},
          {E::Poll, 2.05, 0, true}}},
        {"LongerRequestExtendsFromNow",
         {{E::Start, 0, 2}, {E::Start, 1, 5}, {E::Poll, 2.5, 0, false}, {E::Poll, 5.95, 0, false},
          {E::Poll, 6.05, 0, true}}},
        {"FiresOnceOnly",
         {{E::Start, 0, 0.1f}, {E::Poll, 0.2, 0, true}, {E::Poll, 0.3, 0, false}, {E::Poll, 9, 0, false}}},
        {"DelayItselfIsNotEnough",
         {{E::Start, 0, 2}, {E::Poll, 2, 0, false}, {E::Poll, 2.01, 0, true}}},
        {"ExtraTimeDelaysTheFiring",
         {{E::Extra, 0, 30}, {E::Start, 0, 2}, {E::Poll, 2.5, 0, false}, {E::Poll, 31.9, 0, false},
          {E::Poll, 32.1, 0, true}}},
        {"LoweringExtraTimeWhilePendingFiresAtTheNextPoll",
         {{E::Extra, 0, 30}, {E::Start, 0, 2}, {E::Poll, 5, 0, false}, {E::Extra, 5, 0},
          {E::Poll, 5, 0, true}}},
        {"RaisingExtraTimeWhilePendingDelaysIt",
         {{E::Start, 0, 2}, {E::Poll, 1, 0, false}, {E::Extra, 1, 3}, {E::Poll, 4.5, 0, false},
          {E::Poll, 5.1, 0, true}}},
        {"NothingArmedNeverFires", {{E::Poll, 0, 0, false}, {E::Poll, 100, 0, false}}},
        // A zero request still switched the pipeline live; it must end at the next frame, not never.
        {"ZeroRequestFiresAtTheNextFrame",
         {{E::Start, 1, 0}, {E::Poll, 1, 0, false}, {E::Poll, 1.02, 0, true}, {E::Poll, 2, 0, false}}},
        {"StopDisarms", {{E::Start, 0, 1}, {E::Stop, 0.5}, {E::Poll, 2, 0, false}}},
        {"RequestAfterFiringArmsAgain",
         {{E::Start, 0, 1}, {E::Poll, 1.5, 0, true}, {E::Start, 2, 1}, {E::Poll, 2.5, 0, false},
          {E::Poll, 3.1, 0, true}}},
        {"NotANumberLeavesThePendingDelay",
         {{E::Start, 0, 2}, {E::Start, 1, std::numeric_limits<float>::quiet_NaN()}, {E::Poll, 1.5, 0, false},
          {E::Poll, 2.1, 0, true}}},
        // A new player restarts the frame clock at 0; the pending delay then counts from there.
        {"ClockRestartKeepsOnlyTheDelay",
         {{E::Start, 50, 2}, {E::RestartClock, 0}, {E::Poll, 0, 0, false}, {E::Poll, 1.9, 0, false},
          {E::Poll, 2.1, 0, true}}},
    };
}

// The case name becomes part of the test name, so GoogleTest needs it to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TimerCallbackScripts, testing::ValuesIn(timerCases()),
                         [](const auto& info) { return info.param.name; });

// A fresh runtime: the live-rendering timer disarmed, without extra time, the clock at 0.
class LiveRenderRequest : public TestSupport::RuntimeTest {};

// With no pipeline to switch, the request must still be recorded: made at 3 with a delay of 2, it
// gives origin 3 and duration 2.
TEST_F(LiveRenderRequest, WithoutAPipelineOnlyArmsTheTimer) {
    TestSupport::FrameClock clock;
    clock.step(3.0f);
    ASSERT_EQ(CarPipeline::Instance(), nullptr);
    CarPipeline::startRender(2.0f);
    const TimerCallback timer = CarPipeline::timerCallback();
    EXPECT_FLOAT_EQ(timer.origin(), 3.0f);
    EXPECT_FLOAT_EQ(timer.duration(), 2.0f);
}

// At time 1 the first request still has 1 s to run, so 0.1 s changes nothing, while 5 s outlasts
// it and restarts the delay from 1.
TEST_F(LiveRenderRequest, MergesRequestsIntoTheLongestDelay) {
    TestSupport::FrameClock clock;
    CarPipeline::startRender(2.0f);
    clock.step(1.0f);
    CarPipeline::startRender(0.1f);
    TimerCallback timer = CarPipeline::timerCallback();
    // Comparing the sum pins down the end moment only, not how it is split between origin and
    // duration.
    EXPECT_FLOAT_EQ(timer.origin() + timer.duration(), 2.0f) << "a short request keeps the 2 s";
    CarPipeline::startRender(5.0f);
    // The local timer is a copy, so it has to be read again to see the latest request.
    timer = CarPipeline::timerCallback();
    EXPECT_FLOAT_EQ(timer.origin(), 1.0f);
    EXPECT_FLOAT_EQ(timer.duration(), 5.0f) << "a long request runs 5 s from now";
}

TEST_F(LiveRenderRequest, ExtraTimeIsStoredForThePoll) {
    CarPipeline::setRenderExtraTime(30.0f);
    EXPECT_FLOAT_EQ(CarPipeline::timerCallback().extraTime, 30.0f);
    // NaN resets the extra time to 0 rather than keeping the 30 set before, unlike a NaN delay,
    // which leaves the pending one as it was.
    CarPipeline::setRenderExtraTime(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(CarPipeline::timerCallback().extraTime, 0.0f);
}

// A request writes the state only when it changes something, because each write repeats its
// effects even for an equal state.
TEST_F(LiveRenderRequest, SwitchesAStillPipelineBackToDynamicOnce) {
    TestSupport::FrameClock clock;
    TestSupport::TestPipeline pipeline;
    ASSERT_EQ(CarPipeline::Instance(), &pipeline);
    pipeline.setRenderState(ERenderState::Still);

    CarPipeline::startRender(0.1f);
    CarPipeline::startRender(0.1f);
    EXPECT_EQ(pipeline.renderState(), ERenderState::Dynamic);
    const auto writes = pipeline.writes();
    ASSERT_EQ(writes.size(), 2u) << "the Still write, then one switch: a Dynamic pipeline is left alone";
    EXPECT_EQ(writes[1].state, ERenderState::Dynamic);
    EXPECT_GT(CarPipeline::timerCallback().duration(), 0.0f);
}

TEST_F(LiveRenderRequest, WritingTheSameStateRepeatsItsEffects) {
    TestSupport::TestPipeline pipeline;
    pipeline.setRenderState(ERenderState::Dynamic);
    pipeline.setRenderState(ERenderState::Dynamic);
    EXPECT_EQ(pipeline.writes().size(), 2u);
}

// The polls come at 0.25 and 0.75 against a delay of 0.5, so only the second fires. It leads to
// CacheStill, and a separate advance is needed to reach Still.
TEST_F(LiveRenderRequest, PollSwitchesToTheCacheStateWhenTheDelayRunsOut) {
    TestSupport::FrameClock clock;
    TestSupport::TestPipeline pipeline;
    CarPipeline::startRender(0.5f);
    clock.step(0.25f);
    EXPECT_FALSE(pipeline.pollTimer(ERenderState::CacheStill));
    EXPECT_EQ(pipeline.renderState(), ERenderState::Dynamic);
    clock.step(0.5f);
    EXPECT_TRUE(pipeline.pollTimer(ERenderState::CacheStill));
    EXPECT_EQ(pipeline.renderState(), ERenderState::CacheStill);
    EXPECT_TRUE(pipeline.advanceRenderState(ERenderState::CacheStill, ERenderState::Still));
    EXPECT_EQ(pipeline.renderState(), ERenderState::Still);
}

// The advance only happens if the pipeline is still in the state it is meant to leave. The request
// has already moved it to Dynamic, so the call returns false and changes nothing.
TEST_F(LiveRenderRequest, AdvanceDoesNotOverrideARequest) {
    TestSupport::TestPipeline pipeline;
    pipeline.setRenderState(ERenderState::CacheStill);
    CarPipeline::startRender(0.1f);
    EXPECT_FALSE(pipeline.advanceRenderState(ERenderState::CacheStill, ERenderState::Still));
    EXPECT_EQ(pipeline.renderState(), ERenderState::Dynamic);
}

// Destroying a pipeline clears Instance only if that pipeline is the current one; otherwise the
// newer one would stop receiving requests.
TEST_F(LiveRenderRequest, InstanceIsTheLastPublishedLivePipeline) {
    auto first = std::make_unique<TestSupport::TestPipeline>();
    auto second = std::make_unique<TestSupport::TestPipeline>();
    EXPECT_EQ(CarPipeline::Instance(), second.get());
    first.reset();
    EXPECT_EQ(CarPipeline::Instance(), second.get()) << "retiring an older pipeline keeps the newer one";
    second->setRenderState(ERenderState::Still);
    second.reset();
    EXPECT_EQ(CarPipeline::Instance(), nullptr) << "a destroyed pipeline is never reached by a request";
    // Has no expectation of its own: the call just has to return with no pipeline left.
    CarPipeline::startRender(0.1f);
}

}  // namespace
