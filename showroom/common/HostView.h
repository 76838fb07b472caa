#pragma once
// What a host command reads on the host's thread, published by the main thread as one immutable
// snapshot: the page, the car's presence, identity code, name and presets, and the default view's
// field-of-view range. The car's drive type is the one value a command writes there ("now"): it sits in
// an atomic that the snapshot shares with every later snapshot of the same car.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "showroom/common/CarType.h"
#include "showroom/common/ConfigExtra.h"
#include "showroom/common/Side.h"

namespace Common {

struct HostView {
    // The page machine's current page (an SN value).
    std::int32_t page = 0;

    bool hasCar = false;
    // The car's identity code, as the keyed queue stores it.
    std::int32_t carCode = 0;
    std::string carName;
    Car::CarType carTypes{};
    Car::Side sideCharger = Car::Side::R;
    Car::ConfigExtra configExtraSupports{};
    int carPaintCount = 0;
    int wheelCount = 0;
    int interiorCount = 0;
    // The car's drive type as the host last set it; written by host threads, shared across snapshots
    // of the same car.
    std::shared_ptr<std::atomic<Car::CarType>> carType;

    // fovRange of the default view preset (x smallest, y largest).
    glm::vec2 defaultFovRange{0.0f, 0.0f};
};

}  // namespace Common
