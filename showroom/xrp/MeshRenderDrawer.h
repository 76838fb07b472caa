#pragma once
// Draws authored meshes with authored material lists at given transforms every frame, without renderer
// components: asset i is drawn at transform i (the two arrays are parallel). The draws are handed to the
// platform as immediate draws for every camera and go through the ordinary passes like any object.
// Mismatched arrays log one error at start and draw nothing. Main thread only.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "showroom/xrp/MeshRenderAsset.h"

namespace XRP {

class MeshRenderDrawer : public Platform::Component {
public:
    std::string typeName() const override { return "MeshRenderDrawer"; }
    void fields(Platform::FieldVisitor& v) override;

    // Checks the arrays and gives the meshes of assets with enlargeMeshBounds bounds that are never culled.
    void start() override;
    // One immediate draw per enabled asset, entry of its drawerStructs and drawn submesh.
    void update() override;

    std::vector<Platform::Ref<Platform::Transform>> transforms;
    std::vector<std::shared_ptr<MeshRenderAsset>> meshRenderAssets;
};

}  // namespace XRP
