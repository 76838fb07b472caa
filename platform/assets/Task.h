#pragma once
// Long-running main-loop work written as C++ coroutines, stepped once per frame by a TaskRunner:
//
//   Task load(Loader& self) { co_await waitForSeconds(0.05f); ...; while (!req.isDone()) co_await nextFrame(); }
//   TaskId id = runner.start(load(*this));   // runs at once up to its first co_await
//   runner.step(deltaTime);                  // once per frame: each waiting task resumes at most once
//   runner.stop(id);                         // the task takes no further step; safe from inside any task
//
// A task that throws is logged and ends; the failure handler given to start() then runs with the
// exception's text, so that its owner can report the failure and release what the task held. Main thread
// only (the runner's owner).

#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

class TaskRunner;

class Task {
public:
    struct promise_type {
        TaskRunner* runner = nullptr;
        // What the task waits for: a step at or after resumeAt, and `until` holding when set.
        double resumeAt = 0.0;
        std::function<bool()> until;
        // Set when the task ended by an exception.
        bool failed = false;
        std::string failure;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Task& operator=(Task&&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

private:
    friend class TaskRunner;
    explicit Task(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    std::coroutine_handle<promise_type> handle_;
};

using TaskId = std::uint64_t;

class TaskRunner {
public:
    // While tasks run, the frame loop keeps running frames (Platform::FrameWake).
    TaskRunner();
    // Destroys the tasks that still run.
    ~TaskRunner();
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    using FailureHandler = std::function<void(const std::string& what)>;

    // Runs the task up to its first co_await; returns its id, or 0 when it already finished. `onFailure`
    // runs once if the task ends by an exception, after the task was removed (it may start or stop tasks).
    TaskId start(Task task, FailureHandler onFailure = {});
    // True when the task was running. A task that stops itself runs on to its next co_await, then ends.
    bool stop(TaskId id);
    bool isRunning(TaskId id) const { return tasks_.count(id) && !stopping_.count(id); }
    std::size_t count() const { return tasks_.size() - stopping_.size(); }

    // Advances the runner's clock by deltaTime seconds and resumes every task whose wait is over, in
    // start order, each at most once.
    void step(double deltaTime);
    double time() const { return time_; }

private:
    // Resumes one task; destroys it when it finished or was stopped meanwhile.
    void resume(TaskId id);

    std::map<TaskId, std::coroutine_handle<Task::promise_type>> tasks_;
    std::map<TaskId, bool> stopping_;
    std::map<TaskId, FailureHandler> onFailure_;
    // Tasks whose frames are executing now, innermost last (a task may start or stop another).
    std::vector<TaskId> active_;
    TaskId nextId_ = 1;
    double time_ = 0.0;
    std::uint64_t frameSource_ = 0;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<Task::promise_type> h);
    void await_resume() const noexcept {}
};

inline NextFrame nextFrame() { return {}; }
inline WaitForSeconds waitForSeconds(double seconds) { return {seconds}; }
inline WaitUntil waitUntil(std::function<bool()> condition) { return {std::move(condition)}; }

}  // namespace Platform
