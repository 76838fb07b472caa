#pragma once
// The authored settings of one car model: the drive types and extras it supports, its trunk hinge and
// charging side, its live paint, caliper and interior materials with their selectable looks, the door
// window travel and tilt, and its ground-shadow material.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "showroom/common/Axis.h"
#include "showroom/common/CarType.h"
#include "showroom/common/ConfigExtra.h"
#include "showroom/common/MaterialPreset.h"
#include "showroom/common/Side.h"
#include "platform/core/Object.h"

namespace Platform {
class Material;
}

namespace Common::Car {

class CarPreset final : public Platform::Object {
public:
    std::string typeName() const override { return "CarPreset"; }
    void fields(Platform::FieldVisitor& v) override;

    CarType carTypes{};
    Side sideCharger = Side::R;
    Axis axisTrunk = Axis::Z;
    ConfigExtra configExtraSupports{};
    ConfigExtra configExtraDefault{};
    // The live body-paint materials and one preset per selectable paint.
    std::shared_ptr<MaterialPreset> carPaintPreset;
    std::vector<std::shared_ptr<MaterialPreset>> carPaintPresets;
    // The live caliper material (optional) and one look per wheel design and paint, indexed by
    // indexCarPaint + indexWheel x carPaintPresets.size().
    std::shared_ptr<Platform::Material> matCaliper;
    std::vector<std::shared_ptr<Platform::Material>> matCalipers;
    std::shared_ptr<MaterialPreset> interiorPreset;
    std::vector<std::shared_ptr<MaterialPreset>> interiorPresets;
    // Window travel along local X and tilt in degrees about local X: x front windows, y rear windows.
    glm::vec2 doorWindowOffsets{0.0f, 0.0f};
    glm::vec2 doorWindowAngles{16.0f, 16.0f};
    std::shared_ptr<Platform::Material> matShadow;
};

}  // namespace Common::Car
