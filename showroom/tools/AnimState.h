#pragma once
// The phase a tween reports to its callback: at 0, moving or just set, or at 1.

#include <cstdint>

namespace Tools {

enum class AnimState : std::int32_t {
    Start = 0,   // at progress 0: leaving it (speed > 0) or having arrived there (speed < 0)
    Update = 1,  // between 0 and 1, or just set to a value
    Stop = 2,    // at progress 1: leaving it (speed < 0) or having arrived there (speed > 0)
};

}  // namespace Tools
