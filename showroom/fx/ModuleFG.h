#pragma once
// A foreground tint in the uber pass: what the scene drew (its alpha) is mixed towards `color` by
// color.a times alpha to the power `exponent`. Not a writer. Main loop only.

#include "showroom/fx/AModule.h"
#include "platform/core/Color.h"

namespace FX {

class ModuleFG : public AModule {
public:
    std::string typeName() const override { return "ModuleFG"; }
    void fields(Platform::FieldVisitor& v) override;
    void applyParams() override;

    Platform::Color color{0.0f, 0.0f, 0.0f, 0.5f};
    float exponent = 1.0f;
};

}  // namespace FX
