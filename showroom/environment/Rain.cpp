/*
 * Binds the rain's authored values to their serialised names and picks the shader property that
 * belongs to its density.
 */
#include "showroom/environment/Rain.h"

#include "showroom/environment/Property.h"

namespace Environment {

void Rain::fields(Platform::FieldVisitor& v) {
    Platform::field(v, "_density", _density);
    Platform::field(v, "rainDropNum", rainDropNum);
    Platform::field(v, "duration", duration);
}

int Rain::densityProperty() const { return Property::rainDensity; }

}  // namespace Environment
