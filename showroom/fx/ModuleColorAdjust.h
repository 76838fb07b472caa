#pragma once
// A full-screen pass of its own after the uber pass: the colour times `colorMultiply`, plus `colorAdd`,
// then shifted in HSV by (hue, saturation, lightness). Always draws the whole frame. Writer. Main loop
// only.

#include <memory>

#include "showroom/fx/AModule.h"
#include "platform/core/Color.h"
#include "platform/render/Material.h"

namespace FX {

class ModuleColorAdjust : public AModule {
public:
    std::string typeName() const override { return "ModuleColorAdjust"; }
    void fields(Platform::FieldVisitor& v) override;
    bool needWriteCache() const override { return true; }
    void applyParams() override;
    void afterUber(const Platform::RenderTargetIdentifier& src, const Platform::RenderTargetIdentifier& dst) override;

    std::shared_ptr<Platform::Material> mat;
    Platform::Color colorMultiply{1.0f, 1.0f, 1.0f, 1.0f};
    Platform::Color colorAdd{0.0f, 0.0f, 0.0f, 0.0f};
    float hue = 0.0f;
    float saturation = 0.0f;
    float lightness = 0.0f;
};

}  // namespace FX
