#pragma once
// When an overlay drawer is meant to draw; the car pipeline's still composite draws only Overlay ones.

#include <array>
#include <cstdint>
#include <span>

#include "platform/serialize/FieldVisitor.h"

namespace CarRP {

enum class DrawerType : std::int32_t { Normal = 0, AfterFX = 1, Overlay = 2 };

inline std::span<const Platform::EnumName> enumNames(DrawerType) {
    static constexpr std::array<Platform::EnumName, 3> names{{{0, "Normal"}, {1, "AfterFX"}, {2, "Overlay"}}};
    return names;
}

}  // namespace CarRP
