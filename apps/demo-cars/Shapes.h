#pragma once
// Meshes the demo-car generator builds parts from, in our axes (+X right, +Y up, +Z forward): rounded
// boxes, surfaces of revolution and tori, with smooth normals. Every triangle is wound so that
// (b - a) x (c - a) points along its vertices' normals, the engine's front-face rule.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace DemoCars {

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;

    bool empty() const { return indices.empty(); }
    void append(const MeshData& other);
    // Adds a triangle of existing vertices, wound by their normals; one without area is left out.
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    std::uint32_t vertex(glm::vec3 p, glm::vec3 n);
};

// `m` moved by `transform` (normals by its inverse transpose).
MeshData transformed(const MeshData& m, const glm::mat4& transform);

// The inside of a panel: `m` moved `depth` against its normals and facing the other way.
MeshData lining(const MeshData& m, float depth);

// A superellipsoid about `centre`: |x/rx|^e + |y/ry|^e + |z/rz|^e = 1 (e 2: an ellipsoid; larger: boxier).
MeshData roundedBox(glm::vec3 centre, glm::vec3 radii, float exponent, int segments = 20);

// A surface of revolution about the Z axis: `profile` holds (z, radius) points; normals point away from
// `inside`, a (z, radius) point within the profile's cross-section. Corners sharper than 40 degrees stay
// sharp.
MeshData lathe(const std::vector<glm::vec2>& profile, glm::vec2 inside, int segments);

// A torus about the Z axis through the origin.
MeshData torus(float major, float minor, int segments, int sides);

}  // namespace DemoCars
