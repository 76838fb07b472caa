/*
 * Passes lighting values on to the renderer by two routes. The direct light is only stored in the
 * pipeline's statics, while the ambient colour and the SH vectors also become shader globals
 * within the call.
 */
#include "showroom/xrp/LightSystem.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "showroom/xrp/PropertyXRP.h"
#include "showroom/xrp/XPipeline.h"

namespace XRP {

std::vector<glm::vec4> LightSystem::_SH;

glm::vec3 LightSystem::dirDirect() { return XPipeline::_WorldSpaceLightPos0; }
void LightSystem::setDirDirect(const glm::vec3& direction) { XPipeline::_WorldSpaceLightPos0 = direction; }

Platform::Color LightSystem::colorDirect() { return XPipeline::_LightColor0; }
void LightSystem::setColorDirect(const Platform::Color& color) { XPipeline::_LightColor0 = color; }

Platform::Color LightSystem::colorAmbient() { return XPipeline::_AmbientColor; }
void LightSystem::setColorAmbient(const Platform::Color& color) {
    // The order matters: the setting is written first and then read back, so the static and the
    // shader global both hold the platform's value and not the argument.
    Platform::RenderSettings::setAmbientLight(color);
    XPipeline::_AmbientColor = Platform::RenderSettings::ambientLight();
    Platform::Shader::setGlobalColor(PropertyXRP::_AmbientColor, XPipeline::_AmbientColor);
}

void LightSystem::setSH(std::span<const glm::vec4> values) {
    if (_SH.size() != values.size()) _SH.assign(values.size(), glm::vec4(0.0f));
    std::copy(values.begin(), values.end(), _SH.begin());
    // Keeps the loop within both arrays: with ten identifiers, 12 values set ten globals and log a
    // warning, while 4 values set four.
    const std::size_t named = std::min(values.size(), PropertyXRP::SH.size());
    for (std::size_t i = 0; i < named; ++i) Platform::Shader::setGlobalVector(PropertyXRP::SH[i], values[i]);
    if (values.size() > named)
        Platform::Log::warning("LightSystem.SH: " + std::to_string(values.size()) + " vectors given, only " +
                               std::to_string(named) + " have shader identifiers; the rest is ignored");
}

}  // namespace XRP
