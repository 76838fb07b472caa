#pragma once
// Per-camera state of the car pipeline: the base config plus the render scale with its size cap, the
// effect stack switch and the extra-layer pass switch. The scale and cap come from the car pipeline's
// asset after construction (the construction's own update runs without them) and take effect at the next
// update, which raises onResize when they change the size. Main loop only.

#include <cstdint>
#include <memory>

#include "showroom/xrp/XCameraConfig.h"

namespace FX {
class PostProcessingAsset;
}

namespace CarRP {

class CarPipelineAsset;

class CameraConfig : public XRP::XCameraConfig {
public:
    // A config for `camera` of `pipeline`, constructed as described above.
    static std::unique_ptr<CameraConfig> create(XRP::XPipeline& pipeline, Platform::Camera& camera);

    // Sample count, whether the intermediate target is needed (also for a scale other than 1), the scaled
    // and capped size (a change raises onResize), and the memoryless parts of the description.
    void update() override;
    // The base value, an enabled effect stack, and a camera that is either not a game camera or the main one.
    bool isPostFX() const override;
    // The extra-layer pass runs: an intermediate target, a car pipeline asset whose two layer masks differ,
    // and a composite material.
    bool isRenderExtra() const;
    // The car pipeline asset's effect stack, or nullptr.
    const std::shared_ptr<FX::PostProcessingAsset>& postProcessingAsset() const;

    float scale = 1.0f;
    // 0 or less: no cap.
    std::int32_t maxSize = 0;
    std::shared_ptr<CarPipelineAsset> carPipelineAsset;

protected:
    using XCameraConfig::XCameraConfig;

private:
    void updateMemoryless();
};

}  // namespace CarRP
