#pragma once
// Moves, turns (about its up axis) and uniformly scales one object from the six gestures, with the same
// start/update model as the orbit camera: a gesture sets a target and every frame the object approaches
// it with exponential damping. Pan stays inside a box, scale inside `scaleRange`; the turn is unlimited.
// Main thread only.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "showroom/x_input/DampState.h"
#include "showroom/x_input/IController.h"

namespace XInput {

class ObjController : public Platform::Component, public IController {
public:
    std::string typeName() const override { return "ObjController"; }
    void fields(Platform::FieldVisitor& v) override;

    // Reads the object's pose and builds the pan box from the extent ranges (see reset).
    void start() override;
    // The damping step; every frame.
    void update() override;

    // `bounds` from the three extent ranges; `origin`, `yaw` and `scale` from `obj`'s local pose.
    void reset();

    void rotStart(const glm::vec2& p) override;
    void rotUpdate(const glm::vec2& p) override;
    void panStart(const glm::vec2& p) override;
    void panUpdate(const glm::vec2& p) override;
    void dollyStart(float dist) override;
    void dollyUpdate(float dist) override;

    Platform::Ref<Platform::Transform> obj;
    float speedPan = 200.0f;
    float speedRot = 100.0f;
    float speedDolly = 0.05f;
    float speedDampPan = 1.0f;
    float speedDampRot = 1.0f;
    float speedDampDolly = 1.0f;
    glm::vec2 scaleRange{0.1f, 2.0f};
    glm::vec2 extentRangeX{-1.0f, 1.0f};
    glm::vec2 extentRangeY{-1.0f, 1.0f};
    glm::vec2 extentRangeZ{-1.0f, 1.0f};
    // In the object's parent space.
    Platform::Bounds bounds;
    // While true every gesture handler does nothing.
    bool isLock = false;

    glm::vec3 origin{0.0f};
    float yaw = 0.0f;
    float scale = 1.0f;

    // Axes still converging; the step never clears them, a gesture's start does.
    DampState dampState = DampState::None;
    float yawTarget = 0.0f;
    glm::vec3 originTarget{0.0f};
    float scaleTarget = 1.0f;

private:
    // Writes origin, yaw and scale to `obj`; asks for live frames only when that pose differs from the
    // last one applied (beyond a small epsilon), so a converged axis lets the lazy pipeline go still.
    void apply();

    glm::vec2 _p{0.0f};
    float _dist = 0.0f;
    glm::vec3 _originPrev{0.0f};
    float _yawPrev = 0.0f;
    float _dollyPrev = 0.0f;
    // The pose last written to `obj` (or read from it by reset).
    glm::vec3 _appliedOrigin{0.0f};
    float _appliedYaw = 0.0f;
    float _appliedScale = 1.0f;
};

}  // namespace XInput
