/*
 * Defines the page numbers, their names for serialisation and their compile-time list; a new page
 * has to be added to all three.
 */
#pragma once
// The pages of the host's interface; the application's page machine runs over them.

#include <cstdint>
#include <span>

#include "platform/serialize/FieldVisitor.h"
#include "showroom/tools/EnumValues.h"

namespace Controller::App {

enum class SN : std::int32_t {
    Default = 0,
    Charge = 1,
    CarCenter = 2,
    AirConditioner = 3,
    EnergyCenter = 4,
    SentryCenter = 5,
};

// The argument only selects the overload and its value is not read. The table is static, so the
// returned span stays valid after the call.
inline std::span<const Platform::EnumName> enumNames(SN) {
    static constexpr Platform::EnumName names[] = {{0, "Default"},        {1, "Charge"},       {2, "CarCenter"},
                                                   {3, "AirConditioner"}, {4, "EnergyCenter"}, {5, "SentryCenter"}};
    return names;
}

}  // namespace Controller::App

template <>
struct Tools::EnumValues<Controller::App::SN>
    : Tools::EnumList<Controller::App::SN::Default, Controller::App::SN::Charge, Controller::App::SN::CarCenter,
                      Controller::App::SN::AirConditioner, Controller::App::SN::EnergyCenter,
                      Controller::App::SN::SentryCenter> {};
