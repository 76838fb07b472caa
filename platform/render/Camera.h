#pragma once
// A camera component: how the scene is projected (perspective or orthographic), where it is drawn (the
// screen or a target texture), how the target is cleared, which layers it sees, and the conversions
// between world, view, clip and screen space.
//
// Spaces. World space is left-handed and the camera looks along its object's +Z; worldToCameraMatrix
// follows the GL convention instead (camera space looks down -Z, +Y up), so that projectionMatrix is an
// ordinary GL projection into clip space (-1…1 on every axis). deviceProjectionMatrix adapts it to the
// device (see there). Screen points are pixels from the bottom left of the camera's target; their z is
// the distance in front of the camera in world units.
//
// The main camera is the first camera in allCameras() (enable order) that is active and enabled and whose
// scene object is named "Main Camera".
//
// Cameras take part in rendering while active and enabled; a disabled camera can still be rendered by
// code that hands it to a render context itself. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Ray.h"
#include "platform/render/CullingParameters.h"
#include "platform/serialize/FieldVisitor.h"

namespace Platform {

namespace Gfx {
struct DeviceCaps;
}
class RenderTexture;

// What a camera does to its target before drawing. Skybox clears depth and lets the pipeline draw the
// background; SolidColor clears colour (backgroundColor) and depth; Depth clears depth only.
enum class CameraClearFlags : std::int32_t { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// Game cameras draw the scene; preview and reflection cameras are helpers that pipelines treat apart
// (always cleared, drawn live, no post-processing).
enum class CameraType : std::int32_t { Game = 1, SceneView = 2, Preview = 4, Reflection = 8 };

std::span<const EnumName> enumNames(CameraClearFlags);
std::span<const EnumName> enumNames(CameraType);

class Camera final : public Component {
public:
    static constexpr const char* mainCameraName = "Main Camera";

    Camera();
    ~Camera() override;
    std::string typeName() const override { return "Camera"; }
    void fields(FieldVisitor& v) override;

    void onEnable() override;
    void onDisable() override;

    // --- projection ---
    bool orthographic() const { return orthographic_; }
    void setOrthographic(bool value) { orthographic_ = value; }
    // Half the view's height in world units (orthographic).
    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float size) { orthographicSize_ = size; }
    // Vertical field of view in degrees (perspective); kept within 1e-5…179.
    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees);
    // Width / height: the pixel size's unless set. resetAspect() goes back to the pixel size's.
    float aspect() const;
    void setAspect(float aspect);
    void resetAspect() { aspectSet_ = false; }
    float nearClipPlane() const { return near_; }
    float farClipPlane() const { return far_; }
    void setNearClipPlane(float distance) { near_ = distance; }
    void setFarClipPlane(float distance) { far_ = distance; }
    // Offset of the view window in units of the view's size, like shifting a lens: (0.5, 0) moves the
    // window half its width to the right, so what was in the centre appears at the left edge.
    const glm::vec2& lensShift() const { return lensShift_; }
    void setLensShift(const glm::vec2& shift) { lensShift_ = shift; }

    // --- target ---
    // The texture drawn into instead of the screen (nullptr: the screen).
    const std::shared_ptr<RenderTexture>& targetTexture() const { return targetTexture_; }
    void setTargetTexture(std::shared_ptr<RenderTexture> texture) { targetTexture_ = std::move(texture); }
    // The target texture's size, else Platform::Screen's.
    int pixelWidth() const;
    int pixelHeight() const;

    // --- clearing, layers, options ---
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void setClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    const Color& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const Color& color) { backgroundColor_ = color; }
    // Bit n set: objects on layer n are drawn.
    std::uint32_t cullingMask() const { return cullingMask_; }
    void setCullingMask(std::uint32_t mask) { cullingMask_ = mask; }
    bool allowHDR() const { return allowHDR_; }
    void setAllowHDR(bool allow) { allowHDR_ = allow; }
    bool allowMSAA() const { return allowMSAA_; }
    void setAllowMSAA(bool allow) { allowMSAA_ = allow; }
    CameraType cameraType() const { return cameraType_; }
    void setCameraType(CameraType type) { cameraType_ = type; }
    // Cameras render in ascending depth; equal depths keep enable order.
    float depth() const { return depth_; }
    void setDepth(float depth) { depth_ = depth; }

    // --- matrices ---
    // World to camera space (GL convention: the camera looks down -Z). Scale of the object is ignored.
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 cameraToWorldMatrix() const;
    // Camera space to GL clip space, from the settings above, unless overridden.
    glm::mat4 projectionMatrix() const;
    // Replaces the computed projection until resetProjectionMatrix().
    void setProjectionMatrix(const glm::mat4& projection);
    void resetProjectionMatrix() { projectionSet_ = false; }
    // projectionMatrix × worldToCameraMatrix.
    glm::mat4 cullingMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // The projection as the device needs it. GLES clip space is GL clip space, so this is the identity,
    // except on a device whose render-texture rows run top down (caps.renderTextureTopDown) when
    // `renderIntoTexture`: there Y is flipped so that the picture lands upright in the texture.
    static glm::mat4 deviceProjectionMatrix(const glm::mat4& projection, bool renderIntoTexture, const Gfx::DeviceCaps& caps);
    // The same for the active render device (identity when there is none).
    static glm::mat4 deviceProjectionMatrix(const glm::mat4& projection, bool renderIntoTexture);

    // --- points and rays ---
    // Pixel position (x, y from the bottom left) and z = distance in front of the camera along its axis.
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    // 0…1 across the view instead of pixels; z as above.
    glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
    // Inverse of worldToScreenPoint: the world point at distance z in front of the camera.
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;
    // The ray from the camera (the near plane) through a pixel position.
    Ray screenPointToRay(const glm::vec2& screen) const;
    Ray viewportPointToRay(const glm::vec2& viewport) const;

    // False (nothing to draw) when the camera cannot see anything: no pixel area, a near plane not in
    // front of the far plane, or a zero field of view or size.
    bool tryGetCullingParameters(CullingParameters& out) const;

    // --- registry ---
    static Camera* main();
    // Active and enabled cameras, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();
    static std::size_t allCamerasCount() { return allCameras().size(); }
    // allCameras sorted by depth (stable): the order a frame renders them in.
    static std::vector<Camera*> renderOrder();

private:
    glm::vec3 viewportToWorld(const glm::vec2& viewport, float distance) const;

    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float fieldOfView_ = 60.0f;
    float aspect_ = 1.0f;
    bool aspectSet_ = false;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    glm::vec2 lensShift_{0.0f};
    glm::mat4 projection_{1.0f};
    bool projectionSet_ = false;
    std::shared_ptr<RenderTexture> targetTexture_;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color backgroundColor_{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    std::uint32_t cullingMask_ = ~0u;
    bool allowHDR_ = true;
    bool allowMSAA_ = true;
    CameraType cameraType_ = CameraType::Game;
    float depth_ = 0.0f;
    bool registered_ = false;
};

}  // namespace Platform
