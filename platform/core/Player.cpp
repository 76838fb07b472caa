#include "platform/core/Player.h"

#include <chrono>
#include <exception>
#include <thread>

#include "platform/core/Application.h"
#include "platform/core/FrameWake.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace Platform {
namespace {

// An exception escaping one component is logged and the frame goes on with the next one.
template <class F>
void guarded(Component& c, const char* phase, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::exception(c.typeName() + "." + phase + ": " + e.what());
    } catch (...) {
        Log::exception(c.typeName() + "." + phase + ": unknown exception");
    }
}

}  // namespace

Player::Player(Scene& scene) : scene_(scene) { Time::reset(); }

Player::~Player() = default;

void Player::step(float dt) { frame(dt < 0.0f ? 0.0f : dt); }

void Player::frame(float dt) {
    time_ += dt;
    Time::beginFrame(time_, dt);
    if (frameStart_) frameStart_();

    const auto components = scene_.activeComponents();
    for (auto* c : components) {
        if (!c->started_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            guarded(*c, "start", [c] { c->start(); });
        }
    }
    for (auto* c : components)
        if (c->started_ && c->isActiveAndEnabled()) guarded(*c, "update", [c] { c->update(); });
    for (auto* c : components)
        if (c->started_ && c->isActiveAndEnabled()) guarded(*c, "lateUpdate", [c] { c->lateUpdate(); });

    if (render_) {
        try {
            render_();
        } catch (const std::exception& e) {
            Log::exception(std::string("render: ") + e.what());
        }
    }
    scene_.flushDestroyed();
}

void Player::requestQuit() {
    quit_.store(true);
    FrameWake::wake();
}

void Player::run() {
    using Clock = std::chrono::steady_clock;
    quit_.store(false);
    auto last = Clock::now();
    // The clock step of the frame after an idle sleep; negative when the last frame did not sleep.
    float afterSleep = -1.0f;
    while (!quit_.load()) {
        const std::uint64_t seen = FrameWake::sequence();
        const auto begin = Clock::now();
        if (Application::isPaused()) {
            // Resuming wakes the loop (so does quitting); the cap only bounds a missed wake.
            FrameWake::sleep(seen, std::chrono::milliseconds(500));
            last = Clock::now();
            afterSleep = -1.0f;
            continue;
        }
        const float dt = afterSleep >= 0.0f ? afterSleep : std::chrono::duration<float>(begin - last).count();
        last = begin;
        afterSleep = -1.0f;
        frame(dt);

        const int fps = Application::targetFrameRate();
        // Nothing for the next frame to do: wait for work instead of drawing nothing at the still rate.
        if (idleSleep_ && !quit_.load() && FrameWake::idle() && FrameWake::sleep(seen)) {
            afterSleep = fps > 0 ? 1.0f / float(fps) : 0.0f;
            continue;
        }
        // With vertical sync on, presenting paces the frames and the target frame rate is not held.
        if (fps > 0 && Application::vSyncCount() == 0) {
            const auto deadline = begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(deadline);
        }
    }
}

}  // namespace Platform
