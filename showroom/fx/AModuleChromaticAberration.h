#pragma once
// Base of both chromatic-aberration modules: colour fringes that grow towards the frame's edges, from a
// spectral lookup or, in `fastMode`, from three filter colours. Its parameters go to the uber material.
// Main loop only.

#include <memory>

#include "showroom/fx/AModule.h"
#include "platform/core/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"

namespace FX {

class AModuleChromaticAberration : public AModule {
public:
    void fields(Platform::FieldVisitor& v) override;
    // Uber material: the amount, and the lookup or the filter colours.
    void applyParams() override;

    std::shared_ptr<Platform::Texture2D> spectralLut;
    float intensity = 0.01f;
    // Three filter colours instead of the lookup; keyword "CHROMATIC_ABERRATION_LOW".
    bool fastMode = true;
    Platform::Color filterA{0.0f, 0.0f, 1.0f, 1.0f};
    Platform::Color filterB{0.0f, 1.0f, 0.0f, 1.0f};
    Platform::Color filterC{1.0f, 0.0f, 0.0f, 1.0f};

protected:
    // The amount and the lookup or the filter colours on `mat`.
    void applyTo(Platform::Material& mat) const;
};

}  // namespace FX
