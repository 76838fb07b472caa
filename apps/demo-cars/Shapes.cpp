/*
 * Builds triangle meshes for simple solids and reworks existing ones. Each solid samples its
 * surface into vertices with normals and passes index triples to MeshData::triangle, which settles
 * the winding, so the builders need not care about corner order. Vertices must therefore exist,
 * with their normals, before a triangle names them. The copying functions, transformed and lining,
 * edit indices directly and restore the winding themselves.
 */
#include "apps/demo-cars/Shapes.h"

#include <cmath>
#include <utility>

#include <glm/gtc/constants.hpp>

namespace DemoCars {

namespace {

// std::pow gives NaN for a negative base with a fractional exponent, so the power is taken of the
// magnitude and the sign put back: -0.25 with exponent 0.5 gives -0.5.
float signedPow(float v, float e) { return std::copysign(std::pow(std::abs(v), e), v); }

// Two triangles per cell of a grid of (rows + 1) x (columns + 1) vertices, row after row.
void gridTriangles(MeshData& m, int rows, int columns) {
    // With 20 columns a row holds 21 vertices, so cell (1, 2) has corners 23 and 24 in its own row
    // and 44 and 45 in the next.
    const int row = columns + 1;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            const auto a = static_cast<std::uint32_t>(i * row + j), b = a + 1, c = a + static_cast<std::uint32_t>(row), d = c + 1;
            m.triangle(a, c, b);
            m.triangle(b, c, d);
        }
}

}  // namespace

void MeshData::append(const MeshData& other) {
    // Read before the positions grow: the appended indices count from the other mesh's first
    // vertex and must be shifted by the old vertex count.
    const auto base = static_cast<std::uint32_t>(positions.size());
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    for (auto i : other.indices) indices.push_back(base + i);
}

std::uint32_t MeshData::vertex(glm::vec3 p, glm::vec3 n) {
    positions.push_back(p);
    // A zero normal cannot be normalised, so it becomes straight up instead of NaN.
    normals.push_back(glm::length(n) > 0.0f ? glm::normalize(n) : glm::vec3(0, 1, 0));
    return static_cast<std::uint32_t>(positions.size() - 1);
}

void MeshData::triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // The length of this cross product is twice the area, so the squared limit of 1e-10 below
    // drops triangles under 5e-6 square units.
    const glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    // Degenerate triangles (where a grid collapses onto an edge) are left out.
    if (glm::dot(face, face) < 1e-10f) return;
    if (glm::dot(face, normals[a] + normals[b] + normals[c]) < 0.0f) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

MeshData transformed(const MeshData& m, const glm::mat4& transform) {
    MeshData out = m;
    // The upper 3x3 part must be invertible; a scale of zero on an axis would leave no usable
    // normals.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (auto& p : out.positions) p = glm::vec3(transform * glm::vec4(p, 1.0f));
    for (auto& n : out.normals) n = glm::normalize(normalMatrix * n);
    // A mirroring transform reverses the turning sense of every triangle while its normals still
    // point outwards, so two corners are swapped to make them agree again.
    if (glm::determinant(glm::mat3(transform)) < 0.0f)
        for (std::size_t i = 0; i + 2 < out.indices.size(); i += 3) std::swap(out.indices[i + 1], out.indices[i + 2]);
    return out;
}

MeshData lining(const MeshData& m, float depth) {
    MeshData out = m;
    for (std::size_t i = 0; i < out.positions.size(); ++i) {
        out.positions[i] -= out.normals[i] * depth;
        out.normals[i] = -out.normals[i];
    }
    // The normals were reversed, so the winding has to follow.
    for (std::size_t i = 0; i + 2 < out.indices.size(); i += 3) std::swap(out.indices[i + 1], out.indices[i + 2]);
    return out;
}

