#pragma once
// Marks where on screen an effect is needed: outline points in the object's local space, optionally also
// mirrored across one local axis. While enabled the proxy is listed in RenderProxyMgr, whose screen
// rectangle over all proxies is the effect stack's clip rectangle. Main thread only.

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "showroom/xrp/ProxyMirror.h"

namespace XRP {

class RenderProxy : public Platform::Component {
public:
    std::string typeName() const override { return "RenderProxy"; }
    void fields(Platform::FieldVisitor& v) override;

    void onEnable() override;
    void onDisable() override;

    // Extends the bounds by the clip-space x and y (after the divide by w) of every point, taken through
    // mtxVP × the object's local-to-world matrix.
    void calcRange(const glm::mat4& mtxVP, float& xMin, float& yMin, float& xMax, float& yMax) const;

    ProxyMirror mirror = ProxyMirror::None;
    std::vector<glm::vec3> vs;
};

}  // namespace XRP
