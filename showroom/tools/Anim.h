#pragma once
// The system's tween: a progress value in 0..1 that moves toward a target at a constant rate of
// 1 / duration per second and reports every frame of its motion to one callback, which reads state,
// progress, speed and id and applies them. A playing tween steps inside the Dispatcher's per-frame
// callbacks on the frame time (Platform::Time::deltaTime()) and leaves them when it stops.
// Main thread only. Owners dispose their tweens when they are destroyed; a tween removed or freed by an
// earlier callback of the running Dispatcher step is not called by it. Never free a tween from its own
// callback.

#include <cstdint>
#include <functional>

#include "showroom/tools/AnimState.h"

namespace Tools {

class Anim {
public:
    using Func = std::function<void(Anim&)>;

    // duration is taken as its absolute value; the tween starts idle at progress 0, state Start,
    // moving toward 0 (speed = -1 / duration).
    Anim(Func func, float duration, std::int32_t id = 0);
    Anim(const Anim&) = delete;
    Anim& operator=(const Anim&) = delete;
    // Leaves the per-frame callbacks.
    virtual ~Anim();

    // Starts moving toward value (clamped to 0..1) when isAnim, else jumps there and reports the jump
    // at once. A value that is not a number is refused with a warning.
    virtual void setProgress(float value, bool isAnim);
    // Jumps to 0, then animates to 1.
    void replay();
    // Stops playing; progress and state stay.
    void pause();
    void Dispose();

    AnimState state() const { return state_; }
    float duration() const { return duration_; }
    // Stores the absolute value; a running motion keeps the speed it started with.
    void setDuration(float duration);
    float speed() const { return speed_; }
    std::int32_t id() const { return id_; }
    float progress() const { return progress_; }
    float progressTarget() const { return progressTarget_; }
    bool isPlaying() const { return isPlaying_; }

private:
    void setPlaying(bool playing);
    // The per-frame step while registered.
    void step();
    void call();

    Func func_;
    std::int32_t id_;
    float duration_ = 0.0f;
    float ratio_ = 0.0f;
    AnimState state_ = AnimState::Start;
    float speed_ = 0.0f;
    float progress_ = 0.0f;
    float progressTarget_ = 0.0f;
    bool isPlaying_ = false;
};

}  // namespace Tools
