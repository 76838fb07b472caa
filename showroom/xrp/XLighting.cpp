/*
 * Publishes a component's authored light values when it is enabled. Direction and colours go into
 * XPipeline's statics, which RenderObject records for each camera it draws, while the reflection
 * map and SH vectors are set as shader globals directly.
 */
#include "showroom/xrp/XLighting.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Shader.h"
#include "platform/serialize/FieldVisitor.h"
#include "showroom/xrp/PropertyXRP.h"
#include "showroom/xrp/XPipeline.h"

namespace XRP {

void XLighting::fields(Platform::FieldVisitor& v) {
    Platform::field(v, "lightDirectional", lightDirectional);
    Platform::field(v, "colorAmbient", colorAmbient);
    Platform::field(v, "texReflect", texReflect);
    Platform::field(v, "SH", SH);
}

void XLighting::setParameters() {
    // Light shining down, forward (0, -1, 0), is stored as (0, 1, 0); without a transform the
    // previous direction stays.
    if (const auto* t = transform()) XPipeline::_WorldSpaceLightPos0 = -t->forward();
    XPipeline::_LightColor0 = lightDirectional;
    XPipeline::_AmbientColor = colorAmbient;
    Platform::Shader::setGlobalTexture(PropertyXRP::_ReflMapDefault, texReflect);
    // Twelve vectors against ten identifiers set ten and log a warning.
    const std::size_t named = std::min(SH.size(), PropertyXRP::SH.size());
    for (std::size_t i = 0; i < named; ++i) Platform::Shader::setGlobalVector(PropertyXRP::SH[i], SH[i]);
    if (SH.size() > named)
        Platform::Log::warning(typeName() + ": " + std::to_string(SH.size()) + " SH vectors, only " +
                               std::to_string(named) + " have shader identifiers; the rest is ignored");
}

}  // namespace XRP
