/*
 * Computes a camera's view and projection from its settings and its object's pose, and converts
 * points and rays with them. Matrices are worked out anew on each call, so a changed setting or a
 * moved object needs no refresh step. Aspect and projection can be overridden, each with a flag
 * that tells whether the stored value counts. Enabled cameras are listed in a registry belonging
 * to the current Runtime, from which main and renderOrder pick.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderTexture.h"
#include "platform/serialize/FieldVisitor.h"

namespace Platform {
namespace {

// The cameras of the running module, in creation order.
struct Cameras {
    std::vector<Camera*> all;
};

std::vector<Camera*>& registry() { return Runtime::current().part<Cameras>().all; }

// Camera space (looking down -Z) from the object's space (looking along +Z).
constexpr glm::mat4 flipZ{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};

std::span<const EnumName> clearNames() {
    static constexpr EnumName names[] = {{1, "Skybox"}, {2, "SolidColor"}, {3, "Depth"}, {4, "Nothing"}};
    return names;
}
std::span<const EnumName> typeNames() {
    static constexpr EnumName names[] = {{1, "Game"}, {2, "SceneView"}, {4, "Preview"}, {8, "Reflection"}};
    return names;
}

}  // namespace

std::span<const EnumName> enumNames(CameraClearFlags) { return clearNames(); }
std::span<const EnumName> enumNames(CameraType) { return typeNames(); }

Camera::Camera() = default;

Camera::~Camera() {
    // The registry holds plain pointers, so a camera destroyed while still listed would leave a
    // dangling one.
    if (registered_) std::erase(registry(), this);
}

void Camera::fields(FieldVisitor& v) {
    field(v, "orthographic", orthographic_);
    field(v, "orthographicSize", orthographicSize_);
    field(v, "fieldOfView", fieldOfView_);
    field(v, "nearClipPlane", near_);
    field(v, "farClipPlane", far_);
    field(v, "lensShift", lensShift_);
    field(v, "clearFlags", clearFlags_);
    field(v, "backgroundColor", backgroundColor_);
    field(v, "cullingMask", cullingMask_);
    field(v, "allowHDR", allowHDR_);
    field(v, "allowMSAA", allowMSAA_);
    field(v, "cameraType", cameraType_);
    field(v, "depth", depth_);
    // The visitor writes the member directly, so the value is passed through the setter's limits
    // afterwards: 200 becomes 179 and NaN becomes 60.
    if (v.writes()) setFieldOfView(fieldOfView_);
}

void Camera::onEnable() {
    // The flag keeps a repeated call from listing the camera twice. A camera that is disabled and
    // enabled again moves to the end of the list.
    if (!registered_) registry().push_back(this);
    registered_ = true;
}

void Camera::onDisable() {
    if (registered_) std::erase(registry(), this);
    registered_ = false;
}

void Camera::setFieldOfView(float degrees) {
    fieldOfView_ = std::isfinite(degrees) ? std::clamp(degrees, 1e-5f, 179.0f) : 60.0f;
}

float Camera::aspect() const {
    if (aspectSet_) return aspect_;
    const int h = pixelHeight();
    return h > 0 ? float(pixelWidth()) / float(h) : 1.0f;
}

void Camera::setAspect(float aspect) {
    aspect_ = aspect;
    aspectSet_ = true;
}

int Camera::pixelWidth() const { return targetTexture_ ? targetTexture_->width() : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture_ ? targetTexture_->height() : Screen::height(); }

glm::mat4 Camera::worldToCameraMatrix() const { return glm::inverse(cameraToWorldMatrix()); }

// Built from position and rotation alone, so the object's scale can't distort the view. flipZ
// stands on the right and acts first: the camera-space point (0, 0, -5) becomes (0, 0, 5), five
// units ahead along the object's +Z. Without a transform the camera sits at the origin.
glm::mat4 Camera::cameraToWorldMatrix() const {
    const Transform* t = transform();
    glm::mat4 pose(1.0f);
    if (t) pose = glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    return pose * flipZ;
}

glm::mat4 Camera::projectionMatrix() const {
    // An override is returned as it is: aspect, clip planes and lens shift have no effect on it.
    if (projectionSet_) return projection_;
    const float a = aspect();
    glm::mat4 p;
    if (orthographic_) {
        const float h = orthographicSize_;
        p = glm::orthoRH_NO(-h * a, h * a, -h, h, near_, far_);
        // The view window moves by the shift: clip-space positions move the other way.
        p[3][0] -= lensShift_.x * 2.0f;
        // Clip space is 2 units wide, hence the factor: a shift of 0.5 moves the centre from 0 to
        // -1, the left or bottom edge.
        p[3][1] -= lensShift_.y * 2.0f;
    } else {
        p = glm::perspectiveRH_NO(glm::radians(fieldOfView_), a, near_, far_);
        // The same for perspective, scaled by w = -z_camera: clip x loses shift × 2 × w.
        p[2][0] += lensShift_.x * 2.0f;
        // This column is multiplied by the camera-space z. At z = -10 a shift of 0.5 adds -10 to
        // clip y, and dividing by w = 10 gives -1, the same move as in the orthographic case.
        p[2][1] += lensShift_.y * 2.0f;
    }
    return p;
}

void Camera::setProjectionMatrix(const glm::mat4& projection) {
    projection_ = projection;
    projectionSet_ = true;
}

glm::mat4 Camera::deviceProjectionMatrix(const glm::mat4& projection, bool renderIntoTexture, const Gfx::DeviceCaps& caps) {
    if (!(renderIntoTexture && caps.renderTextureTopDown)) return projection;
    glm::mat4 flip(1.0f);
    // Applied after the projection, this negates clip y. Mirroring one axis also reverses the
    // winding of triangles on the target.
    flip[1][1] = -1.0f;
    return flip * projection;
}

glm::mat4 Camera::deviceProjectionMatrix(const glm::mat4& projection, bool renderIntoTexture) {
    if (auto* device = Graphics::device()) return deviceProjectionMatrix(projection, renderIntoTexture, device->caps());
    return projection;
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * view;
    const float w = std::abs(clip.w) > 1e-20f ? clip.w : 1e-20f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = worldToViewportPoint(world);
    return {v.x * float(pixelWidth()), v.y * float(pixelHeight()), v.z};
}

glm::vec3 Camera::viewportToWorld(const glm::vec2& viewport, float distance) const {
    // A point on the view ray through the viewport position, at `distance` along the camera's axis.
    const glm::mat4 inverse = glm::inverse(projectionMatrix());
    const glm::vec2 ndc = viewport * 2.0f - 1.0f;
    // Unprojecting one point on the near plane and one on the far plane gives the view ray for
    // perspective, orthographic and overridden projections alike.
    glm::vec4 nearView = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farView = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    nearView /= nearView.w;
    farView /= farView.w;
    glm::vec3 view;
    const float dz = farView.z - nearView.z;
    if (std::abs(dz) < 1e-20f) {
        view = glm::vec3(nearView);
        view.z = -distance;
    } else {
        // Camera space looks down -Z, so the wanted depth is -distance. With planes at 0.3 and
        // 1000 and a distance of 10, t is -9.7 / -999.7, about 0.0097. A distance outside the
        // planes extrapolates along the ray.
        const float t = (-distance - nearView.z) / dz;
        view = glm::vec3(nearView) + (glm::vec3(farView) - glm::vec3(nearView)) * t;
    }
    return glm::vec3(cameraToWorldMatrix() * glm::vec4(view, 1.0f));
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
    // At least 1, so that a target without pixels doesn't divide by zero.
    const float w = float(std::max(1, pixelWidth()));
    const float h = float(std::max(1, pixelHeight()));
    return viewportToWorld({screen.x / w, screen.y / h}, screen.z);
}

Ray Camera::viewportPointToRay(const glm::vec2& viewport) const {
    // The origin depends on the viewport position, so orthographic rays start side by side and run
    // parallel.
    const glm::vec3 origin = viewportToWorld(viewport, near_);
    const glm::vec3 further = viewportToWorld(viewport, far_);
    return Ray(origin, further - origin);
}

Ray Camera::screenPointToRay(const glm::vec2& screen) const {
    const float w = float(std::max(1, pixelWidth()));
    const float h = float(std::max(1, pixelHeight()));
    return viewportPointToRay({screen.x / w, screen.y / h});
}

bool Camera::tryGetCullingParameters(CullingParameters& out) const {
    if (pixelWidth() <= 0 || pixelHeight() <= 0) return false;
    // Written as a negated comparison so that NaN is refused too. The checks come before the first
    // write, so `out` is unchanged when the result is false.
    if (!(near_ < far_) || !std::isfinite(near_) || !std::isfinite(far_)) return false;
    if (orthographic_ ? !(orthographicSize_ > 0.0f) : !(fieldOfView_ > 0.0f)) return false;
    // A perspective projection breaks down with a near plane at or behind the eye; an orthographic
    // one may start there.
    if (!orthographic_ && !(near_ > 0.0f)) return false;
    out.cullingMatrix = cullingMatrix();
    // Takes no arguments, so the matrix has to be stored in `out` first.
    out.extractPlanes();
    out.cullingMask = cullingMask_;
    const Transform* t = transform();
    out.position = t ? t->position() : glm::vec3(0.0f);
    out.forward = t ? t->forward() : glm::vec3(0.0f, 0.0f, 1.0f);
    out.orthographic = orthographic_;
    out.camera = this;
    return true;
}

Camera* Camera::main() {
    for (auto* c : registry())
        if (c->isActiveAndEnabled() && c->sceneObject() && c->sceneObject()->name() == mainCameraName) return c;
    return nullptr;
}

// This is the live list: enabling or disabling a camera while looping over it invalidates the
// iterators. renderOrder returns a copy instead.
const std::vector<Camera*>& Camera::allCameras() { return registry(); }

std::vector<Camera*> Camera::renderOrder() {
    std::vector<Camera*> out;
    for (auto* c : registry())
        if (c->isActiveAndEnabled()) out.push_back(c);
    // With cameras A, B and C enabled in that order at depths 1, 0 and 1, the result is B, A, C.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    return out;
}

}  // namespace Platform
