#pragma once
// The tween for things the car pipeline draws: every change of its target also asks the pipeline for
// live frames long enough to show the whole motion, and every step of the motion for a tenth of a second
// more, so that the final pose is drawn live even when frames run slower than the request's margin.
// Main thread only, like Anim.

#include "showroom/tools/Anim.h"

namespace Common::Tools {

// Code inside namespace Common finds this namespace first when it writes Tools::Anim.
using ::Tools::Anim;
using ::Tools::AnimState;

class AnimEx : public ::Tools::Anim {
public:
    AnimEx(Func func, float duration, std::int32_t id = 0);

    // As Anim, then requests |value - progress at the call| x (duration + 0.1) seconds of live frames when
    // animated (value taken before clamping, so the request covers the whole motion), 0.1 s for a jump.
    void setProgress(float value, bool isAnim) override;
};

}  // namespace Common::Tools
