/*
 * Adds both preset types to the type registry; the "CarPreset" key equals what
 * CarPreset::typeName() returns.
 */
#include "showroom/common/CarContentRegistration.h"

#include "showroom/common/CarPreset.h"
#include "showroom/common/MaterialPreset.h"
#include "platform/serialize/TypeRegistry.h"

namespace Common::Car {

void registerCarContentTypes() {
    Platform::TypeRegistry::add<MaterialPreset>("MaterialPreset");
    Platform::TypeRegistry::add<CarPreset>("CarPreset");
}

}  // namespace Common::Car
