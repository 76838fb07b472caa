#pragma once
// Ellipsoid trigger: a unit sphere stretched by `scale` along the trigger's world axes, at its world
// position. Hit when the ray, taken into the ellipsoid's space, passes the centre closer than the X
// component of the trigger's world scale.

#include <glm/vec3.hpp>

#include "showroom/x_input/ATrigger.h"

namespace XInput {

class TriggerSphereWithScale : public ATrigger {
public:
    std::string typeName() const override { return "TriggerSphereWithScale"; }
    void fields(Platform::FieldVisitor& v) override;

    // The ellipsoid's axes; a zero axis makes the trigger unhittable.
    glm::vec3 scale{1.0f};

protected:
    bool hitTest(const Platform::Ray& ray, float& dist) const override;
};

}  // namespace XInput
