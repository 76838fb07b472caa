#pragma once
// The enabled render proxies and the screen rectangle they cover for a camera, in 0..1 screen units
// with the origin at the bottom left; the full screen when switched off or when no proxy is enabled.
// Main thread only.

#include <vector>

#include <glm/glm.hpp>

namespace Platform {
class Camera;
}

namespace XRP {

class RenderProxy;

class RenderProxyMgr {
public:
    // (xMin, yMin, xMax, yMax), clamped to 0..1.
    static glm::vec4 calcRange(const Platform::Camera& cam);
    // World to clip space as the proxies are projected: the scaled view matrix for an orthographic camera,
    // the device projection for the screen × the view matrix for a perspective one.
    static glm::mat4 getMtxWorld2Texture(const Platform::Camera& cam);

    // The enabled proxies, in enabling order.
    static const std::vector<RenderProxy*>& proxys();
    // When false the range is always the full screen.
    static bool isEnable;

private:
    friend class RenderProxy;
    static void add(RenderProxy* proxy);
    static void remove(RenderProxy* proxy);
};

}  // namespace XRP
