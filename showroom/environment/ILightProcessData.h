#pragma once
// A light source the application's light manager can hold and blend: the sky system and the page and
// festival scenes. `density` is its blend weight (1 = fully in charge of the global light).

#include <glm/glm.hpp>

#include "platform/core/Color.h"

namespace Environment {

class ILightProcessData {
public:
    virtual ~ILightProcessData() = default;
    virtual float density() const = 0;
    virtual void setDensity(float value) = 0;
    // Direction toward the directional light, world space.
    virtual glm::vec3 dirDirect() const = 0;
    virtual Platform::Color colorDirect() const = 0;
    virtual Platform::Color colorAmbient() const = 0;
};

}  // namespace Environment