MeshData roundedBox(glm::vec3 centre, glm::vec3 radii, float exponent, int segments) {
    MeshData m;
    const int rings = segments / 2;
    // Since cos² + sin² = 1, raising the ellipsoid's sines and cosines to 2/exponent makes the
    // powers sum to 1. With exponent 4, e is 0.5 and |q.x|^4 is cos²v · cos²u.
    const float e = 2.0f / exponent;
    for (int i = 0; i <= rings; ++i) {
        const float v = glm::pi<float>() * (static_cast<float>(i) / rings - 0.5f);
        // The last column repeats the first at a full turn, so the grid closes without wrapping
        // indices.
        for (int j = 0; j <= segments; ++j) {
            const float u = 2.0f * glm::pi<float>() * static_cast<float>(j) / segments;
            const glm::vec3 q(signedPow(std::cos(v), e) * signedPow(std::cos(u), e), signedPow(std::sin(v), e),
                              signedPow(std::cos(v), e) * signedPow(std::sin(u), e));
            // The gradient of the implicit form is the normal.
            const glm::vec3 g(signedPow(q.x, exponent - 1.0f) / radii.x, signedPow(q.y, exponent - 1.0f) / radii.y,
                              signedPow(q.z, exponent - 1.0f) / radii.z);
            m.vertex(centre + q * radii, glm::length(g) > 1e-6f ? g : q);
        }
    }
    gridTriangles(m, rings, segments);
    return m;
}

MeshData lathe(const std::vector<glm::vec2>& profile, glm::vec2 inside, int segments) {
    MeshData m;
    // Each profile segment is its own strip; its ends take the neighbour's normal too where the profile
    // bends gently.
    const auto segmentNormal = [&](std::size_t i) {
        const glm::vec2 d = profile[i + 1] - profile[i];
        glm::vec2 n(d.y, -d.x);
        // Of the two perpendiculars, the one pointing from `inside` towards the segment's midpoint
        // is kept.
        if (glm::dot(n, 0.5f * (profile[i] + profile[i + 1]) - inside) < 0.0f) n = -n;
        return glm::length(n) > 0.0f ? glm::normalize(n) : glm::vec2(0.0f, 1.0f);
    };
    // Written as i + 1 < size because size() - 1 would wrap round for an empty profile.
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        if (glm::length(profile[i + 1] - profile[i]) <= 0.0f) continue;
        const glm::vec2 own = segmentNormal(i);
        glm::vec2 ends[2] = {own, own};
        // 0.77 is about the cosine of 40 degrees. A 30 degree bend (0.87) shares an averaged
        // normal with its neighbour and shades smoothly; a right angle (0) keeps its own.
        if (i > 0 && glm::dot(segmentNormal(i - 1), own) > 0.77f) ends[0] = glm::normalize(segmentNormal(i - 1) + own);
        if (i + 2 < profile.size() && glm::dot(segmentNormal(i + 1), own) > 0.77f) ends[1] = glm::normalize(segmentNormal(i + 1) + own);
        const auto base = static_cast<std::uint32_t>(m.positions.size());
        for (int j = 0; j <= segments; ++j) {
            const float u = 2.0f * glm::pi<float>() * static_cast<float>(j) / segments;
            const glm::vec2 radial(std::cos(u), std::sin(u));
            for (int k = 0; k < 2; ++k) {
                const glm::vec2 p = profile[i + k];
                m.vertex({radial * p.y, p.x}, {radial * ends[k].y, ends[k].x});
            }
        }
        for (int j = 0; j < segments; ++j) {
            // Vertices come in pairs, one for each end of the segment, so a and a + 1 lie at this
            // angle and a + 2 and a + 3 at the next.
            const auto a = base + static_cast<std::uint32_t>(2 * j);
            m.triangle(a, a + 1, a + 2);
            m.triangle(a + 1, a + 3, a + 2);
        }
    }
    return m;
}

MeshData torus(float major, float minor, int segments, int sides) {
    MeshData m;
    for (int i = 0; i <= segments; ++i) {
        const float u = 2.0f * glm::pi<float>() * static_cast<float>(i) / segments;
        const glm::vec3 radial(std::cos(u), std::sin(u), 0.0f);
        for (int j = 0; j <= sides; ++j) {
            const float v = 2.0f * glm::pi<float>() * static_cast<float>(j) / sides;
            // Already of unit length, as radial and the Z axis are perpendicular unit vectors.
            const glm::vec3 n = radial * std::cos(v) + glm::vec3(0, 0, std::sin(v));
            m.vertex(radial * major + n * minor, n);
        }
    }
    gridTriangles(m, segments, sides);
    return m;
}

}  // namespace DemoCars
