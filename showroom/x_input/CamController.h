#pragma once
// The showroom's orbit camera. The camera circles `origin`: `yaw` and `pitch` turn it about the point,
// `roll` tilts it, `posZ` is its signed distance along its own viewing axis (negative: in front of the
// point, looking at it); a zoom changes either that distance or the field of view. Views arrive as
// presets, applied at once or blended; gestures set targets that the camera approaches every frame with
// exponential damping, per axis. All limits come from the preset applied last. Main thread only.

#include <cstdint>
#include <limits>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/render/Camera.h"
#include "showroom/x_input/CamControllerPreset.h"
#include "showroom/x_input/CamPreset.h"
#include "showroom/x_input/DampState.h"
#include "platform/core/HandlerList.h"
#include "showroom/x_input/IController.h"
#include "showroom/x_input/ZoomMode.h"

namespace XInput {

class CamController : public Platform::Component, public IController {
public:
    std::string typeName() const override { return "CamController"; }
    void fields(Platform::FieldVisitor& v) override;

    // The damping step; every frame.
    void update() override;

    // Applies a view at once: stops all damping, takes the limits (a plain CamPreset lifts them), the
    // orbit state and the field of view, and places the camera.
    void setPreset(const CamPreset& preset);
    // Stops all damping and returns the current state as a view.
    CamPreset getPreset();
    // True when the camera differs from `preset` by more than the tolerances (0.01 for the origin, the
    // distance and the field of view, 0.1 degrees for the angles; yaw compared within 0..360).
    bool isDiff(const CamPreset& preset) const;

    // Blends between views and places the camera; stops all damping. The field of view is written to the
    // camera as it is, neither clamped nor remembered for recalcFov. Linear with the ratio clamped to
    // 0..1; the quadratic and cubic Bezier blends take the ratio unclamped except for the angles.
    void lerp(const CamPreset& a, const CamPreset& b, float ratio);
    void lerp(const CamPreset& a, const CamPreset& b, const CamPreset& c, float ratio);
    void lerp(const CamPreset& a, const CamPreset& b, const CamPreset& c, const CamPreset& d, float ratio);

    // The field of view on the measured axis (horizontal when isFovHorizonalAxis), less fovOffset; 0
    // without a camera.
    float fov() const;
    // Clamps to fovRange, remembers the value for recalcFov and writes it to the camera. Without a
    // camera it does nothing.
    void setFov(float value);
    // The vertical field of view the camera gets for `fov` on the measured axis, fovOffset included.
    float getFovRaw(float fov) const;
    // Writes the field of view last set through setFov again, e.g. after the screen changed shape;
    // nothing when none was set yet.
    void recalcFov();
    float fovOffset() const { return _fovOffset; }
    // Keeps the current fov reading and re-applies it with the new offset.
    void setFovOffset(float offset);

    // Programmatic moves: animated, the axis damps toward the target; otherwise the camera jumps.
    void startCustomOriginTarget(const glm::vec3& target, bool isAnim);
    void startCustomDollyTarget(float fovTarget, float posZTarget, bool isAnim);
    // Animated, the pitch also damps toward its last target.
    void startCustomYawTarget(float yawTarget, bool isAnim);
    void startCustomPitchTarget(float pitchTarget, bool isAnim);
    void stopCustomTarget();

    // Gestures; every one does nothing while isLock is true.
    void rotStart(const glm::vec2& p) override;
    void rotUpdate(const glm::vec2& p) override;
    void panStart(const glm::vec2& p) override;
    void panUpdate(const glm::vec2& p) override;
    void dollyStart(float dist) override;
    void dollyUpdate(float dist) override;

    // Places the camera from the orbit state and raises onChange.
    void updatePos();

    // The rotation the camera gets for the given angles in degrees: about the forward axis by `z`, then
    // the right axis by `x`, then the up axis by `y`.
    static glm::quat orbitRotation(float y, float x, float z);

    Platform::Ref<Platform::Camera> cam;
    float speedPan = 200.0f;
    // Degrees per unit of input movement.
    float speedRot = 150.0f;
    // Zoom per unit of input distance.
    float speedDolly = 0.05f;
    // Reference distance for a zoom speed that follows the distance; 0 turns that off.
    float speedDollyBase = 0.0f;
    // How strongly the zoom speed follows the distance, 0..1.
    float speedDollyRatio = 1.0f;
    // Damping rates per second.
    float speedDampPan = 5.0f;
    float speedDampRot = 5.0f;
    float speedDampDolly = 5.0f;
    // Field of view measured horizontally; the application sets it while the screen is narrower than high.
    bool isFovHorizonalAxis = false;

    // Raised after every placement of the camera.
    Platform::HandlerList<> onChange;

    // Current limits, from the last preset; (min, max). A yaw range with min > max wraps through 0.
    glm::vec2 pitchRange{0.0f};
    glm::vec2 yawRange{0.0f};
    glm::vec2 posZRange{0.0f};
    glm::vec2 fovRange{0.0f};
    bool isPitchReverse = false;
    ZoomMode zoomMode = ZoomMode::PosZ;
    // Where the orbit point may be panned to, in world space.
    Platform::Bounds bounds;
    float yawOffsetFix = 0.0f;
    DampState dampState = DampState::None;
    bool isLimitRange = false;
    // Added when the camera is placed, never stored into the orbit state.
    float yawOffset = 0.0f;
    float pitchOffset = 0.0f;
    float posZOffset = 0.0f;
    bool isLock = false;

    // The orbit state; degrees for the angles.
    glm::vec3 origin{0.0f};
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    float posZ = 0.0f;
    // The field of view last set through setFov; infinite until then.
    float fovTemp = std::numeric_limits<float>::infinity();

    // Damping targets, readable for diagnostics and tests.
    float yawTarget() const { return _yawTarget; }
    float pitchTarget() const { return _pitchTarget; }
    const glm::vec3& originTarget() const { return _originTarget; }
    float fovTarget() const { return _fovTarget; }
    float posZTarget() const { return _posZTarget; }

private:
    void setLimits(const CamControllerPreset& preset);
    void resetLimits();
    // Writes a vertical field of view to the camera as it is.
    void writeRawFov(float fov);

    float _fovOffset = 0.0f;

    glm::vec2 _p{0.0f};
    float _dist = 0.0f;
    glm::vec3 _originPrev{0.0f};
    float _yawPrev = 0.0f;
    float _pitchPrev = 0.0f;
    float _dollyPrev = 0.0f;

    float _yawTarget = 0.0f;
    float _pitchTarget = 0.0f;
    glm::vec3 _originTarget{0.0f};
    float _fovTarget = 0.0f;
    float _posZTarget = 0.0f;
};

}  // namespace XInput
