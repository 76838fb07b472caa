/*
 * Holds the frame clock as atomics in the current Runtime: beginFrame stores the new values and
 * the getters read them from any thread. Real time is separate, measured from a start point shared
 * by the whole process.
 */
#include "platform/core/Time.h"

#include <atomic>
#include <chrono>

#include "platform/core/Runtime.h"

namespace Platform {
namespace {

// Written by the Player on the main thread; read anywhere.
struct Clock {
    std::atomic<double> time{0.0};
    std::atomic<float> delta{0.0f};
    std::atomic<std::uint64_t> frames{0};
};

Clock& clock() { return Runtime::current().part<Clock>(); }

// The first call fixes the start point, and concurrent first calls agree on one value.
std::chrono::steady_clock::time_point startup() {
    static const auto start = std::chrono::steady_clock::now();
    return start;
}

}  // namespace

// Narrowed to float only on reading; near 100000 seconds a float moves in steps of about 0.008.
float Time::time() { return static_cast<float>(clock().time.load(std::memory_order_relaxed)); }
float Time::deltaTime() { return clock().delta.load(std::memory_order_relaxed); }
std::uint64_t Time::frameCount() { return clock().frames.load(std::memory_order_relaxed); }

double Time::realtimeSinceStartup() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - startup()).count();
}

void Time::reset() {
    auto& c = clock();
    c.time.store(0.0);
    c.delta.store(0.0f);
    c.frames.store(0);
}

void Time::beginFrame(double time, float deltaTime) {
    auto& c = clock();
    c.time.store(time, std::memory_order_relaxed);
    c.delta.store(deltaTime, std::memory_order_relaxed);
    c.frames.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace Platform
