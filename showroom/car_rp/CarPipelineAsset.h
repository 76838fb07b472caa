#pragma once
// The settings of the car pipeline ("CarPipelineAsset"): the base pipeline's settings plus lazy
// rendering, render scaling with a size cap, the extra-layer pass, the still-state composite and the
// effect stack. Writing targetFrameRate applies it to the platform at once; the pipeline applies it
// again whenever it returns to live frames.
//
// Threads: main thread, except targetFrameRate(), which any thread may read (a render request on a host
// thread switches the pipeline back to live frames and applies it there).

#include <atomic>
#include <cstdint>
#include <memory>

#include "showroom/xrp/XPipelineAsset.h"

namespace FX {
class PostProcessingAsset;
}

namespace CarRP {

class CarPipelineAsset : public XRP::XPipelineAsset {
public:
    CarPipelineAsset() = default;
    CarPipelineAsset(const CarPipelineAsset& other);
    std::string typeName() const override { return "CarPipelineAsset"; }
    void fields(Platform::FieldVisitor& v) override;

    // Makes matFillCache from shaderFillCache and returns a new CarPipeline for this asset.
    std::unique_ptr<Platform::RenderPipeline> createPipeline() override;

    int targetFrameRate() const { return targetFrameRate_.load(std::memory_order_relaxed); }
    // Stores the rate and sets the platform's target frame rate now.
    void setTargetFrameRate(int fps);

    // Shader of the still-state composite; matFillCache is made from it each time a pipeline is created.
    std::shared_ptr<Platform::Shader> shaderFillCache;
    std::shared_ptr<Platform::Material> matFillCache;
    // Replaced at run time by the host's FX switch (main loop).
    std::shared_ptr<FX::PostProcessingAsset> postProcessingAsset;
    // Rendering layers of the main object pass and of the extra-layer pass.
    std::uint32_t renderingLayerMask = ~0u;
    std::uint32_t renderingLayerMaskExtra = ~0u;
    // Handed to the extra-layer composite as "alphaExtra".
    float ratioExtra = 0.0f;
    std::shared_ptr<Platform::Material> matExtra;
    // Render scale of live frames and of the first cache frame.
    float scaleUpdate = 1.0f;
    // Scale of the final cache frame.
    float scaleStill = 1.0f;
    // Cap for the intermediate target's width and height; 0 or less: no cap.
    std::int32_t maxSize = 4096;
    bool isLazyRender = false;
    bool isLazyRenderMix = false;

private:
    // Written by the main loop (content, the host's setTargetFPS work); read on any thread.
    std::atomic<int> targetFrameRate_{60};
};

}  // namespace CarRP
