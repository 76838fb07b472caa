/*
 * Keeps the list of enabled proxies and merges their projected bounds into one rectangle for a
 * camera. The list holds plain pointers without ownership, so a proxy has to be removed before it
 * is destroyed.
 */
#include "showroom/xrp/RenderProxyMgr.h"

#include <algorithm>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Camera.h"
#include "showroom/xrp/RenderProxy.h"

namespace XRP {
namespace {

// Created on first use, so it exists whenever the first proxy registers.
std::vector<RenderProxy*>& list() {
    static std::vector<RenderProxy*> proxies = [] {
        std::vector<RenderProxy*> v;
        v.reserve(10);
        return v;
    }();
    return proxies;
}

}  // namespace

bool RenderProxyMgr::isEnable = true;

const std::vector<RenderProxy*>& RenderProxyMgr::proxys() { return list(); }

void RenderProxyMgr::add(RenderProxy* proxy) {
    auto& proxies = list();
    if (std::find(proxies.begin(), proxies.end(), proxy) == proxies.end()) proxies.push_back(proxy);
}

void RenderProxyMgr::remove(RenderProxy* proxy) { std::erase(list(), proxy); }

glm::mat4 RenderProxyMgr::getMtxWorld2Texture(const Platform::Camera& cam) {
    if (cam.orthographic()) {
        const float size = cam.orthographicSize();
        // Maps the view's half extents to 1: with size 5 and aspect 2, view x = 10 becomes 1 and y
        // = 5 becomes 1.
        const glm::vec3 scale(1.0f / (size * cam.aspect()), 1.0f / size, -1.0f / cam.farClipPlane());
        return glm::scale(glm::mat4(1.0f), scale) * cam.worldToCameraMatrix();
    }
    return Platform::Camera::deviceProjectionMatrix(cam.projectionMatrix(), false) * cam.worldToCameraMatrix();
}

glm::vec4 RenderProxyMgr::calcRange(const Platform::Camera& cam) {
    const auto& proxies = list();
    if (!isEnable || proxies.empty()) return {0.0f, 0.0f, 1.0f, 1.0f};
    // Inverted start values let the first projected point set all four bounds.
    float xMin = std::numeric_limits<float>::max();
    float yMin = xMin;
    float xMax = -xMin;
    float yMax = -xMin;
    const glm::mat4 m = getMtxWorld2Texture(cam);
    for (const RenderProxy* proxy : proxies)
        if (proxy->enabled()) proxy->calcRange(m, xMin, yMin, xMax, yMax);
    // Converts -1..1 to 0..1 and cuts off what lies outside the screen: -1 gives 0, 0.5 gives
    // 0.75, and 1.4 gives 1.2, limited to 1.
    return {std::max(xMin * 0.5f + 0.5f, 0.0f), std::max(yMin * 0.5f + 0.5f, 0.0f), std::min(xMax * 0.5f + 0.5f, 1.0f),
            std::min(yMax * 0.5f + 0.5f, 1.0f)};
}

}  // namespace XRP
