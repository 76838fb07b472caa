/*
 * Supplies the shared fields and default phases of the effect modules.
 */
#include "showroom/fx/AModule.h"

#include "showroom/fx/PostProcessingAsset.h"
#include "platform/serialize/FieldVisitor.h"

namespace FX {

void AModule::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    field(v, "enable", enable);
    field(v, "isClip", isClip);
}

void AModule::setup(PostProcessingAsset& stack) {
    // The stack must be stored before applyParams runs, because overrides reach the uber material
    // through fx.
    fx.reset(&stack);
    applyParams();
}

void AModule::beforeUber(const Platform::RenderTargetIdentifier&, const Platform::RenderTargetIdentifier&) {}
void AModule::afterUber(const Platform::RenderTargetIdentifier&, const Platform::RenderTargetIdentifier&) {}

}  // namespace FX
