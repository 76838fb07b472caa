#pragma once
// What a camera sees: the renderers and immediate draws that passed the culling mask and the frustum,
// each captured as it was at culling time (mesh, materials, matrix, bounds, layers, property block),
// with the camera data that sorting needs. Renderer lists are built from it. Cheap to copy.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Bounds.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/render/CullingParameters.h"

namespace Platform {

class Material;
class MaterialPropertyBlock;
class Mesh;

struct VisibleObject {
    std::shared_ptr<Mesh> mesh;  // nullptr: procedural
    // Submesh drawn with materials[0] for a single-submesh draw; -1: submesh i with materials[i].
    int submesh = -1;
    std::vector<std::shared_ptr<Material>> materials;
    glm::mat4 localToWorld{1.0f};
    Bounds worldBounds;
    int layer = 0;
    std::uint32_t renderingLayerMask = 1;
    std::shared_ptr<const MaterialPropertyBlock> block;
    std::string name;
    // Instanced and procedural immediate draws.
    int instanceCount = 1;
    Gfx::Topology topology = Gfx::Topology::Triangles;
    int vertexCount = 0;
};

struct CullingResults {
    CullingParameters parameters;
    std::shared_ptr<const std::vector<VisibleObject>> objects = std::make_shared<const std::vector<VisibleObject>>();

    std::size_t size() const { return objects->size(); }
};

}  // namespace Platform
