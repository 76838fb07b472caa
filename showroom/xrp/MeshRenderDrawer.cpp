/*
 * Draws meshes without renderer components by pairing each transform with the asset at the same
 * index and issuing the draws anew every frame.
 */
#include "showroom/xrp/MeshRenderDrawer.h"

#include "platform/core/Log.h"
#include "platform/render/Graphics.h"
#include "platform/serialize/FieldVisitor.h"

namespace XRP {

void MeshRenderDrawer::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    field(v, "transforms", transforms);
    field(v, "meshRenderAssets", meshRenderAssets);
}

void MeshRenderDrawer::start() {
    // Reported once here; while the lengths differ, update() draws nothing at all.
    if (transforms.size() != meshRenderAssets.size())
        Platform::Log::error("transforms's length should be equal with meshRenderAssets's length");
    for (const auto& asset : meshRenderAssets) {
        // The bounds are set on the mesh itself, so everything else that shares this mesh sees
        // them too.
        if (asset && asset->enlargeMeshBounds && asset->mesh)
            asset->mesh->setBounds(Platform::Bounds(glm::vec3(0.0f), glm::vec3(1000.0f)));
    }
}

void MeshRenderDrawer::update() {
    if (transforms.size() != meshRenderAssets.size()) return;
    for (std::size_t i = 0; i < transforms.size(); ++i) {
        const Platform::Transform* transform = transforms[i].get();
        const auto& asset = meshRenderAssets[i];
        if (!transform || !asset || !asset->enabled || !asset->mesh) continue;
        const glm::mat4 matrix = transform->localToWorldMatrix();
        const int submeshes = asset->mesh->subMeshCount();
        for (auto& entry : asset->drawerStructs) {
            const auto& material = entry.mat();
            if (!material) continue;
            // With 3 submeshes, index -1 draws 0, 1 and 2, index 2 draws the last, and index 3
            // draws nothing. This repeats for each entry that has a material, so two such entries
            // at -1 make six draws.
            if (asset->subMeshIndex < 0) {
                for (int s = 0; s < submeshes; ++s)
                    Platform::Graphics::drawMesh(asset->mesh, matrix, material, entry.layer, nullptr, s);
            } else if (asset->subMeshIndex < submeshes) {
                Platform::Graphics::drawMesh(asset->mesh, matrix, material, entry.layer, nullptr, asset->subMeshIndex);
            }
        }
    }
}

}  // namespace XRP
