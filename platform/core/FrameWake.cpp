/*
 * Holds one process-wide state through which any thread can wake a sleeping frame loop. The loop
 * reads the sequence when a frame begins and passes it to sleep, which blocks only while that
 * number is still current. The idle flag and the sources are separate inputs to the decision to
 * sleep; changing them does not wake the loop by itself.
 */
#include "platform/core/FrameWake.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

namespace Platform {
namespace {

struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t sequence = 0;  // guarded by mutex
    std::atomic<bool> renderIdle{false};
    std::atomic<std::uint64_t> sleeps{0};
    std::atomic<bool> asleep{false};
    // Asked on the main thread; the lock lets owners on other threads (tests, tools) come and go.
    std::mutex sourcesMutex;
    std::map<std::uint64_t, FrameWake::NeedsFrames> sources;
    std::uint64_t nextSource = 1;
};

// Never destroyed: objects with static lifetime (the process's input) remove their sources at exit.
State& state() {
    static State* instance = new State;
    return *instance;
}

}  // namespace

void FrameWake::wake() {
    auto& s = state();
    {
        // Counting under the mutex that sleep holds for its check means a wake cannot slip in
        // between the check and the wait and be lost.
        std::lock_guard lock(s.mutex);
        ++s.sequence;
    }
    s.changed.notify_all();
}

std::uint64_t FrameWake::sequence() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.sequence;
}

void FrameWake::setRenderIdle(bool idle) { state().renderIdle.store(idle, std::memory_order_release); }

bool FrameWake::renderIdle() { return state().renderIdle.load(std::memory_order_acquire); }

std::uint64_t FrameWake::addSource(NeedsFrames source) {
    auto& s = state();
    std::lock_guard lock(s.sourcesMutex);
    const std::uint64_t id = s.nextSource++;
    s.sources.emplace(id, std::move(source));
    return id;
}

void FrameWake::removeSource(std::uint64_t id) {
    auto& s = state();
    std::lock_guard lock(s.sourcesMutex);
    s.sources.erase(id);
}

bool FrameWake::sourcesNeedFrames() {
    auto& s = state();
    // Held while the sources run, so once removeSource returns on another thread, that source is
    // no longer being called.
    std::lock_guard lock(s.sourcesMutex);
    for (const auto& [id, source] : s.sources)
        if (source && source()) return true;
    return false;
}

bool FrameWake::sleep(std::uint64_t seen, std::chrono::milliseconds timeout) {
    auto& s = state();
    std::unique_lock lock(s.mutex);
    // A wake since the frame began means work is waiting: seen 7 and sequence 8 returns at once,
    // without counting a sleep.
    if (s.sequence != seen) return false;
    s.sleeps.fetch_add(1, std::memory_order_relaxed);
    s.asleep.store(true);
    // Rechecked on each return from the wait, so a spurious wake-up does not end the sleep.
    const auto woken = [&] { return s.sequence != seen; };
    // The maximum gets a wait without a deadline, because wait_for would add it to the current
    // time and overflow.
    if (timeout == std::chrono::milliseconds::max())
        s.changed.wait(lock, woken);
    else
        s.changed.wait_for(lock, timeout, woken);
    s.asleep.store(false);
    return true;
}

std::uint64_t FrameWake::sleeps() { return state().sleeps.load(std::memory_order_relaxed); }

bool FrameWake::asleep() { return state().asleep.load(); }

}  // namespace Platform
