#pragma once
// The one place where lighting values enter the renderer: the direct light's direction and colour and
// the ambient colour (kept in XPipeline's statics, recorded per camera), and the spherical-harmonic
// vectors (set as globals at once). The environment, the scenes and the application's light manager
// write here; the last writer wins. Main loop only; no locking.

#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Color.h"

namespace XRP {

class LightSystem {
public:
    // Direction toward the light, world space; shaders see it from the next camera recorded.
    static glm::vec3 dirDirect();
    static void setDirDirect(const glm::vec3& direction);

    static Platform::Color colorDirect();
    static void setColorDirect(const Platform::Color& color);

    // The write goes through the platform's ambient setting; what the platform keeps is stored and set
    // as the global "_AmbientColor" at once, so draws outside the pipeline's passes see it too.
    static Platform::Color colorAmbient();
    static void setColorAmbient(const Platform::Color& color);

    // Sets the global SH vectors "SH0" … "SH6", "SH9", "SH10", "SH11" from the first ten of `values`, in
    // that order; identifiers past the array keep what an earlier writer set. More than ten vectors have
    // no identifiers: the rest is ignored with a warning.
    static void setSH(std::span<const glm::vec4> values);

private:
    static std::vector<glm::vec4> _SH;
};

}  // namespace XRP
