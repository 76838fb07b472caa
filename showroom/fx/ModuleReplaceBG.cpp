/*
 * Passes the background colour to the uber material, where its alpha sets the strength; the
 * default alpha of 0 leaves the background unchanged.
 */
#include "showroom/fx/ModuleReplaceBG.h"

#include "showroom/fx/PostProcessingAsset.h"
#include "showroom/fx/Property.h"
#include "platform/serialize/FieldVisitor.h"

namespace FX {

void ModuleReplaceBG::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    AModule::fields(v);
    field(v, "color", color);
}

void ModuleReplaceBG::applyParams() {
    if (!fx || !fx->matUber) return;
    fx->matUber->setColor(Property::bgColorOverride, color);
}

}  // namespace FX
