#pragma once
// Replaces the background in the uber pass: where the scene drew nothing (alpha below 1) the colour
// is mixed towards `color` by its alpha. Not a writer. Main loop only.

#include "showroom/fx/AModule.h"
#include "platform/core/Color.h"

namespace FX {

class ModuleReplaceBG : public AModule {
public:
    std::string typeName() const override { return "ModuleReplaceBG"; }
    void fields(Platform::FieldVisitor& v) override;
    void applyParams() override;

    Platform::Color color{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace FX
