/*
 * Exercises Input mostly on its own: inject calls queue events, sample() turns the queue into the
 * state of one frame, and the tests then read the touches and the mouse. Touches and buttons are
 * checked with tables whose cases are sequences of frames played on one Input object, so an
 * expectation can depend on the frames before it. Single tests cover rejected and surplus events,
 * the wheel, reset() and sampling through the player.
 */
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"

namespace {

using Platform::Input;
using Platform::MouseButton;
using Platform::Touch;
using Platform::TouchPhase;

struct Event {
    std::int32_t finger;
    TouchPhase phase;
    glm::vec2 position;
};

// `delta` is the movement since the previous sample, not since the previous event.
struct Expected {
    std::int32_t finger;
    TouchPhase phase;
    glm::vec2 position;
    glm::vec2 delta;
};

// Events injected before one sample, and the touches that sample must report.
struct Frame {
    std::vector<Event> events;
    std::vector<Expected> touches;
};

struct TouchCase {
    std::string name;
    std::vector<Frame> frames;
};

void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

constexpr auto B = TouchPhase::Began;
constexpr auto M = TouchPhase::Moved;
constexpr auto S = TouchPhase::Stationary;
constexpr auto E = TouchPhase::Ended;
constexpr auto C = TouchPhase::Cancelled;

class TouchSampling : public ::testing::TestWithParam<TouchCase> {
protected:
    void SetUp() override { Platform::Log::setConsoleOutput(false); }
    Input input;
};

TEST_P(TouchSampling, ReportsEachFrame) {
    const auto& c = GetParam();
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        for (const auto& e : c.frames[i].events) input.injectTouch(e.finger, e.phase, e.position);
        input.sample();
        const auto& expected = c.frames[i].touches;
        // Stops on a wrong count, since the loop below would index past the end of a shorter list.
        // Comparing by index also checks the order of the fingers.
        ASSERT_EQ(input.touchCount(), expected.size());
        for (std::size_t t = 0; t < expected.size(); ++t) {
            const Touch& got = input.touches()[t];
            EXPECT_EQ(got.fingerId, expected[t].finger);
            EXPECT_EQ(got.phase, expected[t].phase);
            EXPECT_EQ(got.position, expected[t].position);
            EXPECT_EQ(got.deltaPosition, expected[t].delta);
        }
    }
}

// A sample reports one phase per finger. A press takes in the moves that follow it, so down, move
// and up in one frame begin at (51, 50) with no delta, and the end waits for the next sample with
// delta (1, 0). Likewise a new press after a lift is held back for one frame. A move to the
// position the finger already has is Stationary, and an ended or cancelled finger is gone from the
// following sample.
INSTANTIATE_TEST_SUITE_P(Cases, TouchSampling, ::testing::Values(
    TouchCase{"DragThenLift", {
        {{{1, B, {10, 20}}}, {{1, B, {10, 20}, {0, 0}}}},
        {{{1, M, {15, 22}}}, {{1, M, {15, 22}, {5, 2}}}},
        {{}, {{1, S, {15, 22}, {0, 0}}}},
        {{{1, M, {15, 22}}}, {{1, S, {15, 22}, {0, 0}}}},
        {{{1, E, {16, 22}}}, {{1, E, {16, 22}, {1, 0}}}},
        {{}, {}},
    }},
    TouchCase{"MovesInOneFrameAddUp", {
        {{{1, B, {0, 0}}}, {{1, B, {0, 0}, {0, 0}}}},
        {{{1, M, {3, 0}}, {1, M, {7, 1}}}, {{1, M, {7, 1}, {7, 1}}}},
    }},
    TouchCase{"DownAndUpBetweenFramesStillBeginsThenEnds", {
        {{{4, B, {50, 50}}, {4, M, {51, 50}}, {4, E, {52, 50}}}, {{4, B, {51, 50}, {0, 0}}}},
        {{}, {{4, E, {52, 50}, {1, 0}}}},
        {{}, {}},
    }},
    TouchCase{"LiftAndNewDownOfTheSameFingerKeepsOrder", {
        {{{1, B, {0, 0}}}, {{1, B, {0, 0}, {0, 0}}}},
        {{{1, E, {0, 0}}, {1, B, {90, 90}}}, {{1, E, {0, 0}, {0, 0}}}},
        {{}, {{1, B, {90, 90}, {0, 0}}}},
    }},
    TouchCase{"FingersKeepTheOrderTheyWentDown", {
        {{{7, B, {1, 1}}, {3, B, {2, 2}}}, {{7, B, {1, 1}, {0, 0}}, {3, B, {2, 2}, {0, 0}}}},
        {{{3, M, {4, 2}}, {9, B, {5, 5}}}, {{7, S, {1, 1}, {0, 0}}, {3, M, {4, 2}, {2, 0}}, {9, B, {5, 5}, {0, 0}}}},
        {{{7, C, {1, 1}}}, {{7, C, {1, 1}, {0, 0}}, {3, S, {4, 2}, {0, 0}}, {9, S, {5, 5}, {0, 0}}}},
        {{}, {{3, S, {4, 2}, {0, 0}}, {9, S, {5, 5}, {0, 0}}}},
    }},
    TouchCase{"MoveOfUnknownFingerBeginsIt", {
        {{{2, M, {8, 8}}}, {{2, B, {8, 8}, {0, 0}}}},
    }},
    TouchCase{"EndOfUnknownFingerIsIgnored", {
        {{{2, E, {8, 8}}}, {}},
    }}),
    [](const auto& info) { return info.param.name; });

