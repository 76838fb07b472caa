#pragma once
// Hands the uber pass the coefficients of the rational tone curve x(ax + b) / (x(cx + d) + e), applied
// per channel after the exposure. Not a writer. Main loop only.

#include <glm/glm.hpp>

#include "showroom/fx/AModule.h"

namespace FX {

class ModuleColorGradingACESCurve : public AModule {
public:
    std::string typeName() const override { return "ModuleColorGradingACESCurve"; }
    void fields(Platform::FieldVisitor& v) override;
    void applyParams() override;

    // a, b, c, d.
    glm::vec4 curveParams{2.51f, 0.03f, 2.43f, 0.59f};
    // e.
    float curveBase = 0.14f;
};

}  // namespace FX
