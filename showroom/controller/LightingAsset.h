#pragma once
// One lighting set: the environment texture that reflections are made from and the spherical-harmonic
// ambient coefficients. isLinear, intensity and mipmapLevel are carried for the authoring tools only.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/core/Object.h"

namespace Platform {
class Texture;
}

namespace Controller {

class LightingAsset : public Platform::Object {
public:
    std::string typeName() const override { return "LightingAsset"; }
    void fields(Platform::FieldVisitor& v) override;

    std::shared_ptr<Platform::Texture> texture;
    bool isLinear = false;
    float intensity = 1.0f;
    std::int32_t mipmapLevel = 4;
    std::vector<glm::vec4> SH;
};

}  // namespace Controller
