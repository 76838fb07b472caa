/*
 * Projects a proxy's outline points and widens the caller's screen bounds to include them.
 * Enabling and disabling the component enters it in and removes it from RenderProxyMgr, which
 * supplies the matrix and the starting bounds.
 */
#include "showroom/xrp/RenderProxy.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/serialize/FieldVisitor.h"
#include "showroom/xrp/RenderProxyMgr.h"

namespace XRP {
namespace {

void extend(const glm::mat4& m, const glm::vec3& v, float& xMin, float& yMin, float& xMax, float& yMax) {
    const glm::vec4 q = m * glm::vec4(v, 1.0f);
    const float x = q.x / q.w;
    const float y = q.y / q.w;
    xMin = std::min(xMin, x);
    xMax = std::max(xMax, x);
    yMin = std::min(yMin, y);
    yMax = std::max(yMax, y);
}

}  // namespace

void RenderProxy::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    field(v, "mirror", mirror);
    field(v, "vs", vs);
}

void RenderProxy::onEnable() { RenderProxyMgr::add(this); }
void RenderProxy::onDisable() { RenderProxyMgr::remove(this); }

// Bounds only ever grow here, so the caller must seed them inverted (minimum high, maximum low). A
// proxy without points leaves them unchanged.
void RenderProxy::calcRange(const glm::mat4& mtxVP, float& xMin, float& yMin, float& xMax, float& yMax) const {
    const glm::mat4 m = mtxVP * transform()->localToWorldMatrix();
    for (const glm::vec3& v : vs) extend(m, v, xMin, yMin, xMax, yMax);
    if (mirror == ProxyMirror::None) return;
    // The enum starts its axes at 1, so X maps to component 0. Mirrored on X, (2, 1, 0) also
    // contributes (-2, 1, 0); the loop works on copies and vs stays as authored.
    const int axis = static_cast<int>(mirror) - 1;
    for (glm::vec3 v : vs) {
        v[axis] = -v[axis];
        extend(m, v, xMin, yMin, xMax, yMax);
    }
}

}  // namespace XRP
