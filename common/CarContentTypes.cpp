/*
 * Enters the car's material and car presets in the type registry under their content names.
 */
#include "common/CarContentTypes.h"

#include "common/CarPreset.h"
#include "common/MaterialPreset.h"
#include "platform/serialize/TypeRegistry.h"

namespace Common::Car {

void registerCarContentTypes() {
    Platform::TypeRegistry::add<MaterialPreset>("MaterialPreset");
    Platform::TypeRegistry::add<CarPreset>("CarPreset");
}

}  // namespace Common::Car
