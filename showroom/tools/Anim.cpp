/*
 * Moves a progress value toward its target, one Dispatcher callback per frame, and reports through
 * func_. setProgress() picks the direction and setPlaying() joins or leaves the per-frame list;
 * step() then walks the states. A full upward run passes Start, Update and Stop, a downward one
 * the reverse. A run that ends between 0 and 1 leaves from Update.
 */
#include "showroom/tools/Anim.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "showroom/tools/Dispatcher.h"

namespace Tools {

Anim::Anim(Func func, float duration, std::int32_t id) : func_(std::move(func)), id_(id) {
    setDuration(duration);
    // Must follow setDuration(), which computes ratio_.
    speed_ = -ratio_;
}

// The registered callback points at this object, so it has to be removed before the memory goes.
Anim::~Anim() { setPlaying(false); }

void Anim::setDuration(float duration) {
    duration_ = std::fabs(duration);
    // A duration of 2 gives 0.5 per second; 0 gives infinity, which step() handles.
    ratio_ = 1.0f / duration_;
}

void Anim::setPlaying(bool playing) {
    // Keeps the tween from being registered twice.
    if (isPlaying_ == playing) return;
    isPlaying_ = playing;
    if (playing) {
        // Derived from progress, so a tween resumed at either end reports that end first.
        state_ = progress_ == 0.0f ? AnimState::Start : progress_ == 1.0f ? AnimState::Stop : AnimState::Update;
        Dispatcher::addUpdateCallback(Callback(this, &Anim::step));
    } else {
        Dispatcher::removeUpdateCallback(Callback(this, &Anim::step));
    }
}

void Anim::setProgress(float value, bool isAnim) {
    if (std::isnan(value)) {
        Platform::Log::warning("Anim.setProgress: the target is not a number; ignored");
        return;
    }
    progressTarget_ = std::clamp(value, 0.0f, 1.0f);
    if (isAnim) {
        // When progress is already at the target, nothing starts and nothing is reported; at 0 or
        // 1 only the direction is set.
        if (progressTarget_ != progress_) {
            speed_ = progressTarget_ - progress_ > 0.0f ? ratio_ : -ratio_;
            setPlaying(true);
        } else if (progressTarget_ == 0.0f) {
            speed_ = -ratio_;
        } else if (progressTarget_ == 1.0f) {
            speed_ = ratio_;
        }
        return;
    }

    setPlaying(false);
    progress_ = progressTarget_;
    if (progress_ == 0.0f) {
        // A jump to an end reports twice, in the order a moving tween would: Start then Update at
        // 0, Update then Stop at 1.
        state_ = AnimState::Start;
        speed_ = -ratio_;
        call();
        state_ = AnimState::Update;
        call();
    } else if (progress_ == 1.0f) {
        state_ = AnimState::Update;
        speed_ = ratio_;
        call();
        state_ = AnimState::Stop;
        call();
    } else {
        state_ = AnimState::Update;
        call();
    }
}

void Anim::replay() {
    // The jump reports Start, and the first step of the new run reports it again.
    setProgress(0.0f, false);
    setProgress(1.0f, true);
}

void Anim::pause() { setPlaying(false); }

void Anim::Dispose() { setPlaying(false); }

void Anim::call() {
    if (func_) func_(*this);
}

void Anim::step() {
    // A tween paused or disposed earlier in this frame may still be in the list the step is running.
    if (!isPlaying_) return;
    // After each report the callback may have paused, disposed or jumped the tween: then this step ends.
    switch (state_) {
        case AnimState::Start:
            call();
            if (!isPlaying_) return;
            if (speed_ > 0.0f) {
                state_ = AnimState::Update;
            } else {
                setPlaying(false);
            }
            break;
        case AnimState::Update: {
            // Reports the current value, then advances. With duration 1 and frames of 0.25, a run
            // from 0 to 1 reports Start, then 0, 0.25, 0.5, 0.75 and 1, the last two in one step,
            // and Stop a frame later.
            call();
            if (!isPlaying_) return;
            // Without time passing, an instant tween (duration 0, infinite speed) must not compute 0 x inf.
            const float dt = Platform::Time::deltaTime();
            if (dt > 0.0f) progress_ += dt * speed_;
            if (speed_ > 0.0f && progress_ >= progressTarget_) {
                // Setting the exact target removes the overshoot, and the equality tests below
                // depend on it.
                progress_ = progressTarget_;
                call();
                if (progress_ == 1.0f) {
                    state_ = AnimState::Stop;
                } else {
                    setPlaying(false);
                }
            } else if (speed_ < 0.0f && progress_ <= progressTarget_) {
                progress_ = progressTarget_;
                call();
                if (progress_ == 0.0f) {
                    state_ = AnimState::Start;
                } else {
                    setPlaying(false);
                }
            }
            break;
        }
        case AnimState::Stop:
            call();
            if (!isPlaying_) return;
            if (speed_ < 0.0f) {
                state_ = AnimState::Update;
            } else {
                setPlaying(false);
            }
            break;
    }
}

}  // namespace Tools
