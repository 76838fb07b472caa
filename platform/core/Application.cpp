/*
 * Keeps the frame-rate, vertical-sync and pause settings in a State owned by the current Runtime,
 * looked up on each call. The two rate settings are independent atomics, the listener list has a
 * mutex, and a pause change wakes the frame loop before telling the listeners.
 */
#include "platform/core/Application.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/FrameWake.h"

namespace Platform {
namespace {

constexpr int kDefaultFrameRate = 60;

struct State {
    // Written from any thread (frame-rate policy) and read by the player each frame.
    std::atomic<int> targetFrameRate{kDefaultFrameRate};
    std::atomic<int> vSync{0};
    // Main thread only.
    bool paused = false;
    // Guards the listener list and the id counter.
    std::mutex listenerMutex;
    // Ids start at 1, so 0 is never handed out.
    std::uint64_t nextListener = 1;
    std::vector<std::pair<std::uint64_t, Application::PauseListener>> listeners;
};

State& state() { return Runtime::current().part<State>(); }

}  // namespace

int Application::targetFrameRate() { return state().targetFrameRate.load(std::memory_order_relaxed); }
void Application::setTargetFrameRate(int fps) { state().targetFrameRate.store(fps, std::memory_order_relaxed); }
int Application::vSyncCount() { return state().vSync.load(std::memory_order_relaxed); }
// Negative counts become 0, whereas setTargetFrameRate stores any value unchanged.
void Application::setVSyncCount(int count) { state().vSync.store(count < 0 ? 0 : count, std::memory_order_relaxed); }
bool Application::isPaused() { return state().paused; }

std::uint64_t Application::addPauseListener(PauseListener listener) {
    std::lock_guard lock(state().listenerMutex);
    state().listeners.emplace_back(state().nextListener, std::move(listener));
    return state().nextListener++;
}

void Application::removePauseListener(std::uint64_t id) {
    std::lock_guard lock(state().listenerMutex);
    // An unknown or already removed id changes nothing.
    std::erase_if(state().listeners, [id](const auto& entry) { return entry.first == id; });
}

void Application::setPaused(bool paused) {
    if (state().paused == paused) return;
    // Stored before the listeners run, so isPaused() already agrees with the value they receive.
    state().paused = paused;
    FrameWake::wake();
    // Listeners are called from a copy with the mutex released, so one may add or remove listeners
    // without deadlock. Such changes take effect from the next pause change.
    std::vector<PauseListener> listeners;
    {
        std::lock_guard lock(state().listenerMutex);
        for (const auto& entry : state().listeners) listeners.push_back(entry.second);
    }
    for (const auto& listener : listeners) listener(paused);
}

}  // namespace Platform
