#pragma once
// A local axis of a transform (the trunk lid's hinge).

#include <cstdint>
#include <span>

#include "platform/serialize/FieldVisitor.h"
#include "showroom/tools/EnumValues.h"

namespace Common::Car {

enum class Axis : std::uint8_t { X = 0, Y = 1, Z = 2 };

inline std::span<const Platform::EnumName> enumNames(Axis) {
    static constexpr Platform::EnumName names[] = {{0, "X"}, {1, "Y"}, {2, "Z"}};
    return names;
}

}  // namespace Common::Car

template <>
struct Tools::EnumValues<Common::Car::Axis> : Tools::EnumList<Common::Car::Axis::X, Common::Car::Axis::Y, Common::Car::Axis::Z> {};
