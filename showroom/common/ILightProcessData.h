#pragma once
// A light source the application can blend between: the sky system and every scene provide one. Main
// thread only.

#include <glm/vec3.hpp>

#include "platform/core/Color.h"

namespace Environment {

class ILightProcessData {
public:
    virtual ~ILightProcessData() = default;

    // Weight of this source while the light manager cross-fades; 1 when it alone lights the car.
    virtual float density() const = 0;
    virtual void setDensity(float value) = 0;
    virtual glm::vec3 dirDirect() const = 0;
    virtual Platform::Color colorDirect() const = 0;
    virtual Platform::Color colorAmbient() const = 0;
};

}  // namespace Environment
