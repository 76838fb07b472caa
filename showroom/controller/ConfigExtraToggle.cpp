/*
 * Shows one of two objects according to the extra's value.
 */
#include "showroom/controller/ConfigExtraToggle.h"

#include "showroom/common/Func.h"
#include "platform/serialize/FieldVisitor.h"

namespace Controller {

void ConfigExtraToggle::fields(Platform::FieldVisitor& v) {
    AConfigExtra::fields(v);
    Platform::field(v, "t0", t0);
    Platform::field(v, "t1", t1);
}

void ConfigExtraToggle::set(float v) {
    // A fraction counts as on: 0.3 hides t0 and shows t1.
    Common::Func::SetVisibility(t0.get(), v == 0.0f);
    Common::Func::SetVisibility(t1.get(), v > 0.0f);
}

}  // namespace Controller
