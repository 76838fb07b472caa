#pragma once
// Chromatic aberration as a pass of its own after the uber pass, at the stack's current clip level. Its
// parameters also reach the uber material (without a keyword there). Writer. Main loop only.

#include <memory>

#include "showroom/fx/AModuleChromaticAberration.h"
#include "platform/render/Material.h"

namespace FX {

class ModuleChromaticAberrationAfterUber : public AModuleChromaticAberration {
public:
    std::string typeName() const override { return "ModuleChromaticAberrationAfterUber"; }
    void fields(Platform::FieldVisitor& v) override;
    bool needWriteCache() const override { return true; }
    void setup(PostProcessingAsset& stack) override;
    // The uber material's values, then the same on its own material.
    void applyParams() override;
    void afterUber(const Platform::RenderTargetIdentifier& src, const Platform::RenderTargetIdentifier& dst) override;

    std::shared_ptr<Platform::Material> mat;
};

}  // namespace FX
