/*
 * Passes the vignette's colour and exponent to the uber material and draws nothing itself; without
 * a stack or uber material the values are not sent.
 */
#include "showroom/fx/ModuleVignette.h"

#include "showroom/fx/PostProcessingAsset.h"
#include "showroom/fx/Property.h"
#include "platform/serialize/FieldVisitor.h"

namespace FX {

void ModuleVignette::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    AModule::fields(v);
    field(v, "color", color);
    field(v, "exponent", exponent);
}

void ModuleVignette::applyParams() {
    if (!fx || !fx->matUber) return;
    fx->matUber->setColor(Property::_Vignette_Color, color);
    fx->matUber->setFloat(Property::_Vignette_Exponent, exponent);
}

}  // namespace FX
