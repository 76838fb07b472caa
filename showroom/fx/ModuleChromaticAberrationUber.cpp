/*
 * Selects the uber material's fast or full chromatic aberration variant at set-up; without an uber
 * material nothing is switched.
 */
#include "showroom/fx/ModuleChromaticAberrationUber.h"

#include "showroom/fx/Func.h"
#include "showroom/fx/PostProcessingAsset.h"

namespace FX {

void ModuleChromaticAberrationUber::setup(PostProcessingAsset& stack) {
    AModule::setup(stack);
    if (stack.matUber) Func::SetKeyword(*stack.matUber, "CHROMATIC_ABERRATION_LOW", fastMode);
}

}  // namespace FX
