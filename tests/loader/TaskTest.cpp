// Main-loop tasks: one resume per step, waits for seconds and conditions, stop from outside and from
// inside a task (also of another task), tasks started by tasks, and a task that throws.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/Task.h"
#include "platform/core/Log.h"
#include "LogCapture.h"

using namespace Platform;

namespace {

// Counts before it waits, so the count is 1 as soon as the task is started and n + 1 after n
// steps. It never ends by itself: it runs until it is stopped or its runner is destroyed.
Task counter(int& steps) {
    for (;;) {
        ++steps;
        co_await nextFrame();
    }
}

// Notes the runner's clock at the moment it resumes, which may be later than the time asked for.
Task waiter(std::vector<double>& times, TaskRunner& runner, double seconds) {
    co_await waitForSeconds(seconds);
    times.push_back(runner.time());
}

TEST(TaskTest, EachTaskResumesOncePerStep) {
    TaskRunner runner;
    int a = 0, b = 0;
    const TaskId first = runner.start(counter(a));
    runner.start(counter(b));
    EXPECT_EQ(a, 1) << "start runs the task up to its first wait";
    for (int i = 0; i < 5; ++i) runner.step(0.016);
    // One run from start and five from the steps make 6.
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, 6);
    EXPECT_TRUE(runner.isRunning(first));
    EXPECT_EQ(runner.count(), 2u);
}

TEST(TaskTest, WaitForSecondsCountsTheRunnersClock) {
    TaskRunner runner;
    std::vector<double> times;
    runner.start(waiter(times, runner, 0.05));
    runner.step(0.02);
    // The clock now stands at 0.04, short of 0.05. The third step brings it to 0.06, and that is
    // the time recorded, because a task can resume only on a step.
    runner.step(0.02);
    EXPECT_TRUE(times.empty());
    runner.step(0.02);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_NEAR(times[0], 0.06, 1e-9);
    EXPECT_EQ(runner.count(), 0u) << "a finished task is gone";
}

TEST(TaskTest, WaitUntilResumesOnceTheConditionHolds) {
    TaskRunner runner;
    bool ready = false, done = false;
    // The task takes its variables as parameters and captures nothing. Captures live in the lambda
    // object, not in the coroutine, and would dangle if the lambda were gone when the task
    // resumes; parameters are kept in the coroutine itself.
    auto task = [](bool& r, bool& d) -> Task {
        co_await waitUntil([&r] { return r; });
        d = true;
    };
    runner.start(task(ready, done));
    runner.step(0.1);
    EXPECT_FALSE(done);
    ready = true;
    runner.step(0.1);
    EXPECT_TRUE(done);
}

TEST(TaskTest, StopFromOutsideTakesNoFurtherStep) {
    TaskRunner runner;
    int steps = 0;
    const TaskId id = runner.start(counter(steps));
    runner.step(0.1);
    EXPECT_TRUE(runner.stop(id));
    EXPECT_FALSE(runner.stop(id)) << "a second stop finds nothing";
    runner.step(0.1);
    // One run from start and one from the single step before the stop.
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(runner.isRunning(id));
    EXPECT_EQ(runner.count(), 0u);
    EXPECT_FALSE(runner.stop(999));
}

TEST(TaskTest, ATaskMayStopItselfAndOthers) {
    TaskRunner runner;
    int other = 0;
    std::vector<std::string> trace;
    const TaskId victim = runner.start(counter(other));
    // The task's own id is taken by reference, because it is known only once start has returned.
    // The first wait matters for the same reason: without it the body would read self while it is
    // still 0.
    auto stopper = [](TaskRunner& r, TaskId target, std::vector<std::string>& t, TaskId& self) -> Task {
        co_await nextFrame();
        r.stop(target);
        // Stopping itself does not cut the task off at once. It goes on to the next wait and is
        // not resumed from there, so the last line is not reached.
        r.stop(self);
        t.push_back("ran on to its next wait");
        co_await nextFrame();
        t.push_back("never");
    };
    TaskId self = 0;
    self = runner.start(stopper(runner, victim, trace, self));
    runner.step(0.1);
    runner.step(0.1);
    EXPECT_EQ(trace, std::vector<std::string>{"ran on to its next wait"});
    EXPECT_EQ(runner.count(), 0u);
    // The victim was started first and so takes its turn before the stopper in the first step: 1
    // from start, 2 from that step, then nothing more.
    EXPECT_EQ(other, 2) << "the stopped task took no step after the stop";
}

TEST(TaskTest, TasksStartedByTasksRunFromTheNextStep) {
    TaskRunner runner;
    int child = 0;
    auto parent = [](TaskRunner& r, int& c) -> Task {
        r.start(counter(c));
        co_return;
    };
    runner.start(parent(runner, child));
    // The parent has no wait, so it starts the child and ends within its own start call. The child
    // has then run once, up to its first wait.
    EXPECT_EQ(child, 1);
    runner.step(0.1);
    EXPECT_EQ(child, 2);
}

TEST(TaskTest, AThrowingTaskIsLoggedAndEnds) {
    TestSupport::LogCapture log;
    TaskRunner runner;
    auto thrower = []() -> Task {
        // Waits first, so that the exception comes out of a step and not out of start.
        co_await nextFrame();
        throw std::runtime_error("broken step");
    };
    // The failure handler runs once, after the task is gone, and may start a task of its own; a task that
    // ends normally or is stopped never calls its handler.
    std::vector<std::string> failures;
    int followUpSteps = 0;
    runner.start(thrower(), [&](const std::string& what) {
        // Records the number of running tasks at the time of the call. It is 0, as the failed task
        // is already removed, the stopped one is gone and the third ended within start.
        failures.push_back(what + " (running " + std::to_string(runner.count()) + ")");
        runner.start(counter(followUpSteps));
    });
    int steps = 0;
    const TaskId stopped = runner.start(counter(steps), [&](const std::string& what) { failures.push_back("stopped: " + what); });
    runner.start([]() -> Task { co_return; }(), [&](const std::string& what) { failures.push_back("finished: " + what); });
    runner.stop(stopped);
    runner.step(0.1);
    EXPECT_EQ(failures, std::vector<std::string>{"broken step (running 0)"});
    // Started from within the step, the new task has run only up to its first wait; the same step
    // does not resume it again.
    EXPECT_EQ(followUpSteps, 1);
    EXPECT_EQ(runner.count(), 1u);
    const auto logged = log.of(LogType::Exception);
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.back().find("Task failed: broken step"), std::string::npos) << logged.back();
}

TEST(TaskTest, DestroyingTheRunnerDestroysItsTasks) {
    // Lives inside the suspended coroutine, so its destructor runs only when the coroutine itself
    // is destroyed.
    struct Flag {
        bool& destroyed;
        ~Flag() { destroyed = true; }
    };
    // Declared outside the inner block, because the flag's destructor writes to it while the
    // runner is being destroyed.
    bool destroyed = false;
    {
        TaskRunner runner;
        auto holder = [](bool& d) -> Task {
            Flag flag{d};
            for (;;) co_await nextFrame();
        };
        runner.start(holder(destroyed));
        runner.step(0.1);
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

}  // namespace
