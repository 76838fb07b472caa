/*
 * Drives coroutines from a clock that step() advances. The awaiters write a wake time, and for
 * WaitUntil a condition, into the promise; step() reads them and hands due tasks to resume(),
 * which also cleans up finished or stopped ones. The runner owns the coroutine frames from start()
 * until they are destroyed.
 */
#include "platform/assets/Task.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "platform/core/FrameWake.h"
#include "platform/core/Log.h"

namespace Platform {

void Task::promise_type::unhandled_exception() {
    failed = true;
    try {
        // Rethrown to find its type. The coroutine then suspends at its end, so resume() can still
        // read the promise.
        throw;
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "an unknown exception";
    }
    Log::exception("Task failed: " + failure);
}

TaskRunner::TaskRunner() : frameSource_(FrameWake::addSource([this] { return count() > 0; })) {}

TaskRunner::~TaskRunner() {
    FrameWake::removeSource(frameSource_);
    for (auto& [id, handle] : tasks_) handle.destroy();
}

TaskId TaskRunner::start(Task task, FailureHandler onFailure) {
    // Taken out of the Task, whose destructor would otherwise destroy the frame.
    auto handle = std::exchange(task.handle_, nullptr);
    if (!handle) return 0;
    const TaskId id = nextId_++;
    handle.promise().runner = this;
    tasks_.emplace(id, handle);
    if (onFailure) onFailure_.emplace(id, std::move(onFailure));
    resume(id);
    return tasks_.count(id) ? id : 0;
}

bool TaskRunner::stop(TaskId id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end() || stopping_.count(id)) return false;
    // A frame that is executing cannot be destroyed, so it is only marked; resume() destroys it
    // once control returns.
    if (std::find(active_.begin(), active_.end(), id) != active_.end()) {
        stopping_.emplace(id, true);
        return true;
    }
    it->second.destroy();
    tasks_.erase(it);
    onFailure_.erase(id);
    return true;
}

void TaskRunner::resume(TaskId id) {
    auto handle = tasks_.at(id);
    auto& promise = handle.promise();
    // Cleared so that an old condition cannot hold up a later nextFrame().
    promise.until = nullptr;
    active_.push_back(id);
    handle.resume();
    active_.pop_back();
    if (handle.done() || stopping_.count(id)) {
        const bool failed = handle.done() && promise.failed;
        // Copied because the promise dies with the frame.
        const std::string failure = promise.failure;
        FailureHandler onFailure;
        if (auto it = onFailure_.find(id); it != onFailure_.end()) {
            onFailure = std::move(it->second);
            onFailure_.erase(it);
        }
        stopping_.erase(id);
        tasks_.erase(id);
        handle.destroy();
        if (failed && onFailure) onFailure(failure);
    }
}

void TaskRunner::step(double deltaTime) {
    time_ += deltaTime;
    // Ids are copied because tasks may start or stop others while this runs; tasks started
    // meanwhile wait for the next step.
    std::vector<TaskId> ids;
    ids.reserve(tasks_.size());
    for (const auto& entry : tasks_) ids.push_back(entry.first);
    for (TaskId id : ids) {
        auto it = tasks_.find(id);
        if (it == tasks_.end() || stopping_.count(id)) continue;
        auto& promise = it->second.promise();
        if (time_ < promise.resumeAt) continue;
        if (promise.until && !promise.until()) continue;
        resume(id);
    }
}

void NextFrame::await_suspend(std::coroutine_handle<Task::promise_type> h) noexcept {
    h.promise().resumeAt = h.promise().runner->time();
}

void WaitForSeconds::await_suspend(std::coroutine_handle<Task::promise_type> h) noexcept {
    // At time 2.0, a wait of 0.05 with steps of 0.02 ends on the third step, at 2.06.
    h.promise().resumeAt = h.promise().runner->time() + seconds;
}

void WaitUntil::await_suspend(std::coroutine_handle<Task::promise_type> h) {
    h.promise().resumeAt = h.promise().runner->time();
    h.promise().until = std::move(condition);
}

}  // namespace Platform
