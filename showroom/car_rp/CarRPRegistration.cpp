/*
 * Registers the base pipeline and effect types, then the two car pipeline classes under the same
 * strings their typeName() returns; keep both in step.
 */
#include "showroom/car_rp/CarRPRegistration.h"

#include "showroom/car_rp/CarPipelineAsset.h"
#include "showroom/car_rp/DrawerOverlay.h"
#include "showroom/fx/FXRegistration.h"
#include "platform/serialize/TypeRegistry.h"
#include "showroom/xrp/XRPRegistration.h"

namespace CarRP {

void registerCarRPTypes() {
    XRP::registerXRPTypes();
    FX::registerFXTypes();
    Platform::TypeRegistry::add<CarPipelineAsset>("CarPipelineAsset");
    Platform::TypeRegistry::add<DrawerOverlay>("DrawerOverlay");
}

}  // namespace CarRP
