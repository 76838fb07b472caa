/*
 * Puts an authored lookup strip and its addressing values on the uber material.
 */
#include "showroom/fx/ModuleColorGradingCustom.h"

#include "showroom/fx/PostProcessingAsset.h"
#include "showroom/fx/Property.h"
#include "platform/serialize/FieldVisitor.h"

namespace FX {

void ModuleColorGradingCustom::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    AModule::fields(v);
    field(v, "lut", lut);
}

void ModuleColorGradingCustom::applyParams() {
    if (!lut || !fx || !fx->matUber) return;
    fx->matUber->setTexture(Property::_Lut2D, lut);
    const float width = static_cast<float>(lut->width());
    const float height = static_cast<float>(lut->height());
    // Texel width, texel height and last slice index, taken from the texture's own size: a 1024 x
    // 32 strip gives 1/1024, 1/32 and 31.
    fx->matUber->setVector(Property::_Lut2D_Params, {1.0f / width, 1.0f / height, height - 1.0f, 0.0f});
}

}  // namespace FX
