/*
 * Serializes the preset and prepares its lights. setup() has to follow loading, because each light
 * picks its target property from the material that fields() filled in.
 */
#include "showroom/controller/PresetCarController.h"

#include "platform/serialize/FieldVisitor.h"

namespace Controller {

void PresetCarController::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    field(v, "versionAsset", versionAsset);
    field(v, "lightFlashes", lightFlashes);
    field(v, "lights", lights);
    field(v, "posCharger", posCharger);
    field(v, "scaleSentryMode", scaleSentryMode);
}

void PresetCarController::setup() {
    for (auto& light : lightFlashes) light.setup();
    for (auto& light : lights) light.setup();
}

}  // namespace Controller
