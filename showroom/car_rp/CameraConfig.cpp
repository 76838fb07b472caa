/*
 * Turns a camera's settings and the pipeline asset into the description of its intermediate target
 * and the switches of the optional passes. The scale and cap are copied once at creation; each
 * update then works in a fixed order, because the need for a target depends on the sample count
 * and the memoryless parts depend on the need for a target.
 */
#include "showroom/car_rp/CameraConfig.h"

#include <algorithm>
#include <cmath>

#include "showroom/car_rp/CarPipelineAsset.h"
#include "showroom/fx/PostProcessingAsset.h"
#include "showroom/xrp/XPipeline.h"

namespace CarRP {

std::unique_ptr<CameraConfig> CameraConfig::create(XRP::XPipeline& pipeline, Platform::Camera& camera) {
    std::unique_ptr<CameraConfig> config(new CameraConfig(pipeline, camera));
    config->scale = 1.0f;
    config->initialize();
    // An asset of another type gives null here: the scale stays 1, no cap applies, and the effect
    // stack and extra-layer pass stay off.
    config->carPipelineAsset = std::dynamic_pointer_cast<CarPipelineAsset>(config->asset);
    if (config->carPipelineAsset) {
        config->maxSize = config->carPipelineAsset->maxSize;
        config->scale = config->carPipelineAsset->scaleUpdate;
        // Not a size: the extra-layer pass of the very first frame already needs the depth kept.
        config->updateMemoryless();
    }
    return config;
}

const std::shared_ptr<FX::PostProcessingAsset>& CameraConfig::postProcessingAsset() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::shared_ptr<FX::PostProcessingAsset> none;
    return carPipelineAsset ? carPipelineAsset->postProcessingAsset : none;
}

void CameraConfig::update() {
    auto* cam = camera.get();
    if (!cam || !asset) return;
    rtDesc.msaaSamples = cam->allowMSAA() ? static_cast<int>(asset->MSAA()) : 1;
    const bool scaled = scale != 1.0f;
    if (asset->formatDefault != Platform::Gfx::Format::None) {
        // HDR asks for the intermediate target only when the asset names a default format;
        // multisampling and scaling ask for it in both cases.
        isUseRT = cam->allowHDR() || rtDesc.msaaSamples >= 2 || scaled;
    } else {
        isUseRT = rtDesc.msaaSamples >= 2 || scaled;
    }
    const auto size = [this](int pixels) {
        // Each side is rounded down and limited on its own: scale 0.5 turns 1125 pixels into 562,
        // and a cap of 512 then gives 512. The lower limit of 1 prevents an empty target.
        const int scaledPixels = static_cast<int>(std::floor(scale * static_cast<float>(pixels)));
        return maxSize > 0 ? std::clamp(scaledPixels, 1, static_cast<int>(maxSize)) : std::max(scaledPixels, 1);
    };
    const int width = size(cam->pixelWidth());
    const int height = size(cam->pixelHeight());
    if (rtDesc.width != width || rtDesc.height != height) {
        rtDesc.width = width;
        rtDesc.height = height;
        // Raised once, after both sides are stored, so a handler never sees a new width with an
        // old height.
        raiseResize();
    }
    updateMemoryless();
}

void CameraConfig::updateMemoryless() {
    // The extra-layer pass loads the depth of the scene pass again, so depth must then be kept.
    rtDesc.memoryless = isRenderExtra() ? Platform::Gfx::MemorylessMSAA
                                        : Platform::Gfx::MemorylessDepth | Platform::Gfx::MemorylessMSAA;
}

bool CameraConfig::isPostFX() const {
    if (!XCameraConfig::isPostFX()) return false;
    const auto& stack = postProcessingAsset();
    if (!stack || !stack->enable) return false;
    const Platform::Camera* cam = camera.get();
    return !isGameView() || (cam && cam == Platform::Camera::main());
}

bool CameraConfig::isRenderExtra() const {
    return isUseRT && carPipelineAsset && carPipelineAsset->renderingLayerMask != carPipelineAsset->renderingLayerMaskExtra &&
           carPipelineAsset->matExtra;
}

}  // namespace CarRP
