/*
 * Passes an arriving lighting asset to the renderer: SH coefficients to LightSystem, the
 * environment texture with a filter material to ReflectionSystem, whose result the glass shares.
 * update() then steps the refresh and asks for live rendering as long as process() returns true.
 */
#include "showroom/module/PreviewMain.h"

#include "showroom/car_rp/CarPipeline.h"
#include "showroom/controller/LightingAsset.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyId.h"
#include "platform/render/Shader.h"
#include "showroom/xrp/LightSystem.h"
#include "showroom/xrp/ReflectionSystem.h"

namespace Showroom {

namespace {
const int reflMapGlass = Platform::PropertyId::of("_ReflMapGlass");
}

void PreviewMain::setLightingAsset(std::shared_ptr<Controller::LightingAsset> asset) {
    AMain::setLightingAsset(asset);
    // A null asset still reaches the base class, but the lighting calls below are skipped.
    if (!asset) return;
    if (!asset->SH.empty()) XRP::LightSystem::setSH(asset->SH);
    if (asset->texture) {
        // The material is loaded once and kept; after a failed load the next asset with a texture
        // tries again.
        if (!reflectionFilter_) {
            auto shader = Platform::Shader::loadFile(contentFolder_ / "shaders" / "ReflectionFilter.shader");
            if (shader) reflectionFilter_ = std::make_shared<Platform::Material>(shader, "ReflectionFilter");
        }
        if (reflectionFilter_) {
            XRP::ReflectionSystem::setup(asset->texture, reflectionFilter_);
            XRP::ReflectionSystem::update();
            // The showroom has no authored car lighting (LightingCar) of its own: the glass reflects the
            // same filtered environment as the paint.
            Platform::Shader::setGlobalTexture(reflMapGlass, XRP::ReflectionSystem::rt());
        } else {
            Platform::Log::error("Preview: no reflection filter shader in " + contentFolder_.string() + "; reflections stay unset");
        }
    }
    CarRP::CarPipeline::startRender(0.5f);
}

void PreviewMain::update() {
    if (XRP::ReflectionSystem::process()) CarRP::CarPipeline::startRender(0.1f);
}

}  // namespace Showroom
