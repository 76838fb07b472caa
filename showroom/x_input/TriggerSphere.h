#pragma once
// Sphere trigger around the trigger's world position: hit when the ray's line passes closer than
// `radius` times the X component of the world scale.

#include "showroom/x_input/ATrigger.h"

namespace XInput {

class TriggerSphere : public ATrigger {
public:
    std::string typeName() const override { return "TriggerSphere"; }
    void fields(Platform::FieldVisitor& v) override;

    // Local units.
    float radius = 0.3f;

protected:
    bool hitTest(const Platform::Ray& ray, float& dist) const override;
};

}  // namespace XInput
