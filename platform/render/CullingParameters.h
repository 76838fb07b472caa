#pragma once
// What culling needs from a camera: the combined view-projection matrix whose frustum keeps renderers,
// the six frustum planes taken from it, the layers it sees and where it stands (for distance sorting).

#include <array>
#include <cstdint>

#include <glm/glm.hpp>

namespace Platform {

class Camera;

struct CullingParameters {
    // Projection × view: world positions to clip space.
    glm::mat4 cullingMatrix{1.0f};
    // Left, right, bottom, top, near, far; xyz is the inward normal, w the offset: inside when
    // dot(n, p) + w >= 0.
    std::array<glm::vec4, 6> planes{};
    std::uint32_t cullingMask = ~0u;
    glm::vec3 position{0.0f};
    // The direction distances are measured along for sorting (the camera's forward axis).
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    bool orthographic = false;
    const Camera* camera = nullptr;

    // Fills `planes` from `cullingMatrix`.
    void extractPlanes();
};

}  // namespace Platform
