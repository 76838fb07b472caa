#pragma once
// Hands the uber pass an authored lookup table instead of the baked one: a strip of `height` slices of
// height x height texels in the baked table's layout and input encoding (docs/FX.md). Without a texture
// it sets nothing. Not a writer. Main loop only.

#include <memory>

#include "showroom/fx/AModule.h"
#include "platform/render/Texture2D.h"

namespace FX {

class ModuleColorGradingCustom : public AModule {
public:
    std::string typeName() const override { return "ModuleColorGradingCustom"; }
    void fields(Platform::FieldVisitor& v) override;
    void applyParams() override;

    std::shared_ptr<Platform::Texture2D> lut;
};

}  // namespace FX
