/*
 * Holds an orbit state (point, angles, distance) and turns it into a camera transform in
 * updatePos. Presets and blends write that state at once and cancel damping, while gestures only
 * write targets and set bits in dampState. The per-frame update then moves the state toward those
 * targets and places the camera until the bits are cleared. The field of view is the exception: it
 * lives in the camera and is read back through fov(). Each gesture's start must come before its
 * updates, since updates measure from the values the start remembered.
 */
#include "showroom/x_input/CamController.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/core/Conventions.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/serialize/FieldVisitor.h"
#include "showroom/tools/MathEx.h"

namespace XInput {
namespace {

using Tools::MathEx;

// The largest finite float, so clampTo against a range of -unlimited..unlimited returns every
// finite value unchanged.
constexpr float unlimited = 3.4028235e38f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Below min gives min, else above max gives max; defined for a reversed authored range too.
float clampTo(float v, const glm::vec2& range) {
    // The minimum is tested first, so a reversed range (10, 0) turns 5 into 10 and 12 into 0;
    // std::clamp is undefined for such a range.
    if (v < range.x) return range.x;
    return v > range.y ? range.y : v;
}

// The blend of presets: the difference brought into -180..180, so the angle takes the shorter way round.
float shortestStep(float a, float b, float t) {
    float d = b - a;
    // From 350 to 10, d is -340 and becomes 20, so half way gives 360; from 10 to 350 it becomes
    // 340 and then -20. The result is not wrapped and may leave 0..360. The clamp catches rounding
    // at the ends of the interval.
    d = std::clamp(d - 360.0f * std::floor(d / 360.0f), 0.0f, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return a + d * t;
}

// The signed shortest turn from a to b, in -180..180.
float deltaAngle(float a, float b) { return shortestStep(a, b, 1.0f) - a; }

// One damping step of an angle toward its target, brought into repeatMin..repeatMax and kept inside
// `range`. `held` tells that the range's end stopped the step where the angle already was: the shorter way
// to the target leaves the range, so the angle stays at that end and can come no closer.
float dampAngle(float value, float target, float k, float repeatMin, float repeatMax, const glm::vec2& range, bool& held) {
    const float next = MathEx::RepeatAngle(MathEx::LerpAngle(value, target, k), repeatMin, repeatMax);
    const float kept = MathEx::ClampAngle(next, range.x, range.y);
    // Being cut by the range is not enough: in the step that first reaches the end the angle still
    // moved, so only an unchanged value counts as held.
    held = kept != next && kept == value;
    return kept;
}

// Pinhole relation between the two axes: tan(h / 2) = tan(v / 2) * aspect.
float verticalToHorizontal(float v, float aspect) {
    // With an aspect of 2, 60 degrees vertically is about 98.2 horizontally; scaling the angle
    // itself would wrongly give 120. horizontalToVertical is the exact inverse.
    return glm::degrees(2.0f * std::atan(std::tan(glm::radians(v) * 0.5f) * aspect));
}
float horizontalToVertical(float h, float aspect) {
    return glm::degrees(2.0f * std::atan(std::tan(glm::radians(h) * 0.5f) / aspect));
}

Platform::Bounds boxAround(const glm::vec3& origin, const glm::vec2& x, const glm::vec2& y, const glm::vec2& z) {
    // The ranges need not be symmetric: an x range of (-1, 3) puts the centre 1 beyond the origin
    // with an extent of 2, extents being half sizes.
    Platform::Bounds b;
    b.center = origin + glm::vec3((x.x + x.y) * 0.5f, (y.x + y.y) * 0.5f, (z.x + z.y) * 0.5f);
    b.extents = {(x.y - x.x) * 0.5f, (y.y - y.x) * 0.5f, (z.y - z.x) * 0.5f};
    return b;
}

}  // namespace

// Only settings are listed. The orbit state, limits and zoom mode are absent because setPreset
// supplies them at run time.
void CamController::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    field(v, "cam", cam);
    field(v, "speedPan", speedPan);
    field(v, "speedRot", speedRot);
    field(v, "speedDolly", speedDolly);
    field(v, "speedDollyBase", speedDollyBase);
    field(v, "speedDollyRatio", speedDollyRatio);
    field(v, "speedDampPan", speedDampPan);
    field(v, "speedDampRot", speedDampRot);
    field(v, "speedDampDolly", speedDampDolly);
    field(v, "isFovHorizonalAxis", isFovHorizonalAxis);
    field(v, "yawOffset", yawOffset);
    field(v, "pitchOffset", pitchOffset);
    field(v, "posZOffset", posZOffset);
    field(v, "isLock", isLock);
}

// The parameters come in the order yaw, pitch, roll, but the vector is x, y, z, so the pitch goes
// first.
glm::quat CamController::orbitRotation(float y, float x, float z) { return Platform::eulerToQuat({x, y, z}); }

void CamController::updatePos() {
    Platform::Camera* camera = cam.get();
    // Without a camera nothing is placed and onChange is not raised either.
    if (!camera) return;
    const float y = yaw + yawOffset;
    const glm::quat r = orbitRotation(y, pitch + pitchOffset, roll);
    glm::vec3 position = origin + r * glm::vec3(0.0f, 0.0f, posZ + posZOffset);
    // A shift along world Z that leaves the rotation alone: the full yawOffsetFix at yaw 0,
    // nothing at 90, the opposite sign at 180.
    position.z += std::cos(glm::radians(y)) * yawOffsetFix;
    Platform::Transform& t = *camera->transform();
    t.setPosition(position);
    t.setRotation(r);
    onChange.raise();
}

// --- field of view ---

float CamController::fov() const {
    const Platform::Camera* camera = cam.get();
    if (!camera) return 0.0f;
    // Undoes getFovRaw in reverse order: the camera stores the vertical angle, so it is converted
    // to the measured axis first and the offset, which belongs to that axis, is taken off last.
    float v = camera->fieldOfView();
    if (isFovHorizonalAxis) v = verticalToHorizontal(v, camera->aspect());
    return v - _fovOffset;
}

void CamController::setFov(float value) {
    if (!cam) return;
    // Remembered without the offset and on the measured axis, so recalcFov can convert it again
    // for a new aspect.
    fovTemp = clampTo(value, fovRange);
    writeRawFov(getFovRaw(fovTemp));
}

float CamController::getFovRaw(float value) const {
    float f = value + _fovOffset;
    const Platform::Camera* camera = cam.get();
    // The conversion needs the camera's aspect; without a camera the value plus offset is returned
    // as it is.
    if (isFovHorizonalAxis && camera) f = horizontalToVertical(f, camera->aspect());
    return f;
}

void CamController::writeRawFov(float value) {
    if (Platform::Camera* camera = cam.get()) camera->setFieldOfView(value);
}

void CamController::recalcFov() {
    if (std::isfinite(fovTemp)) setFov(fovTemp);
}

void CamController::setFovOffset(float offset) {
    // Must be read before the offset changes, because fov() subtracts it. On the vertical axis
    // with the camera at 30, going from offset 0 to 5 writes 35; read afterwards it would be 25,
    // and 30 would be written again.
    const float current = fov();
    _fovOffset = offset;
    setFov(current);
}

// --- presets ---

void CamController::resetLimits() {
    bounds.center = glm::vec3(0.0f);
    bounds.extents = glm::vec3(5000.0f);
    pitchRange = yawRange = posZRange = {-unlimited, unlimited};
    // Kept short of 0 and 180 degrees even without limits, since the tangent of the half angle
    // degenerates there.
    fovRange = {0.01f, 179.0f};
}

void CamController::setLimits(const CamControllerPreset& p) {
    isLimitRange = p.isLimitRange;
    if (!isLimitRange) {
        resetLimits();
        return;
    }
    bounds = boxAround(p.origin, p.extentRangeX, p.extentRangeY, p.extentRangeZ);
    pitchRange = p.pitchRange;
    yawRange = {MathEx::SetupAngle(p.yawRange.x), MathEx::SetupAngle(p.yawRange.y)};
    // Only the quantity that the zoom changes gets its authored range; the other stays wide open
    // so that clamping cannot move it. zoomMode must already be the preset's, which is why
    // setPreset assigns it first.
    if (zoomMode == ZoomMode::Fov) {
        fovRange = p.fovRange;
        posZRange = {-unlimited, unlimited};
    } else {
        posZRange = p.posZRange;
        fovRange = {0.01f, 179.0f};
    }
}

void CamController::setPreset(const CamPreset& preset) {
    dampState = DampState::None;
    if (const auto* p = dynamic_cast<const CamControllerPreset*>(&preset)) {
        isPitchReverse = p->isPitchReverse;
        zoomMode = p->zoomMode;
        setLimits(*p);
    } else {
        // A plain view lifts the limits but leaves isPitchReverse and zoomMode as they were.
        resetLimits();
    }
    origin = preset.origin;
    yaw = preset.yaw;
    pitch = preset.pitch;
    roll = preset.roll;
    posZ = preset.posZ;
    // Has to follow the limits, because setFov clamps to fovRange and would otherwise use the
    // previous view's range.
    setFov(preset.fov);
    yawOffsetFix = preset.yawOffsetFix;
    updatePos();
}

CamPreset CamController::getPreset() {
    dampState = DampState::None;
    // A plain CamPreset carries no limits, so handing the result back to setPreset lifts those in
    // force.
    CamPreset p;
    p.origin = origin;
    p.yaw = yaw;
    p.pitch = pitch;
    p.roll = roll;
    p.posZ = posZ;
    p.fov = fov();
    p.yawOffsetFix = yawOffsetFix;
    return p;
}

bool CamController::isDiff(const CamPreset& a) const {
    // Without a camera fov() is 0, so any view whose field of view exceeds 0.01 counts as
    // different.
    return glm::distance(a.origin, origin) > 0.01f ||
           std::fabs(a.yaw - MathEx::RepeatAngle(yaw, 0.0f, 360.0f)) > 0.1f ||
           std::fabs(a.pitch - pitch) > 0.1f || std::fabs(a.roll - roll) > 0.1f ||
           std::fabs(a.posZ - posZ) > 0.01f || std::fabs(a.fov - fov()) > 0.01f;
}

void CamController::lerp(const CamPreset& a, const CamPreset& b, float ratio) {
    dampState = DampState::None;
    const float t = clamp01(ratio);
    origin = a.origin + (b.origin - a.origin) * t;
    posZ = a.posZ + (b.posZ - a.posZ) * t;
    yawOffsetFix = a.yawOffsetFix + (b.yawOffsetFix - a.yawOffsetFix) * t;
    yaw = shortestStep(a.yaw, b.yaw, t);
    pitch = shortestStep(a.pitch, b.pitch, t);
    roll = shortestStep(a.roll, b.roll, t);
    // Written past setFov so that the fovRange of the last preset cannot cut the blend short.
    writeRawFov(getFovRaw(a.fov + (b.fov - a.fov) * t));
    updatePos();
}

void CamController::lerp(const CamPreset& a, const CamPreset& b, const CamPreset& c, float ratio) {
    dampState = DampState::None;
    // The middle view only pulls the path: at ratio 0.5 the weights are 0.25, 0.5 and 0.25, so
    // fields of view 30, 60, 30 give 45.
    origin = MathEx::Lerp(a.origin, b.origin, c.origin, ratio);
    posZ = MathEx::Lerp(a.posZ, b.posZ, c.posZ, ratio);
    yawOffsetFix = MathEx::Lerp(a.yawOffsetFix, b.yawOffsetFix, c.yawOffsetFix, ratio);
    yaw = MathEx::LerpAngle(a.yaw, b.yaw, c.yaw, ratio);
    pitch = MathEx::LerpAngle(a.pitch, b.pitch, c.pitch, ratio);
    roll = MathEx::LerpAngle(a.roll, b.roll, c.roll, ratio);
    writeRawFov(getFovRaw(MathEx::Lerp(a.fov, b.fov, c.fov, ratio)));
    updatePos();
}

void CamController::lerp(const CamPreset& a, const CamPreset& b, const CamPreset& c, const CamPreset& d, float ratio) {
    dampState = DampState::None;
    // Here b and c are both control points; at ratio 0.5 the four weights are 1/8, 3/8, 3/8 and
    // 1/8.
    origin = MathEx::Lerp(a.origin, b.origin, c.origin, d.origin, ratio);
    posZ = MathEx::Lerp(a.posZ, b.posZ, c.posZ, d.posZ, ratio);
    yawOffsetFix = MathEx::Lerp(a.yawOffsetFix, b.yawOffsetFix, c.yawOffsetFix, d.yawOffsetFix, ratio);
    yaw = MathEx::LerpAngle(a.yaw, b.yaw, c.yaw, d.yaw, ratio);
    pitch = MathEx::LerpAngle(a.pitch, b.pitch, c.pitch, d.pitch, ratio);
    roll = MathEx::LerpAngle(a.roll, b.roll, c.roll, d.roll, ratio);
    writeRawFov(getFovRaw(MathEx::Lerp(a.fov, b.fov, c.fov, d.fov, ratio)));
    updatePos();
}

// --- damping ---

void CamController::update() {
    const float dt = Platform::Time::deltaTime();
    if (has(dampState, DampState::Rotate)) {
        const float k = dt * speedDampRot;
        bool yawHeld = false;
        bool pitchHeld = false;
        // Each angle is wrapped into the same interval as its target in rotUpdate: yaw 0..360,
        // pitch -180..180.
        yaw = dampAngle(yaw, _yawTarget, k, 0.0f, 360.0f, yawRange, yawHeld);
        pitch = dampAngle(pitch, _pitchTarget, k, -180.0f, 180.0f, pitchRange, pitchHeld);
        // An angle held at its range's end has arrived as far as it can: without this the axis would stay
        // set, and the camera be placed (and live frames asked for) every frame until the next gesture.
        const bool yawDone = yawHeld || std::fabs(deltaAngle(yaw, _yawTarget)) < 0.1f;
        const bool pitchDone = pitchHeld || std::fabs(deltaAngle(pitch, _pitchTarget)) < 0.1f;
        // One bit drives both angles, so it stays set until the slower one has arrived.
        if (yawDone && pitchDone) dampState &= ~DampState::Rotate;
    }
    if (has(dampState, DampState::Pan)) {
        // Limited to 1 so that a long frame lands on the target instead of passing it: 0.3 s at
        // rate 5 would be 1.5. At 60 frames per second each step covers about 8% of what is left,
        // leaving roughly 0.5% after a second.
        const float k = clamp01(dt * speedDampPan);
        origin += (_originTarget - origin) * k;
        const glm::vec3 left = _originTarget - origin;
        // A squared length, so the pan ends within about 0.03 units of the target.
        if (glm::dot(left, left) < 0.001f) dampState &= ~DampState::Pan;
    }
    if (has(dampState, DampState::Dolly)) {
        const float k = clamp01(dt * speedDampDolly);
        posZ = clampTo(posZ + (_posZTarget - posZ) * k, posZRange);
        const float current = fov();
        setFov(current + (_fovTarget - current) * k);
        // Both must have arrived. dollyUpdate aims the quantity that is not zoomed at its present
        // value, so normally only the other one keeps the bit set.
        if (std::fabs(posZ - _posZTarget) < 0.001f && std::fabs(fov() - _fovTarget) < 0.1f)
            dampState &= ~DampState::Dolly;
    }
    if (dampState != DampState::None) updatePos();
}

// --- gestures ---

void CamController::rotStart(const glm::vec2& p) {
    if (isLock) return;
    // Stops the remaining motion, so the remembered angles are those the camera has at the touch.
    dampState &= ~DampState::Rotate;
    _p = p;
    _yawPrev = yaw;
    _pitchPrev = pitch;
}

void CamController::rotUpdate(const glm::vec2& p) {
    if (isLock) return;
    dampState |= DampState::Rotate;
    // The sign applies to both angles, not just the pitch.
    const float s = isPitchReverse ? -speedRot : speedRot;
    // Measured from the start of the gesture, so errors do not add up over updates. At speed 150 a
    // movement of 0.1 is 15 degrees: from 350 the target is 365, wrapped to 5, and damping takes
    // the short way there.
    _yawTarget = MathEx::ClampAngle(MathEx::RepeatAngle(_yawPrev + (p.x - _p.x) * s, 0.0f, 360.0f), yawRange.x, yawRange.y);
    _pitchTarget =
        MathEx::ClampAngle(MathEx::RepeatAngle(_pitchPrev - (p.y - _p.y) * s, -180.0f, 180.0f), pitchRange.x, pitchRange.y);
}

void CamController::panStart(const glm::vec2& p) {
    if (isLock) return;
    dampState &= ~DampState::Pan;
    _p = p;
    _originPrev = origin;
}

void CamController::panUpdate(const glm::vec2& p) {
    if (isLock) return;
    dampState |= DampState::Pan;
    // Negated so that the orbit point moves against the pointer and the scene appears to follow
    // it.
    glm::vec2 c = -(p - _p) / float(Platform::Screen::width()) * speedPan;
    // Scaled by the zoom, so the same drag moves the point twice as far at distance 8 as at 4.
    c *= zoomMode == ZoomMode::Fov ? fov() : std::fabs(posZ);
    // Without a camera, the axes it would have after the next placement.
    const Platform::Camera* camera = cam.get();
    const glm::quat r =
        camera ? camera->transform()->rotation() : orbitRotation(yaw + yawOffset, pitch + pitchOffset, roll);
    const glm::vec3 target = _originPrev + Platform::right(r) * c.x + Platform::up(r) * c.y;
    // A target outside the box slides along its surface instead of being refused.
    _originTarget = bounds.contains(target) ? target : bounds.closestPoint(target);
}

void CamController::dollyStart(float dist) {
    if (isLock) return;
    dampState &= ~DampState::Dolly;
    _dist = dist;
    _dollyPrev = zoomMode == ZoomMode::Fov ? fov() : posZ;
}

void CamController::dollyUpdate(float dist) {
    if (isLock) return;
    dampState |= DampState::Dolly;
    float b = (dist - _dist) * speedDolly;
    // With base 4, a start at -8 and ratio 1 the factor is 2; ratio 0.5 gives 1.5 and ratio 0
    // gives 1. The test also keeps a base of 0 out of the division.
    if (speedDollyBase > 0.0f) b *= (std::fabs(_dollyPrev / speedDollyBase) - 1.0f) * clamp01(speedDollyRatio) + 1.0f;
    if (zoomMode == ZoomMode::Fov) {
        // A growing distance narrows the field of view here and raises posZ below, which brings a
        // negative posZ closer to the point. At speed 0.05, 100 pixels take posZ from -8 to -3.
        _fovTarget = clampTo(_dollyPrev - b, fovRange);
        _posZTarget = clampTo(posZ, posZRange);
    } else {
        _posZTarget = clampTo(_dollyPrev + b, posZRange);
        _fovTarget = clampTo(fov(), fovRange);
    }
}

// --- programmatic moves ---

void CamController::startCustomOriginTarget(const glm::vec3& target, bool isAnim) {
    // Programmatic moves do not look at isLock, so they also work while gestures are locked.
    _originTarget = target;
    if (isAnim) {
        dampState |= DampState::Pan;
        return;
    }
    // Otherwise a pan still damping would go on after the jump.
    dampState &= ~DampState::Pan;
    origin = target;
    updatePos();
}

void CamController::startCustomDollyTarget(float fovTarget, float posZTarget, bool isAnim) {
    _fovTarget = clampTo(fovTarget, fovRange);
    _posZTarget = clampTo(posZTarget, posZRange);
    if (isAnim) {
        dampState |= DampState::Dolly;
        return;
    }
    dampState &= ~DampState::Dolly;
    setFov(fovTarget);
    posZ = _posZTarget;
    updatePos();
}

void CamController::startCustomYawTarget(float yawTarget, bool isAnim) {
    _yawTarget = MathEx::ClampAngle(MathEx::RepeatAngle(yawTarget, 0.0f, 360.0f), yawRange.x, yawRange.y);
    if (isAnim) {
        dampState |= DampState::Rotate;
        return;
    }
    // Also ends a pitch that is still damping, since both angles share this bit.
    dampState &= ~DampState::Rotate;
    yaw = yawTarget;
    updatePos();
}

void CamController::startCustomPitchTarget(float pitchTarget, bool isAnim) {
    if (isAnim) {
        _pitchTarget = MathEx::ClampAngle(MathEx::RepeatAngle(pitchTarget, -180.0f, 180.0f), pitchRange.x, pitchRange.y);
        // The yaw also resumes toward its last target.
        dampState |= DampState::Rotate;
        return;
    }
    dampState &= ~DampState::Rotate;
    pitch = pitchTarget;
    updatePos();
}

// The state stays wherever damping had brought it; the targets keep their values.
void CamController::stopCustomTarget() { dampState = DampState::None; }

}  // namespace XInput
