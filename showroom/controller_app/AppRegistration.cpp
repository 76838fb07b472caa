/*
 * Collects the type registrations of each module into one call: the modules bring their own
 * register functions, and two classes are added here directly.
 */
#include "showroom/controller_app/AppRegistration.h"

#include "platform/render/RenderRegistration.h"
#include "platform/serialize/CoreRegistration.h"
#include "platform/serialize/TypeRegistry.h"
#include "showroom/car_rp/CarRPRegistration.h"
#include "showroom/controller/ControllerRegistration.h"
#include "showroom/controller_app/LoaderOuterController.h"
#include "showroom/controller_app/Main.h"
#include "showroom/particle_gpu/ParticleGPURegistration.h"
#include "showroom/tools/Dispatcher.h"
#include "showroom/x_input/XInputRegistration.h"

namespace Controller::App {

void registerAppTypes() {
    Platform::registerCoreTypes();
    Controller::registerControllerTypes();
    CarRP::registerCarRPTypes();
    XInput::registerXInputTypes();
    registerLoaderTypes();
    // The software-update particles (with their material and shader files) that Main names.
    ParticleGPU::registerParticleGPUTypes();
    Platform::registerRenderTypes();
    // Content refers to a registered type by this string, not by the C++ name, so renaming the
    // class must leave the literal as it is or existing content no longer finds its type.
    Platform::TypeRegistry::add<Tools::Dispatcher>("Dispatcher");
    Platform::TypeRegistry::add<Main>("Main");
}

}  // namespace Controller::App
