#pragma once
// Optional equipment of a car model as bits. The names are the host's own.

#include <cstdint>
#include <span>

#include "showroom/common/CarFlags.h"
#include "platform/serialize/FieldVisitor.h"
#include "showroom/tools/EnumValues.h"

namespace Common::Car {

enum class ConfigExtra : std::int32_t {
    行李架 = 1,     // roof rack
    行李架灯 = 2,   // roof-rack light
    拖钩 = 4,       // tow hook
    天窗 = 8,       // sunroof
    尾翼 = 16,      // rear spoiler
    云台 = 32,      // roof gimbal mount
    雷达 = 64,      // radar unit
};

template <>
inline constexpr bool isFlagSet<ConfigExtra> = true;

inline std::span<const Platform::EnumName> enumNames(ConfigExtra) {
    static constexpr Platform::EnumName names[] = {{1, "行李架"}, {2, "行李架灯"}, {4, "拖钩"}, {8, "天窗"},
                                                   {16, "尾翼"},  {32, "云台"},    {64, "雷达"}};
    return names;
}

}  // namespace Common::Car

template <>
struct Tools::EnumValues<Common::Car::ConfigExtra>
    : Tools::EnumList<Common::Car::ConfigExtra::行李架, Common::Car::ConfigExtra::行李架灯, Common::Car::ConfigExtra::拖钩,
                      Common::Car::ConfigExtra::天窗, Common::Car::ConfigExtra::尾翼, Common::Car::ConfigExtra::云台,
                      Common::Car::ConfigExtra::雷达> {};
