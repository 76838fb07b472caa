#pragma once
// Chromatic aberration inside the uber pass: parameters and the "CHROMATIC_ABERRATION_LOW" keyword on the
// uber material. Not a writer. Main loop only.

#include "showroom/fx/AModuleChromaticAberration.h"

namespace FX {

class ModuleChromaticAberrationUber : public AModuleChromaticAberration {
public:
    std::string typeName() const override { return "ModuleChromaticAberrationUber"; }
    void setup(PostProcessingAsset& stack) override;
};

}  // namespace FX
