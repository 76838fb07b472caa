#pragma once
// What the car pipeline draws for the game camera in the current frame: live frames, one of the two
// cache frames, or nothing (the still picture).

#include <cstdint>

namespace CarRP {

enum class ERenderState : std::int32_t {
    Dynamic = 0,       // live frames
    CacheDynamic = 1,  // one frame at the live scale, then CacheStill
    CacheStill = 2,    // one frame at the still scale, then Still
    Still = 3,         // nothing drawn, or only the still composite
};

}  // namespace CarRP
