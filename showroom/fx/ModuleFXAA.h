#pragma once
// FXAA anti-aliasing as a full-screen pass after the uber pass. Clipped, it raises the stack's clip level
// by 2 first, because it samples up to two pixels beyond the one it writes. Writer, except with
// skipWithMSAA over a multisampled scene: its edges are already smooth, so the pass is left out. Main loop
// only.

#include <memory>

#include "showroom/fx/AModule.h"
#include "platform/render/Material.h"

namespace FX {

class ModuleFXAA : public AModule {
public:
    std::string typeName() const override { return "ModuleFXAA"; }
    void fields(Platform::FieldVisitor& v) override;
    bool needWriteCache() const override { return !skipped(); }
    void setup(PostProcessingAsset& stack) override;
    void applyParams() override {}
    void afterUber(const Platform::RenderTargetIdentifier& src, const Platform::RenderTargetIdentifier& dst) override;

    std::shared_ptr<Platform::Material> mat;
    // Keyword "FAST_MODE": a shorter search along the edge.
    bool fastMode = true;
    // Keyword "KEEP_ALPHA": the source alpha passes through.
    bool keepAlpha = true;
    // No pass while the stack renders a multisampled scene (PostProcessingAsset::samples above 1).
    bool skipWithMSAA = false;

private:
    bool skipped() const;
};

}  // namespace FX
