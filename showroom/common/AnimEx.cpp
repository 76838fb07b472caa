#include "showroom/common/AnimEx.h"

#include <cmath>

#include "showroom/car_rp/CarPipeline.h"

namespace Common::Tools {

AnimEx::AnimEx(Func func, float duration, std::int32_t id)
    : Anim(
          [func = std::move(func)](Anim& anim) {
              if (func) func(anim);
              // A step of a running motion (the request made when it began assumed one frame of latency).
              if (anim.isPlaying() && anim.state() == AnimState::Update) CarRP::CarPipeline::startRender(0.1f);
          },
          duration, id) {}

void AnimEx::setProgress(float value, bool isAnim) {
    Anim::setProgress(value, isAnim);
    // A refused target changes nothing on screen.
    if (std::isnan(value)) return;
    // An animated change has not moved progress yet, so it still holds the starting value.
    const float seconds = isAnim ? std::fabs(value - progress()) * (duration() + 0.1f) : 0.1f;
    CarRP::CarPipeline::startRender(seconds);
}

}  // namespace Common::Tools
