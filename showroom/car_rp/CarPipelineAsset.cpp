/*
 * Carries the pipeline's settings between copies, a field visitor and the running pipeline.
 * Settings arrive through the copy constructor or fields(); createPipeline() then derives
 * matFillCache and passes the new pipeline a shared pointer to this asset. The frame rate is kept
 * apart in an atomic, and only setTargetFrameRate() also forwards it to the platform.
 */
#include "showroom/car_rp/CarPipelineAsset.h"

#include "showroom/car_rp/CarPipeline.h"
#include "showroom/fx/PostProcessingAsset.h"
#include "platform/core/Application.h"

namespace CarRP {

// Written out by hand because std::atomic cannot be copied; a new setting must be added here too,
// or copies silently get its default.
CarPipelineAsset::CarPipelineAsset(const CarPipelineAsset& other)
    : XRP::XPipelineAsset(other),
      shaderFillCache(other.shaderFillCache),
      matFillCache(other.matFillCache),
      postProcessingAsset(other.postProcessingAsset),
      renderingLayerMask(other.renderingLayerMask),
      renderingLayerMaskExtra(other.renderingLayerMaskExtra),
      ratioExtra(other.ratioExtra),
      matExtra(other.matExtra),
      scaleUpdate(other.scaleUpdate),
      scaleStill(other.scaleStill),
      maxSize(other.maxSize),
      isLazyRender(other.isLazyRender),
      isLazyRenderMix(other.isLazyRenderMix),
      targetFrameRate_(other.targetFrameRate()) {}

void CarPipelineAsset::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    XPipelineAsset::fields(v);
    // matFillCache is not visited, since createPipeline() rebuilds it from this shader.
    field(v, "shaderFillCache", shaderFillCache);
    field(v, "postProcessingAsset", postProcessingAsset);
    field(v, "renderingLayerMask", renderingLayerMask);
    field(v, "renderingLayerMaskExtra", renderingLayerMaskExtra);
    field(v, "ratioExtra", ratioExtra);
    field(v, "matExtra", matExtra);
    field(v, "scaleUpdate", scaleUpdate);
    field(v, "scaleStill", scaleStill);
    field(v, "maxSize", maxSize);
    field(v, "isLazyRender", isLazyRender);
    field(v, "isLazyRenderMix", isLazyRenderMix);
    // The atomic is visited through a plain local, which is stored back only when the visitor
    // writes.
    std::int32_t fps = targetFrameRate();
    field(v, "_targetFrameRate", fps);
    // Loading stores the authored rate; only the property write reaches the platform.
    if (v.writes()) targetFrameRate_.store(fps, std::memory_order_relaxed);
}

std::unique_ptr<Platform::RenderPipeline> CarPipelineAsset::createPipeline() {
    // Without a shader, a material left from an earlier call is dropped and matFillCache becomes
    // null.
    matFillCache = shaderFillCache ? std::make_shared<Platform::Material>(shaderFillCache, "FillCache") : nullptr;
    return std::make_unique<CarPipeline>(std::static_pointer_cast<CarPipelineAsset>(sharedSelf()));
}

void CarPipelineAsset::setTargetFrameRate(int fps) {
    targetFrameRate_.store(fps, std::memory_order_relaxed);
    Platform::Application::setTargetFrameRate(fps);
}

}  // namespace CarRP
