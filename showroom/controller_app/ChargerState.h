#pragma once
// The state of one charging port; the value argument of the host's setCharger.

#include <cstdint>
#include <span>

#include "platform/serialize/FieldVisitor.h"

namespace Controller::App {

enum class ChargerState : std::int32_t {
    None = 0,
    Uncharger = 1,
    Chargering = 2,
};

inline std::span<const Platform::EnumName> enumNames(ChargerState) {
    static constexpr Platform::EnumName names[] = {{0, "None"}, {1, "Uncharger"}, {2, "Chargering"}};
    return names;
}

}  // namespace Controller::App
