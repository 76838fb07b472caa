/*
 * Registers the pipeline asset, render proxy and mesh drawing types with the platform's type
 * registry.
 */
#include "xrp/XRPTypes.h"

#include "platform/serialize/TypeRegistry.h"
#include "xrp/MeshRenderAsset.h"
#include "xrp/MeshRenderDrawer.h"
#include "xrp/RenderProxy.h"
#include "xrp/XPipelineAsset.h"

namespace XRP {

void registerXRPTypes() {
    using Platform::TypeRegistry;
    // The template argument picks the type and the string names it, so keep each pair matched.
    TypeRegistry::add<XPipelineAsset>("XPipelineAsset");
    TypeRegistry::add<RenderProxy>("RenderProxy");
    TypeRegistry::add<MeshRenderAsset>("MeshRenderAsset");
    TypeRegistry::add<MeshRenderDrawer>("MeshRenderDrawer");
}

}  // namespace XRP
