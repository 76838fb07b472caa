/*
 * Fills the type registry with the effect stack and its concrete modules, each under its class
 * name. The rendering layer's types are registered first, since the stacks refer to materials of
 * that layer. The function keeps no state of its own and does not guard against a second call.
 */
#include "showroom/fx/FXRegistration.h"

#include "showroom/fx/ModuleAlphaOutput.h"
#include "showroom/fx/ModuleBloom.h"
#include "showroom/fx/ModuleBlur.h"
#include "showroom/fx/ModuleChromaticAberrationAfterUber.h"
#include "showroom/fx/ModuleChromaticAberrationUber.h"
#include "showroom/fx/ModuleColorAdjust.h"
#include "showroom/fx/ModuleColorGradingACESCurve.h"
#include "showroom/fx/ModuleColorGradingCustom.h"
#include "showroom/fx/ModuleColorGradingHDR.h"
#include "showroom/fx/ModuleFG.h"
#include "showroom/fx/ModuleFXAA.h"
#include "showroom/fx/ModuleReplaceBG.h"
#include "showroom/fx/ModuleSharpen.h"
#include "showroom/fx/ModuleVignette.h"
#include "showroom/fx/PostProcessingAsset.h"
#include "platform/render/RenderRegistration.h"
#include "platform/serialize/TypeRegistry.h"

namespace FX {

void registerFXTypes() {
    using Platform::TypeRegistry;
    // The stacks' materials and their shader files.
    Platform::registerRenderTypes();
    // Each string has to stay the same as the class's typeName(), as it is for ModuleAlphaOutput;
    // renaming a class means changing both. A new module type needs its own line here.
    TypeRegistry::add<PostProcessingAsset>("PostProcessingAsset");
    TypeRegistry::add<ModuleColorGradingHDR>("ModuleColorGradingHDR");
    TypeRegistry::add<ModuleColorGradingACESCurve>("ModuleColorGradingACESCurve");
    TypeRegistry::add<ModuleColorGradingCustom>("ModuleColorGradingCustom");
    TypeRegistry::add<ModuleColorAdjust>("ModuleColorAdjust");
    TypeRegistry::add<ModuleBloom>("ModuleBloom");
    TypeRegistry::add<ModuleBlur>("ModuleBlur");
    TypeRegistry::add<ModuleFXAA>("ModuleFXAA");
    TypeRegistry::add<ModuleSharpen>("ModuleSharpen");
    // The two chromatic-aberration variants are separate types with separate names; their common
    // base AModuleChromaticAberration is not registered.
    TypeRegistry::add<ModuleChromaticAberrationUber>("ModuleChromaticAberrationUber");
    TypeRegistry::add<ModuleChromaticAberrationAfterUber>("ModuleChromaticAberrationAfterUber");
    TypeRegistry::add<ModuleVignette>("ModuleVignette");
    TypeRegistry::add<ModuleFG>("ModuleFG");
    TypeRegistry::add<ModuleReplaceBG>("ModuleReplaceBG");
    TypeRegistry::add<ModuleAlphaOutput>("ModuleAlphaOutput");
}

}  // namespace FX
