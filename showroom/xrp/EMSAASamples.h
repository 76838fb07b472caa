#pragma once
// Multisample count of the pipeline's intermediate colour target; the numeric value is the sample count.

#include <array>
#include <cstdint>
#include <span>

#include "platform/serialize/FieldVisitor.h"

namespace XRP {

enum class EMSAASamples : std::int32_t {
    None = 1,
    MSAA2x = 2,
    MSAA4x = 4,
    MSAA8x = 8,
};

inline std::span<const Platform::EnumName> enumNames(EMSAASamples) {
    static constexpr std::array<Platform::EnumName, 4> names{{{1, "None"}, {2, "MSAA2x"}, {4, "MSAA4x"}, {8, "MSAA8x"}}};
    return names;
}

}  // namespace XRP
