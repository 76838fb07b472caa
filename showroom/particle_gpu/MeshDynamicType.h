/*
 * Numbers the shapes and pairs each number with its text name.
 */
#pragma once
// The parametric shapes MeshMgr generates for particle renderers.

#include <array>
#include <cstdint>
#include <span>

#include "platform/serialize/FieldVisitor.h"

namespace ParticleGPU {

// MeshMgr multiplies these numbers by 1000 for its cache keys and enumNames repeats them by hand,
// so a new value needs an entry there too.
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

inline std::span<const Platform::EnumName> enumNames(MeshDynamicType) {
    // Static storage keeps the returned span valid after the call; the unnamed parameter only
    // selects the overload.
    static constexpr std::array<Platform::EnumName, 8> names{{{0, "Line"}, {1, "Strip"}, {2, "StripTriangle"}, {3, "Fur"},
                                                               {4, "RegularPolygon"}, {10, "LineBlur"}, {11, "StripBlur"},
                                                               {14, "PolygonBlur"}}};
    return names;
}

}  // namespace ParticleGPU
