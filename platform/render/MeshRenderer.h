#pragma once
// Draws a mesh at its object's transform: submesh i with shared material i (materials past the last
// submesh draw the last submesh again; submeshes without a material are not drawn). Its layer is its
// scene object's layer; the rendering-layer mask selects it in renderer lists that filter by rendering
// layer. A property block overrides material values for this renderer only. Enabled, active renderers
// are what render contexts cull. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Mesh.h"

namespace Platform {

class MeshRenderer final : public Component {
public:
    MeshRenderer() = default;
    ~MeshRenderer() override;
    std::string typeName() const override { return "MeshRenderer"; }
    void fields(FieldVisitor& v) override;

    void onEnable() override;
    void onDisable() override;

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

    // The materials as assigned; shared with whoever else uses them.
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // The first material, or nullptr.
    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }
    void setSharedMaterial(std::shared_ptr<Material> material);

    // This renderer's own copy of the first material, made on first use ("NAME (Instance)") and put in
    // its place, so that changes to it show on this renderer only. nullptr without a material.
    std::shared_ptr<Material> material();
    // Own copies of every material.
    const std::vector<std::shared_ptr<Material>>& materials();

    int layer() const;
    std::uint32_t renderingLayerMask() const { return renderingLayerMask_; }
    void setRenderingLayerMask(std::uint32_t mask) { renderingLayerMask_ = mask; }

    // Copies the block's values (an empty block removes the override).
    void setPropertyBlock(const MaterialPropertyBlock& block);
    // The values set, copied into `out`.
    void getPropertyBlock(MaterialPropertyBlock& out) const;
    bool hasPropertyBlock() const { return block_ != nullptr; }
    // The renderer's values as of now, for draws that keep them (nullptr when none).
    const std::shared_ptr<const MaterialPropertyBlock>& propertyBlock() const { return block_; }

    glm::mat4 localToWorldMatrix() const;
    // The mesh bounds carried to world space (the box around the transformed box); empty without a mesh.
    Bounds bounds() const;

    // Enabled renderers on active objects, in enable order.
    static const std::vector<MeshRenderer*>& all();

private:
    std::shared_ptr<Mesh> mesh_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> ownMaterial_;
    std::uint32_t renderingLayerMask_ = 1;
    std::shared_ptr<const MaterialPropertyBlock> block_;
    bool registered_ = false;
};

// The axis-aligned box around `box` transformed by `matrix`.
Bounds transformBounds(const Bounds& box, const glm::mat4& matrix);

}  // namespace Platform
