#pragma once
// Left or right side of the car (charging ports, charger flaps).

#include <cstdint>
#include <span>

#include "platform/serialize/FieldVisitor.h"
#include "showroom/tools/EnumValues.h"

namespace Common::Car {

enum class Side : std::uint8_t { L = 0, R = 1 };

inline std::span<const Platform::EnumName> enumNames(Side) {
    static constexpr Platform::EnumName names[] = {{0, "L"}, {1, "R"}};
    return names;
}

}  // namespace Common::Car

template <>
struct Tools::EnumValues<Common::Car::Side> : Tools::EnumList<Common::Car::Side::L, Common::Car::Side::R> {};
