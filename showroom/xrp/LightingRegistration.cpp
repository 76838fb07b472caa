/*
 * Makes the three lighting components known to the type registry under the same names their
 * typeName() returns.
 */
#include "showroom/xrp/LightingRegistration.h"

#include "platform/serialize/TypeRegistry.h"
#include "showroom/xrp/LightingCar.h"

namespace XRP {

void registerLightingTypes() {
    using Platform::TypeRegistry;
    TypeRegistry::add<XLighting>("XLighting");
    TypeRegistry::add<Lighting>("Lighting");
    TypeRegistry::add<LightingCar>("LightingCar");
}

}  // namespace XRP
