#pragma once
// The frame loop. One frame: sample the clock -> frame-start hooks (input) -> start for new components
// -> updates -> late updates -> the render hook -> end-of-frame destruction. Two modes: `step(dt)` with a
// manual clock (tests) and `run()` on the real clock holding Application::targetFrameRate (unless vertical
// sync is on: then presenting paces the frames). With idle sleep on, `run()` blocks after a frame when the
// next one would do nothing (FrameWake::idle) until FrameWake::wake; the frame after such a sleep moves the
// clock by one frame at the target rate, as the first skipped frame would have, not by the sleep's length.
// Main thread only, except requestQuit.

#include <atomic>
#include <functional>

namespace Platform {

class Scene;

class Player {
public:
    explicit Player(Scene& scene);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    Scene& scene() const { return scene_; }

    using Hook = std::function<void()>;
    // Runs at the start of each frame, after the clock was sampled (input sampling).
    void setFrameStartHook(Hook hook) { frameStart_ = std::move(hook); }
    // Runs after the late updates (the render pipeline).
    void setRenderHook(Hook hook) { render_ = std::move(hook); }

    // One frame whose clock advances by dt seconds (dt < 0 counts as 0).
    void step(float dt);
    // Frames on the real clock until requestQuit; holds the target frame rate by sleeping and skips
    // frames while the application is paused.
    void run();
    // Any thread.
    void requestQuit();

    // Whether run() sleeps through idle frames (on by default). A loop that polls its own events in the
    // frame-start hook (a desktop window) turns it off. Main thread.
    void setIdleSleep(bool on) { idleSleep_ = on; }
    bool idleSleep() const { return idleSleep_; }

    double time() const { return time_; }

private:
    void frame(float dt);

    Scene& scene_;
    Hook frameStart_;
    Hook render_;
    double time_ = 0.0;
    std::atomic<bool> quit_{false};
    bool idleSleep_ = true;
};

}  // namespace Platform
