/*
 * Runs chromatic aberration as its own full-screen draw, with a material separate from the uber
 * one.
 */
#include "showroom/fx/ModuleChromaticAberrationAfterUber.h"

#include "showroom/fx/Func.h"
#include "showroom/fx/PostProcessingAsset.h"
#include "platform/render/CommandBuffer.h"
#include "platform/serialize/FieldVisitor.h"

namespace FX {

void ModuleChromaticAberrationAfterUber::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    AModuleChromaticAberration::fields(v);
    field(v, "mat", mat);
}

void ModuleChromaticAberrationAfterUber::applyParams() {
    AModuleChromaticAberration::applyParams();
    if (mat) applyTo(*mat);
}

// Calls AModule::setup directly and sets the keyword on this module's own material, so the uber
// shader variant is not switched by it.
void ModuleChromaticAberrationAfterUber::setup(PostProcessingAsset& stack) {
    AModule::setup(stack);
    if (mat) Func::SetKeyword(*mat, "CHROMATIC_ABERRATION_LOW", fastMode);
}

void ModuleChromaticAberrationAfterUber::afterUber(const Platform::RenderTargetIdentifier& src,
                                                   const Platform::RenderTargetIdentifier& dst) {
    auto& cmd = *PostProcessingAsset::cmd;
    cmd.beginSample("Chromatic Aberration");
    // Uses the clip level as it stands, without raising it, so it depends on what earlier passes
    // have added.
    Func::BlitWithClip(src, dst, isClip, fx->clipLevel, mat, 0);
    cmd.endSample("Chromatic Aberration");
}

}  // namespace FX
