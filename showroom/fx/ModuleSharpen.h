#pragma once
// Sharpening as a full-screen pass after the uber pass: contrast-adaptive (keyword "CAS_ENABLE") unless
// `fastMode`, then a plain unsharp mask. Clipped, it raises the stack's clip level by 1 first. Writer.
// Main loop only.

#include <memory>

#include "showroom/fx/AModule.h"
#include "platform/render/Material.h"

namespace FX {

class ModuleSharpen : public AModule {
public:
    std::string typeName() const override { return "ModuleSharpen"; }
    void fields(Platform::FieldVisitor& v) override;
    bool needWriteCache() const override { return true; }
    void applyParams() override;
    void afterUber(const Platform::RenderTargetIdentifier& src, const Platform::RenderTargetIdentifier& dst) override;

    std::shared_ptr<Platform::Material> mat;
    bool fastMode = false;
    float sharpness = 1.0f;
};

}  // namespace FX
