/*
 * Exposes the snow's fields, the inherited density and duration among them, and supplies the
 * density property id the base class asks for.
 */
#include "showroom/environment/Snow.h"

#include "showroom/environment/Property.h"

namespace Environment {

void Snow::fields(Platform::FieldVisitor& v) {
    Platform::field(v, "_density", _density);
    Platform::field(v, "snowDropNum", snowDropNum);
    Platform::field(v, "duration", duration);
}

int Snow::densityProperty() const { return Property::snowDensity; }

}  // namespace Environment