TEST(InputTest, BadTouchesAreDropped) {
    Platform::Log::setConsoleOutput(false);
    Input input;
    input.injectTouch(1, TouchPhase::Began, {std::numeric_limits<float>::quiet_NaN(), 0});
    input.injectTouch(2, static_cast<TouchPhase>(9), {0, 0});
    // Five more than fit. Fingers 1 and 2 were rejected and take no place, so the list starts at
    // finger 100; of the others the first maxTouches stay and the surplus is dropped.
    for (int i = 0; i < int(Input::maxTouches) + 5; ++i) input.injectTouch(100 + i, TouchPhase::Began, {float(i), 0});
    input.sample();
    ASSERT_EQ(input.touchCount(), Input::maxTouches);
    EXPECT_EQ(input.touches().front().fingerId, 100);
    EXPECT_EQ(input.touches().back().fingerId, 100 + int(Input::maxTouches) - 1);
}

TEST(InputTest, PendingEventsAreBounded) {
    Platform::Log::setConsoleOutput(false);
    Input input;
    input.injectTouch(1, TouchPhase::Began, {0, 0});
    for (std::size_t i = 0; i < Input::maxPendingEvents + 100; ++i) input.injectTouch(1, TouchPhase::Moved, {float(i), 0});
    input.sample();
    ASSERT_EQ(input.touchCount(), 1u);
    // The queue keeps the oldest events. The press takes one place, leaving room for moves 0 to
    // maxPendingEvents - 2; a bound of 4 would keep moves 0, 1 and 2 and end at x = 2.
    EXPECT_EQ(input.touches()[0].position.x, float(Input::maxPendingEvents - 2));
}

struct ButtonStep {
    std::vector<bool> events;  // down (true) or up (false), injected before the sample
    bool held, pressed, released;
};

struct ButtonCase {
    std::string name;
    std::vector<ButtonStep> steps;
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class ButtonSampling : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonSampling, ReportsEachFrame) {
    Input input;
    const auto& c = GetParam();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        for (bool down : c.steps[i].events) input.injectMouseButton(MouseButton::Middle, down);
        input.sample();
        const auto& m = input.mouse();
        EXPECT_EQ(m.isHeld(MouseButton::Middle), c.steps[i].held);
        EXPECT_EQ(m.wasPressed(MouseButton::Middle), c.steps[i].pressed);
        EXPECT_EQ(m.wasReleased(MouseButton::Middle), c.steps[i].released);
        EXPECT_FALSE(m.isHeld(MouseButton::Left));
    }
}

// Down and up before one sample are spread over two: held and pressed first, released in the next,
// so a fast click is not lost. A down on a held button gives no second press, and an up on a
// button that isn't held gives no release.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonSampling, ::testing::Values(
    ButtonCase{"PressHoldRelease", {{{true}, true, true, false}, {{}, true, false, false}, {{false}, false, false, true}, {{}, false, false, false}}},
    ButtonCase{"ClickBetweenFramesIsSeen", {{{true, false}, true, true, false}, {{}, false, false, true}}},
    ButtonCase{"RepeatedDownCountsOnce", {{{true, true}, true, true, false}, {{true}, true, false, false}}},
    ButtonCase{"UpWithoutDownIsNothing", {{{false}, false, false, false}}}),
    [](const auto& info) { return info.param.name; });

TEST(InputTest, MousePositionAndWheelAreSampledPerFrame) {
    Platform::Screen::setSize(640, 360);
    Input input;
    input.injectMousePosition({10, 20});
    input.injectMousePosition({30, 40});
    input.injectScroll(1.0f);
    input.injectScroll(0.5f);
    // Positions overwrite each other while wheel steps add up, 1 + 0.5 = 1.5. The second sample,
    // without new events, keeps the position but clears the wheel.
    input.sample();
    EXPECT_EQ(input.mouse().position, glm::vec2(30, 40));
    EXPECT_EQ(input.mouse().scrollY, 1.5f);
    EXPECT_EQ(input.screenSize(), glm::ivec2(640, 360));
    input.sample();
    EXPECT_EQ(input.mouse().position, glm::vec2(30, 40));
    EXPECT_EQ(input.mouse().scrollY, 0.0f);
}

TEST(InputTest, ResetForgetsFingersButtonsAndPendingEvents) {
    Input input;
    input.injectTouch(1, TouchPhase::Began, {0, 0});
    input.injectMouseButton(MouseButton::Left, true);
    input.sample();
    // Finger 2 and the wheel are still pending at the reset, while finger 1 and the button have
    // been sampled. The sample after the reset would reveal any event left in the queue.
    input.injectTouch(2, TouchPhase::Began, {0, 0});
    input.injectScroll(3.0f);
    input.reset();
    input.sample();
    // Finger 1 disappears without an Ended touch being reported for it.
    EXPECT_EQ(input.touchCount(), 0u);
    EXPECT_FALSE(input.mouse().isHeld(MouseButton::Left));
    EXPECT_EQ(input.mouse().scrollY, 0.0f);
}

TEST(InputTest, TopLeftPositionsFlipToBottomLeft) {
    // y becomes height - y, as in 720 - 700 = 20; x is unchanged.
    EXPECT_EQ(Input::fromTopLeft({5, 0}, 720), glm::vec2(5, 720));
    EXPECT_EQ(Input::fromTopLeft({5, 700}, 720), glm::vec2(5, 20));
}

TEST(InputTest, PlayerSamplesAtTheStartOfEachFrame) {
    Platform::Scene scene;
    Platform::Player player(scene);
    Input input;
    Platform::sampleInputEachFrame(player, input);
    input.injectTouch(1, TouchPhase::Began, {3, 4});
    EXPECT_EQ(input.touchCount(), 0u);
    player.step(0.016f);
    ASSERT_EQ(input.touchCount(), 1u);
    // Began shows that the step sampled just once: a second sample would already report
    // Stationary, as the next step does.
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    player.step(0.016f);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);
}

}  // namespace
