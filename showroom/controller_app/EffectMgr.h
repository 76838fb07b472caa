#pragma once
// The render-time policy: how long the car pipeline keeps rendering live frames after each change —
// timeFX seconds while a continuous effect is visible (tyre warning, charging, sentry mode, OTA,
// driving, a scene effect), timeDefault otherwise.
//
// update() runs on the main thread. The two times are atomics: the host's setRenderExtraTime writes
// them on its own thread and applies them at once through updateFromHost(), which uses the effect state
// found by the last main-thread update() instead of reading the scene.

#include <atomic>

namespace Controller::App {

class Main;

class EffectMgr {
public:
    explicit EffectMgr(Main* main) : main_(main) {}

    // Stores both times, then update(). Main thread.
    void setRenderExtraTime(float timeDefault, float timeFX);
    // 0.1 s of live frames, then the pipeline's extra time by check(). Main thread.
    void update();
    // The host's setRenderExtraTime: stores both times, asks for 0.1 s of live frames and sets the
    // extra time by the last effect state update() found. Any thread.
    void updateFromHost(float timeDefault, float timeFX);
    // True while a continuous effect is visible. Main thread.
    bool check() const;

    float timeDefault() const { return timeDefault_.load(std::memory_order_relaxed); }
    float timeFX() const { return timeFX_.load(std::memory_order_relaxed); }
    // The result of the last update()'s check.
    bool lastCheck() const { return lastCheck_.load(std::memory_order_relaxed); }

private:
    Main* main_;
    // Written by the main thread and by host threads.
    std::atomic<float> timeDefault_{0.0f};
    std::atomic<float> timeFX_{30.0f};
    // Written by the main thread.
    std::atomic<bool> lastCheck_{false};
};

}  // namespace Controller::App
