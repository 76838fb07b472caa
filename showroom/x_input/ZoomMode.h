#pragma once
// What a zoom gesture changes on the orbit camera: its distance along the viewing axis or its field of view.

#include <array>
#include <cstdint>
#include <span>

#include "platform/serialize/FieldVisitor.h"

namespace XInput {

enum class ZoomMode : std::int32_t { PosZ = 0, Fov = 1 };

inline std::span<const Platform::EnumName> enumNames(ZoomMode) {
    static constexpr std::array<Platform::EnumName, 2> names{{{0, "PosZ"}, {1, "Fov"}}};
    return names;
}

}  // namespace XInput
