#include "platform/core/Player.h"

#include <chrono>
#include <exception>
#include <thread>

#include "platform/core/Application.h"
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

void Player::run() {
    using Clock = std::chrono::steady_clock;
    quit_.store(false);
    auto last = Clock::now();
    while (!quit_.load()) {
        const auto begin = Clock::now();
        if (Application::isPaused()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            last = Clock::now();
            continue;
        }
        const float dt = std::chrono::duration<float>(begin - last).count();
        last = begin;
        frame(dt);

        // With vertical sync on, presenting paces the frames and the target frame rate is not held.
        const int fps = Application::targetFrameRate();
        if (fps > 0 && Application::vSyncCount() == 0) {
            const auto deadline = begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(deadline);
        }
    }
}

}  // namespace Platform
