#pragma once
// A camera view that also sets the orbit camera's behaviour and limits: pitch direction, zoom mode, the
// angle, distance and field-of-view ranges, and the box (relative to the origin) the orbit point may be
// panned in.

#include <glm/vec2.hpp>

#include "showroom/x_input/CamPreset.h"
#include "showroom/x_input/ZoomMode.h"

namespace XInput {

class CamControllerPreset : public CamPreset {
public:
    std::string typeName() const override { return "CamControllerPreset"; }
    void fields(Platform::FieldVisitor& v) override;

    bool isPitchReverse = false;
    ZoomMode zoomMode = ZoomMode::PosZ;
    // False: the camera applies no limits at all while this view is in force.
    bool isLimitRange = true;
    // (min, max); degrees. A yaw range with min > max wraps through 0.
    glm::vec2 yawRange{0.0f, 360.0f};
    glm::vec2 pitchRange{-90.0f, 90.0f};
    glm::vec2 posZRange{-10.0f, 10.0f};
    glm::vec2 fovRange{10.0f, 120.0f};
    // (min, max) offsets from `origin` on each axis.
    glm::vec2 extentRangeX{-1.0f, 1.0f};
    glm::vec2 extentRangeY{-1.0f, 1.0f};
    glm::vec2 extentRangeZ{-1.0f, 1.0f};
};

}  // namespace XInput
