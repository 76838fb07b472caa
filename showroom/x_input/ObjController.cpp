/*
 * Turns gesture positions into a damped pose for `obj`. A start call records the pointer and the
 * current value and halts that axis; the update calls that follow compute a target from those
 * records, so a start has to come first. The per-frame step then moves the current value toward
 * the target and writes the whole pose. Locking ignores new gestures but does not stop damping
 * already under way.
 */
#include "showroom/x_input/ObjController.h"

#include <algorithm>
#include <cmath>

#include <glm/vector_relational.hpp>
#include <glm/common.hpp>

#include "showroom/car_rp/CarPipeline.h"
#include "platform/core/Conventions.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/serialize/FieldVisitor.h"
#include "showroom/tools/MathEx.h"

namespace XInput {
namespace {

// Each argument is one axis as (min, max): (0, 3) gives centre 1.5 and extent 1.5.
Platform::Bounds boxOf(const glm::vec2& x, const glm::vec2& y, const glm::vec2& z) {
    Platform::Bounds b;
    b.center = {(x.x + x.y) * 0.5f, (y.x + y.y) * 0.5f, (z.x + z.y) * 0.5f};
    b.extents = {(x.y - x.x) * 0.5f, (y.y - y.x) * 0.5f, (z.y - z.x) * 0.5f};
    return b;
}

}  // namespace

void ObjController::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    field(v, "obj", obj);
    field(v, "speedPan", speedPan);
    field(v, "speedRot", speedRot);
    field(v, "speedDolly", speedDolly);
    field(v, "speedDampPan", speedDampPan);
    field(v, "speedDampRot", speedDampRot);
    field(v, "speedDampDolly", speedDampDolly);
    field(v, "scaleRange", scaleRange);
    field(v, "extentRangeX", extentRangeX);
    field(v, "extentRangeY", extentRangeY);
    field(v, "extentRangeZ", extentRangeZ);
    field(v, "isLock", isLock);
}

void ObjController::start() { reset(); }

// Without `obj` only the pan box is rebuilt. Just the Y angle and the X scale are read, because
// apply() writes a pure Y turn and a uniform scale.
void ObjController::reset() {
    bounds = boxOf(extentRangeX, extentRangeY, extentRangeZ);
    if (!obj) return;
    origin = obj->localPosition();
    yaw = obj->localEulerAngles().y;
    scale = obj->localScale().x;
    // Targets equal to the pose keep a damp flag that is still set from pulling the object toward
    // an old target.
    originTarget = origin;
    yawTarget = yaw;
    scaleTarget = scale;
    _appliedOrigin = origin;
    _appliedYaw = yaw;
    _appliedScale = scale;
}

void ObjController::update() {
    const float dt = Platform::Time::deltaTime();
    if (has(dampState, DampState::Rotate)) {
        yaw = Tools::MathEx::RepeatAngle(Tools::MathEx::LerpAngle(yaw, yawTarget, dt * speedDampRot), 0.0f, 360.0f);
        apply();
    }
    if (has(dampState, DampState::Pan)) {
        // Clamping the step to 1 stops a long frame from overshooting: at speed 1 a 0.02 s frame
        // covers 2% of the remaining way, and a frame of 1 s or longer lands on the target.
        origin += (originTarget - origin) * std::clamp(dt * speedDampPan, 0.0f, 1.0f);
        apply();
    }
    if (has(dampState, DampState::Dolly)) {
        scale += (scaleTarget - scale) * std::clamp(dt * speedDampDolly, 0.0f, 1.0f);
        // Below min gives min, else above max gives max: defined for a reversed authored range too.
        if (scale < scaleRange.x) scale = scaleRange.x;
        else if (scale > scaleRange.y) scale = scaleRange.y;
        apply();
    }
}

void ObjController::apply() {
    if (!obj) return;
    obj->setLocalPosition(origin);
    obj->setLocalRotation(Platform::eulerToQuat({0.0f, yaw, 0.0f}));
    obj->setLocalScale(glm::vec3(scale));
    // A tenth of a millimetre (of a car in metres) and a thousandth of a degree stay far below a pixel;
    // the pose is compared with the last request's, so a slow drift still asks once it adds up.
    constexpr float epsilonLength = 1e-4f;
    constexpr float epsilonDegrees = 1e-3f;
    const bool moved = glm::any(glm::greaterThan(glm::abs(origin - _appliedOrigin), glm::vec3(epsilonLength))) ||
                       std::fabs(yaw - _appliedYaw) > epsilonDegrees || std::fabs(scale - _appliedScale) > epsilonLength;
    if (!moved) return;
    _appliedOrigin = origin;
    _appliedYaw = yaw;
    _appliedScale = scale;
    CarRP::CarPipeline::startRender(0.1f);
}

void ObjController::rotStart(const glm::vec2& p) {
    if (isLock) return;
    dampState &= ~DampState::Rotate;
    _p = p;
    _yawPrev = yaw;
}

void ObjController::rotUpdate(const glm::vec2& p) {
    if (isLock) return;
    dampState |= DampState::Rotate;
    // With speedRot 100, p.x going from 2.0 to 2.5 puts the target 50 degrees below the yaw held
    // at the start.
    yawTarget = _yawPrev + (_p.x - p.x) * speedRot;
}

void ObjController::panStart(const glm::vec2& p) {
    if (isLock) return;
    dampState &= ~DampState::Pan;
    _p = p;
    _originPrev = origin;
}

void ObjController::panUpdate(const glm::vec2& p) {
    if (isLock) return;
    dampState |= DampState::Pan;
    // Both axes divide by the width, so equal drags in x and y move equally far. At width 1000,
    // speedPan 200 and scale 1, 10 pixels to the right give c.x = -2.
    const glm::vec2 c = -(p - _p) / float(Platform::Screen::width()) * speedPan * std::fabs(scale);
    const Platform::Transform& t = *transform();
    const glm::vec3 target = _originPrev + t.right() * c.x + t.up() * c.y;
    originTarget = bounds.contains(target) ? target : bounds.closestPoint(target);
}

void ObjController::dollyStart(float dist) {
    if (isLock) return;
    dampState &= ~DampState::Dolly;
    _dist = dist;
    _dollyPrev = scale;
}

void ObjController::dollyUpdate(float dist) {
    if (isLock) return;
    dampState |= DampState::Dolly;
    // The target may leave scaleRange; update() clamps the scale itself, and the next dollyStart
    // begins from that clamped value.
    scaleTarget = _dollyPrev + (dist - _dist) * speedDolly;
}

}  // namespace XInput
