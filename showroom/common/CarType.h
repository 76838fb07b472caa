#pragma once
// The drive types of a car, as bits: a car preset lists the types its model supports. The names are
// the host's own and are parsed from its text.

#include <cstdint>
#include <span>

#include "showroom/common/CarFlags.h"
#include "platform/serialize/FieldVisitor.h"
#include "showroom/tools/EnumValues.h"

namespace Common::Car {

enum class CarType : std::int8_t {
    纯电 = 1,           // battery-electric
    增程式 = 2,         // range-extender
    纯电和增程式 = -1,  // both: all bits set
};

template <>
inline constexpr bool isFlagSet<CarType> = true;

inline std::span<const Platform::EnumName> enumNames(CarType) {
    static constexpr Platform::EnumName names[] = {{1, "纯电"}, {2, "增程式"}, {-1, "纯电和增程式"}};
    return names;
}

}  // namespace Common::Car

template <>
struct Tools::EnumValues<Common::Car::CarType>
    : Tools::EnumList<Common::Car::CarType::纯电, Common::Car::CarType::增程式, Common::Car::CarType::纯电和增程式> {};
