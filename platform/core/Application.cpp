#include "platform/core/Application.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/core/FrameWake.h"

namespace Platform {
namespace {

constexpr int kDefaultFrameRate = 60;

// Written from any thread (frame-rate policy) and read by the player each frame.
std::atomic<int> gTargetFrameRate{kDefaultFrameRate};
std::atomic<int> gVSync{0};
// Main thread only.
bool gPaused = false;
std::mutex gListenerMutex;
std::uint64_t gNextListener = 1;
std::vector<std::pair<std::uint64_t, Application::PauseListener>> gListeners;

}  // namespace

int Application::targetFrameRate() { return gTargetFrameRate.load(std::memory_order_relaxed); }
void Application::setTargetFrameRate(int fps) { gTargetFrameRate.store(fps, std::memory_order_relaxed); }
int Application::vSyncCount() { return gVSync.load(std::memory_order_relaxed); }
void Application::setVSyncCount(int count) { gVSync.store(count < 0 ? 0 : count, std::memory_order_relaxed); }
bool Application::isPaused() { return gPaused; }

std::uint64_t Application::addPauseListener(PauseListener listener) {
    std::lock_guard lock(gListenerMutex);
    gListeners.emplace_back(gNextListener, std::move(listener));
    return gNextListener++;
}

void Application::removePauseListener(std::uint64_t id) {
    std::lock_guard lock(gListenerMutex);
    std::erase_if(gListeners, [id](const auto& entry) { return entry.first == id; });
}

void Application::setPaused(bool paused) {
    if (gPaused == paused) return;
    gPaused = paused;
    FrameWake::wake();
    std::vector<PauseListener> listeners;
    {
        std::lock_guard lock(gListenerMutex);
        for (const auto& entry : gListeners) listeners.push_back(entry.second);
    }
    for (const auto& listener : listeners) listener(paused);
}

void Application::reset() {
    gTargetFrameRate.store(kDefaultFrameRate);
    gVSync.store(0);
    gPaused = false;
    std::lock_guard lock(gListenerMutex);
    gListeners.clear();
}

}  // namespace Platform
