#pragma once
// Local axis across which a render proxy's outline points are also used mirrored.

#include <array>
#include <cstdint>
#include <span>

#include "platform/serialize/FieldVisitor.h"

namespace XRP {

enum class ProxyMirror : std::int32_t { None = 0, X = 1, Y = 2, Z = 3 };

inline std::span<const Platform::EnumName> enumNames(ProxyMirror) {
    static constexpr std::array<Platform::EnumName, 4> names{{{0, "None"}, {1, "X"}, {2, "Y"}, {3, "Z"}}};
    return names;
}

}  // namespace XRP
