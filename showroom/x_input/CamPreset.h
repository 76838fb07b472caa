#pragma once
// One authored camera view: the orbit point, the angles, the signed distance along the viewing axis and
// the field of view. Applied or blended by the orbit camera (CamController).

#include <glm/vec3.hpp>

#include "platform/core/Object.h"

namespace XInput {

class CamPreset : public Platform::Object {
public:
    std::string typeName() const override { return "CamPreset"; }
    void fields(Platform::FieldVisitor& v) override;

    glm::vec3 origin{0.0f};
    // Degrees.
    float yaw = 45.0f;
    float pitch = 7.0f;
    float roll = 0.0f;
    // Negative: in front of the origin, looking at it.
    float posZ = -8.0f;
    // Degrees, on the axis the camera measures (see CamController::isFovHorizonalAxis).
    float fov = 30.0f;
    // Added to the camera's Z coordinate, scaled by cos(yaw).
    float yawOffsetFix = 0.0f;
};

}  // namespace XInput
