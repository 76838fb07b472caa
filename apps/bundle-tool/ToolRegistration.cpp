/*
 * Hands the work to the core and the controller registrations, core first, keeping no state.
 */
#include "apps/bundle-tool/ToolRegistration.h"

#include "showroom/controller/ControllerRegistration.h"
#include "platform/serialize/CoreRegistration.h"

namespace BundleTool {

void registerToolTypes() {
    Platform::registerCoreTypes();
    Controller::registerControllerTypes();
}

}  // namespace BundleTool
