#pragma once
// The two default scenes of the default page; persisted as "defaultSceneType".

#include <cstdint>
#include <span>

#include "platform/serialize/FieldVisitor.h"

namespace Controller::App {

enum class DefaultSceneType : std::int32_t {
    SkySystem = 0,
    SpringFestival = 1,
    MaxValue = 2,  // the count, not a scene
};

inline std::span<const Platform::EnumName> enumNames(DefaultSceneType) {
    static constexpr Platform::EnumName names[] = {{0, "SkySystem"}, {1, "SpringFestival"}, {2, "MaxValue"}};
    return names;
}

}  // namespace Controller::App
