#include "platform/render/RenderRegistration.h"

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/TypeRegistry.h"

namespace Platform {

void registerRenderTypes() {
    TypeRegistry::add<MeshRenderer>("MeshRenderer");
    TypeRegistry::add<Camera>("Camera");
}

}  // namespace Platform
