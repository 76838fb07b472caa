/*
 * Makes the core types known first, then the controller types, through their own registration
 * functions.
 */
#include "apps/bundle-tool/ToolTypes.h"

#include "showroom/controller/ControllerTypes.h"
#include "platform/serialize/CoreTypes.h"

namespace BundleTool {

void registerToolTypes() {
    Platform::registerCoreTypes();
    Controller::registerControllerTypes();
}

}  // namespace BundleTool
