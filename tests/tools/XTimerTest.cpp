/*
 * Checks XTimer against a frame clock that the tests step by hand, so the expected readings are
 * sums of the steps taken. Scripted cases run a list of actions and compare the reading and the
 * playing flag after each one, while separate tests cover the text form and the paused state. Each
 * test creates its clock before its timer.
 */
#include "showroom/tools/XTimer.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrameClock.h"

namespace {

using Tools::XTimer;

enum class Op { Step, Restart, Stop };

struct Action {
    Op op;
    float dt;  // for Step
    // Expected after the action has run, so a Restart row holds 0 and true.
    float reading;
    bool playing;
};

struct TimerScript {
    std::string name;
    bool autoStart;
    std::vector<Action> actions;
};

class XTimerReadings : public testing::TestWithParam<TimerScript> {};

TEST_P(XTimerReadings, FollowTheFrameClock) {
    TestSupport::FrameClock clock;
    // Moves the clock on before the timer exists: a timer counting from the clock's start would
    // read 1.75, not 1.5, in AutoStartPlaysFromConstruction.
    clock.step(0.25f);
    XTimer timer(GetParam().autoStart);
    for (std::size_t i = 0; i < GetParam().actions.size(); ++i) {
        const auto& a = GetParam().actions[i];
        switch (a.op) {
            case Op::Step: clock.step(a.dt); break;
            case Op::Restart: timer.restart(); break;
            case Op::Stop: timer.stop(); break;
        }
        // A failed EXPECT does not end the loop, so the index tells which action went wrong.
        SCOPED_TRACE("action " + std::to_string(i));
        EXPECT_FLOAT_EQ(timer.time(), a.reading);
        EXPECT_FLOAT_EQ(static_cast<float>(timer), a.reading);
        EXPECT_EQ(timer.isPlaying(), a.playing);
    }
}

// The closing lambda makes each script's name part of the test name, so names must be unique and
// use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Scripts, XTimerReadings,
    testing::Values(
        TimerScript{"ReadsZeroUntilRestarted", false,
                    {{Op::Step, 0.0f, 0, false}, {Op::Step, 1.0f, 0, false}}},
        TimerScript{"MeasuresFrameClockWhilePlaying", false,
                    {{Op::Restart, 0, 0, true}, {Op::Step, 0.5f, 0.5f, true}, {Op::Step, 0.25f, 0.75f, true}}},
        TimerScript{"ReadsZeroAgainAfterStop", false,
                    {{Op::Restart, 0, 0, true}, {Op::Step, 2.0f, 2.0f, true}, {Op::Stop, 0, 0, false},
                     {Op::Step, 1.0f, 0, false}}},
        TimerScript{"RestartMeasuresFromNow", false,
                    {{Op::Restart, 0, 0, true}, {Op::Step, 2.0f, 2.0f, true}, {Op::Restart, 0, 0, true},
                     {Op::Step, 0.5f, 0.5f, true}}},
        TimerScript{"AutoStartPlaysFromConstruction", true,
                    {{Op::Step, 1.5f, 1.5f, true}}}),
    [](const auto& info) { return info.param.name; });

TEST(XTimerText, WritesTheReadingAsADecimalNumber) {
    TestSupport::FrameClock clock;
    XTimer timer(true);
    clock.step(1.5f);
    EXPECT_EQ(timer.toString(), "1.5");
    std::ostringstream out;
    out << timer;
    EXPECT_EQ(out.str(), "1.5");
    timer.stop();
    EXPECT_EQ(timer.toString(), "0");
}

TEST(XTimerState, PauseReadsTheStoredTime) {
    // No operation of the timer itself pauses; a derived timer may, and then the stored reading counts.
    struct PausingTimer : XTimer {
        void pauseAt(float reading) {
            state_ = State::Pause;
            timePaused_ = reading;
        }
    };
    TestSupport::FrameClock clock;
    PausingTimer timer;
    timer.restart();
    clock.step(3.0f);
    timer.pauseAt(1.25f);
    // The clock is now 6 past the restart, yet the reading must stay 1.25, neither 3 nor 6.
    clock.step(3.0f);
    EXPECT_FLOAT_EQ(timer.time(), 1.25f);
    EXPECT_FALSE(timer.isPlaying());
}

}  // namespace
