/*
 * Passes the foreground tint to the uber material; with the default color.a of 0.5 and an exponent
 * of 2, a scene alpha of 0.5 is tinted by 0.125.
 */
#include "showroom/fx/ModuleFG.h"

#include "showroom/fx/PostProcessingAsset.h"
#include "showroom/fx/Property.h"
#include "platform/serialize/FieldVisitor.h"

namespace FX {

void ModuleFG::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    AModule::fields(v);
    field(v, "color", color);
    field(v, "exponent", exponent);
}

void ModuleFG::applyParams() {
    if (!fx || !fx->matUber) return;
    fx->matUber->setColor(Property::_FG_Color, color);
    fx->matUber->setFloat(Property::_FG_Exponent, exponent);
}

}  // namespace FX
