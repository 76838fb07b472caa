#pragma once
// A mesh drawn by a MeshRenderDrawer without a renderer component: one draw per entry of drawerStructs,
// of one submesh or of every submesh. Loaded from content ("MeshRenderAsset"). Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Mesh.h"
#include "platform/serialize/FieldVisitor.h"
#include "showroom/xrp/RenderParamStruct.h"

namespace XRP {

class MeshRenderAsset : public Platform::Object {
public:
    std::string typeName() const override { return "MeshRenderAsset"; }
    void fields(Platform::FieldVisitor& v) override {
        using Platform::field;
        field(v, "mesh", mesh);
        field(v, "drawerStructs", drawerStructs);
        field(v, "enlargeMeshBounds", enlargeMeshBounds);
        field(v, "subMeshIndex", subMeshIndex);
        field(v, "enabled", enabled);
    }

    std::shared_ptr<Platform::Mesh> mesh;
    std::vector<RenderParamStruct> drawerStructs;
    // Give the mesh bounds so large at start that it is never culled.
    bool enlargeMeshBounds = false;
    // Submesh to draw; negative: every submesh.
    std::int32_t subMeshIndex = 0;
    bool enabled = true;
};

}  // namespace XRP
