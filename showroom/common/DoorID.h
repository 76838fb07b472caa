#pragma once
// The four corners of the car as bits; the host addresses corner i (0 to 3) as 1 << i. Ascending order
// (LF, LB, RF, RB) is the door index order used by the car's lists.

#include <cstdint>
#include <span>

#include "showroom/common/CarFlags.h"
#include "platform/serialize/FieldVisitor.h"
#include "showroom/tools/EnumValues.h"

namespace Common::Car {

enum class DoorID : std::int32_t {
    LF = 1,  // left front
    LB = 2,  // left back
    RF = 4,  // right front
    RB = 8,  // right back
};

template <>
inline constexpr bool isFlagSet<DoorID> = true;

inline std::span<const Platform::EnumName> enumNames(DoorID) {
    static constexpr Platform::EnumName names[] = {{1, "LF"}, {2, "LB"}, {4, "RF"}, {8, "RB"}};
    return names;
}

}  // namespace Common::Car

template <>
struct Tools::EnumValues<Common::Car::DoorID>
    : Tools::EnumList<Common::Car::DoorID::LF, Common::Car::DoorID::LB, Common::Car::DoorID::RF, Common::Car::DoorID::RB> {};
