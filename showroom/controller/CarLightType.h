#pragma once
// Which material value a car light drives: chosen from its material by CarLight::setup().

#include <cstdint>
#include <span>

#include "platform/serialize/FieldVisitor.h"

namespace Controller {

enum class CarLightType : std::int32_t {
    EmissionColor = 0,  // "_EmissionColor"
    BaseColor = 1,      // "_BaseColor"
    Color = 2,          // the material's main colour "_Color"
    Gradient = 3,       // "_EmissionColor" with the ratio in alpha; the shader shapes it
};

inline std::span<const Platform::EnumName> enumNames(CarLightType) {
    static constexpr Platform::EnumName names[] = {{0, "EmissionColor"}, {1, "BaseColor"}, {2, "Color"}, {3, "Gradient"}};
    return names;
}

}  // namespace Controller
