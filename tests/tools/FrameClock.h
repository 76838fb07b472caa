#pragma once
// A manual frame clock for the tools tests: a scene with its player, stepped by hand.

#include <memory>

#include "platform/core/Player.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace TestSupport {

class FrameClock {
public:
    // A new player restarts the frame clock at 0.
    FrameClock() : player_(std::make_unique<Platform::Player>(scene_)) {}

    Platform::Scene& scene() { return scene_; }
    Platform::Player& player() { return *player_; }

    void step(float dt) { player_->step(dt); }
    // One frame whose clock reads `time` (never earlier than now).
    void stepTo(double time) { player_->step(static_cast<float>(time - player_->time())); }
    float now() const { return Platform::Time::time(); }

    // Starts a new player, as a module restart does: the clock reads 0 again.
    void restart() {
        player_.reset();
        player_ = std::make_unique<Platform::Player>(scene_);
    }

private:
    Platform::Scene scene_;
    std::unique_ptr<Platform::Player> player_;
};

}  // namespace TestSupport
