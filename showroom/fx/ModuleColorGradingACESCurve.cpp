/*
 * Copies the tone curve's five coefficients to the uber material, four in a vector and the fifth
 * as a float; with the defaults an input of 1 gives 2.54 / 3.16, about 0.80.
 */
#include "showroom/fx/ModuleColorGradingACESCurve.h"

#include "showroom/fx/PostProcessingAsset.h"
#include "showroom/fx/Property.h"
#include "platform/serialize/FieldVisitor.h"

namespace FX {

void ModuleColorGradingACESCurve::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    AModule::fields(v);
    field(v, "curveParams", curveParams);
    field(v, "curveBase", curveBase);
}

void ModuleColorGradingACESCurve::applyParams() {
    if (!fx || !fx->matUber) return;
    fx->matUber->setVector(Property::curveParams, curveParams);
    fx->matUber->setFloat(Property::curveBase, curveBase);
}

}  // namespace FX
