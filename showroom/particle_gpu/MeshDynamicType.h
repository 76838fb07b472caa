#pragma once
// The parametric shapes MeshMgr generates for particle renderers.

#include <cstdint>

namespace ParticleGPU {

enum class MeshDynamicType : std::int32_t {
    Line = 0,
    Strip = 1,
    StripTriangle = 2,
    Fur = 3,
    RegularPolygon = 4,
    LineBlur = 10,
    StripBlur = 11,
    PolygonBlur = 14,
};

}  // namespace ParticleGPU
