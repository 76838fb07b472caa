#include "apps/bundle-tool/ToolTypes.h"

#include "controller/ControllerTypes.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/CoreTypes.h"
#include "platform/serialize/TypeRegistry.h"

namespace BundleTool {

void registerToolTypes() {
    Platform::registerCoreTypes();
    Controller::registerControllerTypes();
    Platform::TypeRegistry::add<Platform::MeshRenderer>("MeshRenderer");
}

}  // namespace BundleTool
