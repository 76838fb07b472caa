/*
 * Steps Tools::Anim by hand through DispatcherFrames and checks which reports its callback gets,
 * and when. The table from animCases() feeds AnimFrames, which plays a list of Ops and compares
 * the collected Reports; AnimBehaviour holds the cases that need more than such a list, such as a
 * tween disposed by a callback. Progress runs from 0 to 1, and speed is progress per second,
 * negative towards 0.
 */
#include "showroom/tools/Anim.h"

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DispatcherFrames.h"
#include "platform/core/Log.h"
#include "LogCapture.h"

namespace {

using Tools::Anim;
using Tools::AnimState;

// What the callback saw, and in which frame (0: synchronously, before the first frame).
struct Report {
    int frame;
    AnimState state;
    float progress;
    float speed;
    // Compares the floats exactly. This works because the quarter steps have exact binary forms,
    // and the 0.3f case expects back the very value it set.
    bool operator==(const Report&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the reports when a
// comparison fails, so it has to stay in the namespace of Report.
std::ostream& operator<<(std::ostream& out, const Report& r) {
    return out << "{frame " << r.frame << ", state " << static_cast<int>(r.state) << ", progress " << r.progress
               << ", speed " << r.speed << "}";
}

struct Op {
    enum Kind { Set, Replay, Pause, Frames, Forget } kind;
    float value = 0;  // Set: target; Frames: count
    bool isAnim = false;
};
Op set(float value, bool isAnim) { return {Op::Set, value, isAnim}; }
// The count travels as a float in Op::value and is cast back when played; small whole numbers
// survive that exactly.
Op frames(int n) { return {Op::Frames, static_cast<float>(n)}; }
const Op replay{Op::Replay};
const Op pause{Op::Pause};
// Drops the reports so far: the case checks only what follows.
const Op forget{Op::Forget};

struct AnimCase {
    std::string name;
    float duration;
    std::vector<Op> ops;
    std::vector<Report> expected;
    bool playingAtEnd = false;
};

// S is Start, so Stop goes by P.
constexpr AnimState S = AnimState::Start;
constexpr AnimState U = AnimState::Update;
constexpr AnimState P = AnimState::Stop;

class AnimFrames : public testing::TestWithParam<AnimCase> {};

// Every frame is half a second; with a 2 s tween each frame moves progress by exactly 0.25.
TEST_P(AnimFrames, ReportEveryFrameOfTheMotion) {
    const auto& c = GetParam();
    TestSupport::DispatcherFrames driver(0.5f);
    std::vector<Report> reports;
    // The frame number is read inside the callback, so a report made directly by setProgress()
    // carries the number of frames stepped so far: 0 at first, but 2 for the jump in
    // JumpStopsAPlayingTween.
    Anim anim([&](Anim& a) { reports.push_back({driver.frame(), a.state(), a.progress(), a.speed()}); },
              c.duration, 7);
    for (const auto& op : c.ops) {
        switch (op.kind) {
            case Op::Set: anim.setProgress(op.value, op.isAnim); break;
            case Op::Replay: anim.replay(); break;
            case Op::Pause: anim.pause(); break;
            case Op::Frames: driver.frames(static_cast<int>(op.value)); break;
            // Clears the reports but not the frame count, so ReversalMidway, which forgets after
            // three frames, expects its next report in frame 4.
            case Op::Forget: reports.clear(); break;
        }
    }
    EXPECT_EQ(reports, c.expected);
    EXPECT_EQ(anim.isPlaying(), c.playingAtEnd);
    // A tween that is still playing would rightly go on reporting, so the check for silence covers
    // only those that ended or were paused.
    if (!c.playingAtEnd) {
        const auto before = reports.size();
        driver.frames(3);
        EXPECT_EQ(reports.size(), before) << "a tween that stopped has left the per-frame callbacks";
    }
}

std::vector<AnimCase> animCases() {
    // Jumps report at once: Start then Update at 0, Update then Stop at 1, and a lone Update in
    // between. ReversalMidway turns round at 0.5, not at the 0.25 last reported, because frame 3
    // had already moved on after its report. JumpToTheMiddleKeepsTheSpeed expects -0.5 because a
    // new tween starts out with a negative speed.
    return {
        {"FullOpening", 2, {set(1, true), frames(8)},
         {{1, S, 0, 0.5f}, {2, U, 0, 0.5f}, {3, U, 0.25f, 0.5f}, {4, U, 0.5f, 0.5f}, {5, U, 0.75f, 0.5f},
          {5, U, 1, 0.5f}, {6, P, 1, 0.5f}}},
        {"FullClosing", 2, {set(1, false), forget, set(0, true), frames(8)},
         {{1, P, 1, -0.5f}, {2, U, 1, -0.5f}, {3, U, 0.75f, -0.5f}, {4, U, 0.5f, -0.5f}, {5, U, 0.25f, -0.5f},
          {5, U, 0, -0.5f}, {6, S, 0, -0.5f}}},
        {"ReversalMidway", 2, {set(1, true), frames(3), forget, set(0, true), frames(5)},
         {{4, U, 0.5f, -0.5f}, {5, U, 0.25f, -0.5f}, {5, U, 0, -0.5f}, {6, S, 0, -0.5f}}},
        {"MotionEndingInTheMiddleReportsOnlyUpdate", 2, {set(0.5f, false), forget, set(0.75f, true), frames(3)},
         {{1, U, 0.5f, 0.5f}, {1, U, 0.75f, 0.5f}}},
        {"OpeningToTheMiddleStopsThere", 2, {set(0.5f, true), frames(5)},
         {{1, S, 0, 0.5f}, {2, U, 0, 0.5f}, {3, U, 0.25f, 0.5f}, {3, U, 0.5f, 0.5f}}},
        {"JumpToZero", 2, {set(0.5f, false), forget, set(0, false)}, {{0, S, 0, -0.5f}, {0, U, 0, -0.5f}}},
        {"JumpToOne", 2, {set(1, false)}, {{0, U, 1, 0.5f}, {0, P, 1, 0.5f}}},
        {"JumpToTheMiddleKeepsTheSpeed", 2, {set(0.3f, false)}, {{0, U, 0.3f, -0.5f}}},
        {"JumpAboveOneIsClamped", 2, {set(1.7f, false)}, {{0, U, 1, 0.5f}, {0, P, 1, 0.5f}}},
        {"JumpBelowZeroIsClamped", 2, {set(0.5f, false), forget, set(-3, false)}, {{0, S, 0, -0.5f}, {0, U, 0, -0.5f}}},
        {"JumpStopsAPlayingTween", 2, {set(1, true), frames(2), set(0.5f, false), frames(3)},
         {{1, S, 0, 0.5f}, {2, U, 0, 0.5f}, {2, U, 0.5f, 0.5f}}},
        {"SameTargetDoesNotStart", 2, {set(0.5f, false), forget, set(0.5f, true), frames(3)}, {}},
        {"ReplayFromOne", 2, {set(1, false), forget, replay, frames(8)},
         {{0, S, 0, -0.5f}, {0, U, 0, -0.5f}, {1, S, 0, 0.5f}, {2, U, 0, 0.5f}, {3, U, 0.25f, 0.5f},
          {4, U, 0.5f, 0.5f}, {5, U, 0.75f, 0.5f}, {5, U, 1, 0.5f}, {6, P, 1, 0.5f}}},
        {"NegativeDurationActsAsItsAbsoluteValue", -2, {set(1, true), frames(8)},
         {{1, S, 0, 0.5f}, {2, U, 0, 0.5f}, {3, U, 0.25f, 0.5f}, {4, U, 0.5f, 0.5f}, {5, U, 0.75f, 0.5f},
          {5, U, 1, 0.5f}, {6, P, 1, 0.5f}}},
        {"PauseKeepsProgressAndState", 2, {set(1, true), frames(3), pause, forget, frames(2)}, {}},
        {"PausedTweenResumesFromWhereItWas", 2, {set(1, true), frames(3), pause, forget, set(1, true), frames(4)},
         {{4, U, 0.5f, 0.5f}, {5, U, 0.75f, 0.5f}, {5, U, 1, 0.5f}, {6, P, 1, 0.5f}}},
        {"NewTargetWhilePlayingKeepsGoing", 2, {set(1, true), frames(2), set(0.75f, true), frames(5)},
         {{1, S, 0, 0.5f}, {2, U, 0, 0.5f}, {3, U, 0.25f, 0.5f}, {4, U, 0.5f, 0.5f}, {4, U, 0.75f, 0.5f}}},
        {"StillPlayingMidway", 2, {set(1, true), frames(2)}, {{1, S, 0, 0.5f}, {2, U, 0, 0.5f}}, true},
    };
}

// GoogleTest requires the generated names to be unique and made of letters, digits and
// underscores, which binds the name of every case in the table.
INSTANTIATE_TEST_SUITE_P(Cases, AnimFrames, testing::ValuesIn(animCases()),
                         [](const auto& info) { return info.param.name; });

// The tweens are locals of the test bodies, so they are gone before the driver and the list that
// `record` writes to.
class AnimBehaviour : public testing::Test {
protected:
    TestSupport::DispatcherFrames driver{0.5f};
    std::vector<AnimState> states;
    Anim::Func record = [this](Anim& a) { states.push_back(a.state()); };
};

TEST_F(AnimBehaviour, ConstructionState) {
    Anim anim(record, -4, 3);
    EXPECT_EQ(anim.state(), AnimState::Start);
    EXPECT_FLOAT_EQ(anim.duration(), 4);
    // The duration of -4 counts as 4, and a new tween points towards 0, which gives -1/4.
    EXPECT_FLOAT_EQ(anim.speed(), -0.25f);
    EXPECT_EQ(anim.id(), 3);
    EXPECT_EQ(anim.progress(), 0);
    EXPECT_EQ(anim.progressTarget(), 0);
    EXPECT_FALSE(anim.isPlaying());
    driver.frames(2);
    EXPECT_TRUE(states.empty()) << "idle after construction";
}

TEST_F(AnimBehaviour, SameTargetAtAnEndSetsTheDirection) {
    Anim anim(record, 2);
    anim.setProgress(1, true);
    driver.frames(1);  // Start reported; progress still 0, speed +0.5
    anim.pause();
    // Progress is already 0, so nothing has to move, yet the speed turns from 0.5 to -0.5: a
    // target at either end fixes the direction.
    anim.setProgress(0, true);
    EXPECT_FLOAT_EQ(anim.speed(), -0.5f);
    EXPECT_FALSE(anim.isPlaying());
    // The jump to 1 makes the speed positive again and the jump to 0.5 keeps it, so the last call
    // has a known sign to preserve.
    anim.setProgress(1, false);
    anim.setProgress(0.5f, false);
    anim.setProgress(0.5f, true);
    EXPECT_FLOAT_EQ(anim.speed(), 0.5f) << "a middle target equal to progress leaves the speed";
}

TEST_F(AnimBehaviour, DurationChangeKeepsTheRunningSpeed) {
    Anim anim(record, 2);
    anim.setProgress(1, true);
    driver.frames(2);
    // The -1 counts as 1. The running motion keeps 0.5, which is 1 over the old 2 s, until
    // setProgress() gives a new target; the speed is then 1 over 1 s, negative because the target
    // is 0.
    anim.setDuration(-1);
    EXPECT_FLOAT_EQ(anim.duration(), 1);
    EXPECT_FLOAT_EQ(anim.speed(), 0.5f);
    anim.setProgress(0, true);
    EXPECT_FLOAT_EQ(anim.speed(), -1.0f) << "the next motion uses the new duration";
}

TEST_F(AnimBehaviour, ZeroDurationArrivesInOneFrame) {
    Anim anim(record, 0);
    anim.setProgress(1, true);
    driver.step(0.0f);  // Start
    driver.step(0.0f);  // Update without time passing must not compute 0 x infinity
    // Now half a second passes per frame, so progress must land on exactly 1, with frames to spare
    // for the final Stop.
    driver.frames(3);
    EXPECT_EQ(anim.progress(), 1.0f);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_EQ(states.back(), AnimState::Stop);
}

TEST_F(AnimBehaviour, NotANumberIsRefused) {
    TestSupport::LogCapture log;
    Anim anim(record, 2);
    anim.setProgress(0.5f, false);
    // The jump to 0.5 has reported an Update; dropping it lets the check for an empty list speak
    // for the two refused calls alone.
    states.clear();
    anim.setProgress(std::nanf(""), true);
    anim.setProgress(std::nanf(""), false);
    EXPECT_EQ(anim.progressTarget(), 0.5f);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_TRUE(states.empty());
    // One warning for each refused call, animated or not.
    EXPECT_EQ(log.warnings().size(), 2u);
}

TEST_F(AnimBehaviour, CallbackThatDisposesTheTweenGetsNoMoreReports) {
    int calls = 0;
    Anim anim([&](Anim& a) {
        ++calls;
        if (a.state() == AnimState::Update) a.Dispose();
    }, 2);
    anim.setProgress(1, true);
    driver.frames(4);
    EXPECT_EQ(calls, 2) << "Start, then the Update that disposed it";
    // The Update comes before progress moves on, so disposing the tween inside it must also cancel
    // that frame's step.
    EXPECT_EQ(anim.progress(), 0.0f);
}

TEST_F(AnimBehaviour, TweenDisposedByAnEarlierCallbackIsNotSteppedAgain) {
    int laterCalls = 0;
    // Declared first because the callback of `earlier` refers to it; it also outlives `earlier`.
    Anim later([&](Anim&) { ++laterCalls; }, 2);
    Anim earlier([&](Anim&) { later.Dispose(); }, 2);
    earlier.setProgress(1, true);  // registered first, runs first
    later.setProgress(1, true);
    // Both tweens are due in this frame. The Start report of `earlier` disposes `later`, which
    // must then be skipped although it was registered when the frame began.
    driver.frames(1);
    EXPECT_EQ(laterCalls, 0);
    EXPECT_FALSE(later.isPlaying());
}

TEST_F(AnimBehaviour, DestroyedTweenLeavesTheCallbacks) {
    auto anim = std::make_unique<Anim>(record, 2);
    anim->setProgress(1, true);
    driver.frames(1);
    // Destroyed in mid-motion, with only Start reported. A callback left behind would step a tween
    // that no longer exists, so the count has to stay at 1.
    anim.reset();
    driver.frames(3);
    EXPECT_EQ(states.size(), 1u);
}

}  // namespace
