#pragma once
// The generated meshes of particle renderers and their process-wide cache. The vertices carry
// parameters, not final positions (x = position along a strip 0…1, y = side, z = segment), which the
// particle shaders turn into geometry; every generated mesh has bounds centred at the origin with size
// (1, 1, 1). One mesh per (type, num), keyed num + 1000 × type, kept for the whole run. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Mesh.h"
#include "showroom/particle_gpu/MeshDynamicType.h"

namespace ParticleGPU {

class MeshMgr {
public:
    // The cached mesh for (type, num), generated on first use; a destroyed cached mesh clears the whole
    // cache. nullptr for a type without a generator or a num it cannot build.
    static std::shared_ptr<Platform::Mesh> GetMeshDynamic(MeshDynamicType type, int num);
    static int GetPolygonIndicesNum(int num) { return 3 * num - 6; }
    static std::map<int, std::shared_ptr<Platform::Mesh>>& CacheMeshDynamics();

    // The generators: vertex positions and triangle indices.
    struct Shape {
        std::vector<glm::vec3> vertices;
        std::vector<std::uint32_t> indices;
    };
    static Shape GetLine(int num);
    static Shape GetStrip(int num);
    static Shape GetStripTriangle(int num);
    static Shape GetFur(int num);
    static Shape GetRegularPolygon(int num);
    static Shape GetStripBlur(int num);
    static Shape GetLineBlur(int num);
    static Shape GetPolygonBlur(int numGroup);
    // Triangulates a convex polygon of `num` corners by halving: 3·num − 6 indices.
    static void setupRegularPolygonIndices(int num, std::vector<std::uint32_t>& indices);
};

}  // namespace ParticleGPU
