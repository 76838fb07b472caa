/*
 * Builds each mesh the same way: fill positions, normals and UVs in step, so that one index
 * addresses all three, then add the triangle indices and move everything into a new Mesh. Tangents
 * are computed last, once the data they derive from is in place. Each call returns a separate
 * mesh, so callers can change theirs freely.
 */
#include "platform/render/Primitives.h"

#include <algorithm>
#include <cstdint>

#include <glm/gtc/constants.hpp>

namespace Platform::Primitives {

std::shared_ptr<Mesh> sphere(int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uv;
    // A seam column is repeated so that u runs 0..1 without wrapping.
    for (int r = 0; r <= rings; ++r) {
        const float v = float(r) / float(rings);
        // Runs from 0 to pi; with y = -cos(polar), row 0 is the bottom pole and the last row the
        // top one.
        const float polar = v * glm::pi<float>();
        for (int s = 0; s <= segments; ++s) {
            const float u = float(s) / float(segments);
            const float azimuth = u * glm::two_pi<float>();
            const glm::vec3 n(std::sin(polar) * std::cos(azimuth), -std::cos(polar), std::sin(polar) * std::sin(azimuth));
            // n has length 1, so half of it lies on the radius 0.5 sphere and n itself serves as
            // the normal.
            positions.push_back(n * 0.5f);
            normals.push_back(n);
            uv.emplace_back(u, v);
        }
    }
    std::vector<std::uint32_t> indices;
    // Vertices per row, including the repeated seam column. The defaults give 25 per row and 17
    // rows, 425 vertices.
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // a and b are neighbours in this row, c and d the ones above them. With 25 per row, r
            // = 1 and s = 0 give a = 25, b = 26, c = 50, d = 51.
            const std::uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            // Clockwise seen from outside.
            if (r > 0) indices.insert(indices.end(), {a, d, b});
            // At a pole a whole row falls on one point, so one triangle of each quad there has no
            // area. The two tests leave those out; the defaults yield 24 * (2 * 16 - 2) = 720
            // triangles.
            if (r + 1 < static_cast<std::uint32_t>(rings)) indices.insert(indices.end(), {a, c, d});
        }
    }
    auto mesh = std::make_shared<Mesh>("Sphere");
    mesh->setVertices(std::move(positions));
    mesh->setNormals(std::move(normals));
    mesh->setUV(std::move(uv));
    mesh->setIndices(std::move(indices));
    mesh->recalculateTangents();
    return mesh;
}

std::shared_ptr<Mesh> cube() {
    // Each face: its normal and two axes spanning it with u × v = normal, so that the corners in uv
    // order wind clockwise seen from outside (front faces are clockwise).
    struct Face {
        glm::vec3 normal, u, v;
    };
    const Face faces[] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                          {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                          {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> indices;
    for (const auto& f : faces) {
        // Index of the face's first vertex, read before its corners are added: 0, 4, 8 and so on
        // up to 20.
        const auto base = static_cast<std::uint32_t>(positions.size());
        const glm::vec2 corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& c : corners) {
            // Corners 0..1 are shifted to -0.5..0.5 along u and v. On the +X face corner (0, 0)
            // becomes (0.5, -0.5, 0.5).
            positions.push_back(0.5f * f.normal + (c.x - 0.5f) * f.u + (c.y - 0.5f) * f.v);
            normals.push_back(f.normal);
            uv.push_back(c);
        }
        // Two triangles share the diagonal from corner 0 to corner 2.
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    auto mesh = std::make_shared<Mesh>("Cube");
    mesh->setVertices(std::move(positions));
    mesh->setNormals(std::move(normals));
    mesh->setUV(std::move(uv));
    mesh->setIndices(std::move(indices));
    mesh->recalculateTangents();
    return mesh;
}

std::shared_ptr<Mesh> quad() {
    auto mesh = std::make_shared<Mesh>("Quad");
    mesh->setVertices({{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}});
    mesh->setNormals(std::vector<glm::vec3>(4, glm::vec3(0.0f, 0.0f, -1.0f)));
    // Listed in the same corner order as the positions above: bottom left, bottom right, top
    // right, top left.
    mesh->setUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // Clockwise seen from -Z, the camera's side.
    mesh->setIndices({0, 2, 1, 0, 3, 2});
    mesh->recalculateTangents();
    return mesh;
}

}  // namespace Platform::Primitives
