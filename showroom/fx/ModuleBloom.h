#pragma once
// Bloom before the uber pass: the bright parts of the scene colour (threshold with a soft knee) are
// halved down a pyramid of 2 to 8 levels, whose depth follows the frame size and `_radius`, and added back
// up; the top level is left as "_BloomTex" for the uber pass, which adds it with "_BloomIntensity". Clipped
// bloom grows its rectangle by the pyramid's reach so that light from just outside is kept. Not a writer.
// Main loop only.

#include <memory>

#include "showroom/fx/AModule.h"
#include "platform/render/Material.h"

namespace FX {

class ModuleBloom : public AModule {
public:
    std::string typeName() const override { return "ModuleBloom"; }
    void fields(Platform::FieldVisitor& v) override;

    // Keywords on the bloom and the uber material, then the parameters.
    void setup(PostProcessingAsset& stack) override;
    void applyParams() override;
    void beforeUber(const Platform::RenderTargetIdentifier& src, const Platform::RenderTargetIdentifier& dst) override;
    // Releases "LevelDst0" (called by the stack only when exactly one writer runs).
    void afterUber(const Platform::RenderTargetIdentifier& src, const Platform::RenderTargetIdentifier& dst) override;
    // Releases "LevelDst0" when afterUber did not.
    void releaseTemporaries() override;

    // The pyramid of a `width` x `height` working size: its level count (2..8) and "_SampleScale".
    struct Levels {
        int count;
        float sampleScale;
    };
    static Levels levelsFor(float radius, int width, int height);

    float threshold = 0.8f;  // gamma space
    float _softKnee = 0.5f;
    float _radius = 2.5f;
    float _intensity = 0.8f;
    bool _highQuality = true;
    bool _antiFlicker = true;
    bool useRGBM = false;
    bool useChromaticAberraction = false;
    std::shared_ptr<Platform::Material> mat;

private:
    // "LevelDst0" is held from beforeUber until it is released.
    bool holdsBloomTex_ = false;
};

}  // namespace FX
