/*
 * Registers the car pipeline's asset and overlay types by name, once the XRP and FX types have
 * been registered.
 */
#include "car_rp/CarRPTypes.h"

#include "car_rp/CarPipelineAsset.h"
#include "car_rp/DrawerOverlay.h"
#include "fx/FXTypes.h"
#include "platform/serialize/TypeRegistry.h"
#include "xrp/XRPTypes.h"

namespace CarRP {

void registerCarRPTypes() {
    XRP::registerXRPTypes();
    FX::registerFXTypes();
    Platform::TypeRegistry::add<CarPipelineAsset>("CarPipelineAsset");
    Platform::TypeRegistry::add<DrawerOverlay>("DrawerOverlay");
}

}  // namespace CarRP
