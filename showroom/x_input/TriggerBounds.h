#pragma once
// Box trigger: hit when the ray, taken into the trigger's local space, meets `bounds`.

#include "platform/core/Bounds.h"
#include "showroom/x_input/ATrigger.h"

namespace XInput {

class TriggerBounds : public ATrigger {
public:
    std::string typeName() const override { return "TriggerBounds"; }
    void fields(Platform::FieldVisitor& v) override;

    // In the trigger's local space.
    Platform::Bounds bounds{glm::vec3(0.0f), glm::vec3(1.0f)};

protected:
    // `dist` is measured along the local ray, in local units.
    bool hitTest(const Platform::Ray& ray, float& dist) const override;
};

}  // namespace XInput
