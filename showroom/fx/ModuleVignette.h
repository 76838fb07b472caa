#pragma once
// Darkens (or tints) the frame towards its corners in the uber pass: the colour is mixed towards
// `color` by color.a times the corner distance to the power `exponent`. Not a writer. Main loop only.

#include "showroom/fx/AModule.h"
#include "platform/core/Color.h"

namespace FX {

class ModuleVignette : public AModule {
public:
    std::string typeName() const override { return "ModuleVignette"; }
    void fields(Platform::FieldVisitor& v) override;
    void applyParams() override;

    Platform::Color color{0.0f, 0.0f, 0.0f, 0.5f};
    float exponent = 2.0f;
};

}  // namespace FX
