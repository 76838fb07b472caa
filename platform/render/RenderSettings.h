#pragma once
// Scene-wide render settings the platform keeps for code that draws outside a pipeline's own globals:
// the ambient light colour, a part of the Runtime. Main thread only.

#include "platform/core/Color.h"

namespace Platform {

class RenderSettings {
public:
    // Linear RGBA; starts as the platform default, a dark grey.
    static Color ambientLight();
    static void setAmbientLight(const Color& color);
};

}  // namespace Platform
