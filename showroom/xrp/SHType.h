#pragma once
// Layout tag of the spherical-harmonic coefficient vectors; the pipeline hands coefficients to shaders
// unchanged, the tag is a contract between the lighting data and the shaders.

#include <array>
#include <cstdint>
#include <span>

#include "platform/serialize/FieldVisitor.h"

namespace XRP {

enum class SHType : std::int32_t {
    SH9_V = 0,
    SH9_RGB = 1,
    SH16_V = 2,
    SH16_RGB = 3,
};

inline std::span<const Platform::EnumName> enumNames(SHType) {
    static constexpr std::array<Platform::EnumName, 4> names{
        {{0, "SH9_V"}, {1, "SH9_RGB"}, {2, "SH16_V"}, {3, "SH16_RGB"}}};
    return names;
}

}  // namespace XRP
