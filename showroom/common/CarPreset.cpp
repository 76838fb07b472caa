/*
 * Hands each authored setting of a car preset to the field visitor under a key equal to its member
 * name.
 */
#include "showroom/common/CarPreset.h"

#include "platform/render/Material.h"
#include "platform/serialize/FieldVisitor.h"

namespace Common::Car {

void CarPreset::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    field(v, "carTypes", carTypes);
    field(v, "sideCharger", sideCharger);
    field(v, "axisTrunk", axisTrunk);
    field(v, "configExtraSupports", configExtraSupports);
    field(v, "configExtraDefault", configExtraDefault);
    field(v, "carPaintPreset", carPaintPreset);
    field(v, "carPaintPresets", carPaintPresets);
    field(v, "matCaliper", matCaliper);
    // Order carries meaning: with 3 paints, entry 4 is the look for paint 1 on wheel design 1.
    field(v, "matCalipers", matCalipers);
    field(v, "interiorPreset", interiorPreset);
    field(v, "interiorPresets", interiorPresets);
    field(v, "doorWindowOffsets", doorWindowOffsets);
    field(v, "doorWindowAngles", doorWindowAngles);
    field(v, "matShadow", matShadow);
}

}  // namespace Common::Car
