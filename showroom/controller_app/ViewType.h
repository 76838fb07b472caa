#pragma once
// The fifteen camera views of the car; the value is also the index of the view's preset in Main::views.

#include <cstdint>
#include <span>

#include "platform/serialize/FieldVisitor.h"

namespace Controller::App {

enum class ViewType : std::int32_t {
    Default = 0,
    DoorL = 1,
    DoorR = 2,
    WindowL = 3,
    WindowR = 4,
    ChargerL = 5,
    ChargerR = 6,
    Trunk = 7,
    Driver = 8,
    Ceiling = 9,
    Tail = 10,
    CarCenter = 11,
    AirConditioner = 12,
    EnergyCenter = 13,
    SentryCenter = 14,
    MaxValue = 15,  // the count of views, not a view
};

inline std::span<const Platform::EnumName> enumNames(ViewType) {
    static constexpr Platform::EnumName names[] = {
        {0, "Default"},  {1, "DoorL"},      {2, "DoorR"},   {3, "WindowL"},   {4, "WindowR"},
        {5, "ChargerL"}, {6, "ChargerR"},   {7, "Trunk"},   {8, "Driver"},    {9, "Ceiling"},
        {10, "Tail"},    {11, "CarCenter"}, {12, "AirConditioner"}, {13, "EnergyCenter"}, {14, "SentryCenter"},
        {15, "MaxValue"}};
    return names;
}

}  // namespace Controller::App
