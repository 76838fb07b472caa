/*
 * Gives the type registry a name for each loadable type, so that content can refer to it by that
 * string; XPipelineAsset's typeName() returns the same one.
 */
#include "showroom/xrp/XRPRegistration.h"

#include "platform/serialize/TypeRegistry.h"
#include "showroom/xrp/MeshRenderAsset.h"
#include "showroom/xrp/MeshRenderDrawer.h"
#include "showroom/xrp/RenderProxy.h"
#include "showroom/xrp/XPipelineAsset.h"

namespace XRP {

void registerXRPTypes() {
    using Platform::TypeRegistry;
    TypeRegistry::add<XPipelineAsset>("XPipelineAsset");
    TypeRegistry::add<RenderProxy>("RenderProxy");
    TypeRegistry::add<MeshRenderAsset>("MeshRenderAsset");
    TypeRegistry::add<MeshRenderDrawer>("MeshRenderDrawer");
}

}  // namespace XRP
