#pragma once
// The system's forward render pipeline. Each frame it records everything it draws for all cameras into
// one pooled command buffer, executes it on the render context once and submits. Per camera: an
// intermediate colour target when multisampling, HDR or scaling need one; the clear by the camera's
// settings; culling; then the depth pre-pass (optional), opaque objects, background, transparent
// objects, the overlay queue (optional) and the copy to the camera target.
//
// The statics are the light globals that the lighting and the environment feed, the effect clock that
// GPU particles read, and two hooks: onResize when a camera's render size becomes known or changes, and
// afterRenderTransparent after each transparent pass. All on the main loop; no locking.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/render/Material.h"
#include "xrp/Multicast.h"
#include "xrp/XPipelineAsset.h"

namespace Platform {
class Camera;
}

namespace XRP {

class XPipeline {
public:
    // --- statics shared by every pipeline (main loop) ---
    // Raised when a camera config is created and whenever its target width or height changes.
    static Multicast<Platform::Camera*> onResize;
    // Pipeline clock for effects, in seconds, and its frame step.
    static float time;
    static float timeDelta;
    // Direction toward the directional light (unit, world space), its colour, and the ambient colour.
    static glm::vec3 _WorldSpaceLightPos0;
    static Platform::Color _LightColor0;
    static Platform::Color _AmbientColor;
};

}  // namespace XRP
