/*
 * Keeps a per-module list of enabled renderers and hands culling what it needs to draw each one:
 * mesh, materials, layer, matrix and bounds. onEnable() and onDisable() maintain the list, guarded
 * by registered_. Materials start out shared; material() and materials() swap in private copies on
 * demand, and ownMaterial_, a flag per slot, remembers which slots already hold one.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/serialize/FieldVisitor.h"

namespace Platform {
namespace {

// The renderers of the running module, which culling walks.
struct Renderers {
    std::vector<MeshRenderer*> all;
};

std::vector<MeshRenderer*>& registry() { return Runtime::current().part<Renderers>().all; }

}  // namespace

Bounds transformBounds(const Bounds& box, const glm::mat4& m) {
    const glm::vec3 center = glm::vec3(m * glm::vec4(box.center, 1.0f));
    // Each world axis extent is the sum of the absolute contributions of the local extents.
    const glm::mat3 a(m);
    glm::vec3 extents(0.0f);
    // Columns of the matrix are the transformed local axes. For extents (1, 2, 3) turned 90
    // degrees about Z, the sum is (0,1,0)*1 + (1,0,0)*2 + (0,0,1)*3 = (2, 1, 3).
    for (int i = 0; i < 3; ++i) extents += glm::abs(a[i]) * box.extents[i];
    Bounds out;
    out.center = center;
    out.extents = extents;
    return out;
}

MeshRenderer::~MeshRenderer() {
    // The list holds raw pointers, so a renderer destroyed while still enabled must take itself
    // out or culling would follow a dangling one.
    if (registered_) std::erase(registry(), this);
}

void MeshRenderer::fields(FieldVisitor& v) {
    field(v, "mesh", mesh_);
    field(v, "sharedMaterials", materials_);
    field(v, "renderingLayerMask", renderingLayerMask_);
    // The flags must match the new list in length, and cleared flags make material() copy again
    // instead of treating a loaded material as its own.
    if (v.writes()) ownMaterial_.assign(materials_.size(), false);
}

void MeshRenderer::onEnable() {
    // The flag keeps a repeated enable from listing the renderer twice, which would draw it twice.
    if (!registered_) registry().push_back(this);
    registered_ = true;
}

void MeshRenderer::onDisable() {
    if (registered_) std::erase(registry(), this);
    registered_ = false;
}

const std::vector<MeshRenderer*>& MeshRenderer::all() { return registry(); }

void MeshRenderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    ownMaterial_.assign(materials_.size(), false);
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        ownMaterial_.push_back(false);
    } else {
        materials_[0] = std::move(material);
        ownMaterial_[0] = false;
    }
}

std::shared_ptr<Material> MeshRenderer::material() {
    if (materials_.empty() || !materials_[0]) return nullptr;
    // Brings the flags to the length of materials_ before they are indexed; added slots count as
    // shared.
    ownMaterial_.resize(materials_.size(), false);
    if (!ownMaterial_[0]) {
        auto copy = std::make_shared<Material>(*materials_[0]);
        copy->setName(materials_[0]->name() + " (Instance)");
        // The copy replaces the shared entry, so sharedMaterials() returns it too from here on,
        // and later calls find the flag set and reuse it.
        materials_[0] = std::move(copy);
        ownMaterial_[0] = true;
    }
    return materials_[0];
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    ownMaterial_.resize(materials_.size(), false);
    for (std::size_t i = 0; i < materials_.size(); ++i) {
        if (ownMaterial_[i] || !materials_[i]) continue;
        auto copy = std::make_shared<Material>(*materials_[i]);
        copy->setName(materials_[i]->name() + " (Instance)");
        materials_[i] = std::move(copy);
        ownMaterial_[i] = true;
    }
    return materials_;
}

int MeshRenderer::layer() const { return sceneObject() ? sceneObject()->layer() : 0; }

void MeshRenderer::setPropertyBlock(const MaterialPropertyBlock& block) {
    // A fresh block is allocated on each call rather than edited in place, so a pointer taken
    // earlier through propertyBlock() keeps the values it had.
    block_ = block.isEmpty() ? nullptr : std::make_shared<const MaterialPropertyBlock>(block);
}

void MeshRenderer::getPropertyBlock(MaterialPropertyBlock& out) const {
    out = block_ ? *block_ : MaterialPropertyBlock();
}

glm::mat4 MeshRenderer::localToWorldMatrix() const {
    const Transform* t = transform();
    return t ? t->localToWorldMatrix() : glm::mat4(1.0f);
}

Bounds MeshRenderer::bounds() const {
    // Column 3 of the matrix is the translation, so this is a zero-size box at the object's
    // position.
    if (!mesh_) return Bounds(glm::vec3(localToWorldMatrix()[3]), glm::vec3(0.0f));
    return transformBounds(mesh_->bounds(), localToWorldMatrix());
}

}  // namespace Platform
