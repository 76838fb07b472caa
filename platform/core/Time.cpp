#include "platform/core/Time.h"

#include <atomic>
#include <chrono>

namespace Platform {
namespace {

// Written by the Player on the main thread; read anywhere.
std::atomic<double> gTime{0.0};
std::atomic<float> gDelta{0.0f};
std::atomic<std::uint64_t> gFrames{0};

std::chrono::steady_clock::time_point startup() {
    static const auto start = std::chrono::steady_clock::now();
    return start;
}

}  // namespace

float Time::time() { return static_cast<float>(gTime.load(std::memory_order_relaxed)); }
float Time::deltaTime() { return gDelta.load(std::memory_order_relaxed); }
std::uint64_t Time::frameCount() { return gFrames.load(std::memory_order_relaxed); }

double Time::realtimeSinceStartup() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - startup()).count();
}

void Time::reset() {
    gTime.store(0.0);
    gDelta.store(0.0f);
    gFrames.store(0);
}

void Time::beginFrame(double time, float deltaTime) {
    gTime.store(time, std::memory_order_relaxed);
    gDelta.store(deltaTime, std::memory_order_relaxed);
    gFrames.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace Platform
