#include "showroom/controller_app/AppRegistration.h"

#include "platform/serialize/CoreTypes.h"
#include "platform/serialize/TypeRegistry.h"
#include "showroom/car_rp/CarRPTypes.h"
#include "showroom/controller/ControllerTypes.h"
#include "showroom/controller_app/LoaderOuterController.h"
#include "showroom/controller_app/Main.h"
#include "showroom/tools/Dispatcher.h"
#include "showroom/x_input/XInputTypes.h"

namespace Controller::App {

void registerAppTypes() {
    Platform::registerCoreTypes();
    Controller::registerControllerTypes();
    CarRP::registerCarRPTypes();
    XInput::registerXInputTypes();
    registerLoaderTypes();
    Platform::TypeRegistry::add<Tools::Dispatcher>("Dispatcher");
    Platform::TypeRegistry::add<Main>("Main");
}

}  // namespace Controller::App
