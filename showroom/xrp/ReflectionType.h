#pragma once
// Layout of the reflection map the reflection system produces and the materials sample.

#include <array>
#include <cstdint>
#include <span>

#include "platform/serialize/FieldVisitor.h"

namespace XRP {

enum class ReflectionType : std::int32_t {
    CUBEMAP_REFLECTION = 0,
    OCTAHEDRAL_REFLECTION = 1,
    OCTAHEDRAL_REFLECTION_MIRROR = 2,
};

inline std::span<const Platform::EnumName> enumNames(ReflectionType) {
    static constexpr std::array<Platform::EnumName, 3> names{
        {{0, "CUBEMAP_REFLECTION"}, {1, "OCTAHEDRAL_REFLECTION"}, {2, "OCTAHEDRAL_REFLECTION_MIRROR"}}};
    return names;
}

}  // namespace XRP
