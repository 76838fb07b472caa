/*
 * Writes the fringe parameters to a material. applyParams targets the stack's uber material, while
 * applyTo accepts any material, so a derived module can reuse it for one of its own.
 */
#include "showroom/fx/AModuleChromaticAberration.h"

#include "showroom/fx/PostProcessingAsset.h"
#include "showroom/fx/Property.h"
#include "platform/serialize/FieldVisitor.h"

namespace FX {

void AModuleChromaticAberration::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    AModule::fields(v);
    field(v, "spectralLut", spectralLut);
    field(v, "intensity", intensity);
    field(v, "fastMode", fastMode);
    field(v, "filterA", filterA);
    field(v, "filterB", filterB);
    field(v, "filterC", filterC);
}

void AModuleChromaticAberration::applyTo(Platform::Material& mat) const {
    mat.setFloat(Property::_ChromaticAberration_Amount, intensity);
    // Only the inputs of the chosen mode are written; the other mode's values stay on the material
    // as they were.
    if (!fastMode) {
        mat.setTexture(Property::_ChromaticAberration_SpectralLut, spectralLut);
    } else {
        mat.setColor(Property::_ChromaticAberration_filterA, filterA);
        mat.setColor(Property::_ChromaticAberration_filterB, filterB);
        mat.setColor(Property::_ChromaticAberration_filterC, filterC);
    }
}

void AModuleChromaticAberration::applyParams() {
    // Does nothing until setup has stored a stack that has an uber material.
    if (fx && fx->matUber) applyTo(*fx->matUber);
}

}  // namespace FX
