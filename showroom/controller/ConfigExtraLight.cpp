/*
 * Serializes the base extra's fields first, then the nested light under "carLight".
 */
#include "showroom/controller/ConfigExtraLight.h"

#include "platform/serialize/FieldVisitor.h"

namespace Controller {

void ConfigExtraLight::fields(Platform::FieldVisitor& v) {
    AConfigExtra::fields(v);
    Platform::field(v, "carLight", carLight);
}

}  // namespace Controller
