#pragma once
// The authored data of one car model that the car controller reads: its version record, its lights
// (the flash set and the switched set), where its charging port is, and the scale of the sentry-mode
// effect around it. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "showroom/controller/CarLight.h"
#include "showroom/controller/VersionAsset.h"
#include "platform/core/Object.h"

namespace Controller {

class PresetCarController final : public Platform::Object {
public:
    std::string typeName() const override { return "PresetCarController"; }
    void fields(Platform::FieldVisitor& v) override;

    // Prepares every light of lightFlashes, then of lights.
    void setup();

    std::shared_ptr<VersionAsset> versionAsset;
    std::vector<CarLight> lightFlashes;
    std::vector<CarLight> lights;
    glm::vec3 posCharger{0.0f};
    float scaleSentryMode = 1.0f;
};

}  // namespace Controller
