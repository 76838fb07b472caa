/*
 * Builds triangle meshes on request and keeps them in one shared cache. GetMeshDynamic looks up
 * the key, checks the type and its minimum num, runs the matching generator and wraps the returned
 * Shape in a Platform::Mesh. The generators touch no shared state and do not check num, so a
 * direct caller has to respect minimumNum itself. Some build on others: GetStrip reuses the
 * vertices of GetLine, GetLineBlur repeats GetStripBlur(2), and both polygon shapes share one
 * triangulation.
 */
#include "showroom/particle_gpu/MeshMgr.h"

#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>

#include "platform/core/Log.h"

namespace ParticleGPU {
namespace {

using Index = std::uint32_t;

void tri(std::vector<Index>& out, int a, int b, int c) {
    out.push_back(static_cast<Index>(a));
    out.push_back(static_cast<Index>(b));
    out.push_back(static_cast<Index>(c));
}

// Strip triangles over `count` vertices, alternating the winding so that every triangle faces the
// same way.
void alternatingTriangles(std::vector<Index>& out, int count) {
    // Five vertices give (0, 1, 2), (1, 3, 2) and (2, 3, 4); fewer than three give no triangle.
    for (int i = 0; i + 2 < count; ++i) {
        if (i % 2 == 0) tri(out, i, i + 1, i + 2);
        else tri(out, i, i + 2, i + 1);
    }
}

// The smallest num each generator builds.
int minimumNum(MeshDynamicType type) {
    switch (type) {
    case MeshDynamicType::Line:
    case MeshDynamicType::Strip:
    case MeshDynamicType::LineBlur:
    case MeshDynamicType::StripBlur:
        // Two points make one segment, and GetLine divides by num - 1, which must not be zero.
        return 2;
    case MeshDynamicType::StripTriangle:
    case MeshDynamicType::Fur:
    case MeshDynamicType::RegularPolygon:
    case MeshDynamicType::PolygonBlur:
        return 3;
    }
    // Reached by a number outside the enumerators, such as 5; GetMeshDynamic takes 0 as
    // unsupported.
    return 0;
}

}  // namespace

std::map<int, std::shared_ptr<Platform::Mesh>>& MeshMgr::CacheMeshDynamics() {
    static std::map<int, std::shared_ptr<Platform::Mesh>> cache;
    return cache;
}

MeshMgr::Shape MeshMgr::GetLine(int num) {
    Shape s;
    for (int i = 0; i < num; ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(num - 1);
        s.vertices.emplace_back(x, 0.0f, 0.0f);
        s.vertices.emplace_back(x, 1.0f, 0.0f);
    }
    // Each quad joins points 2k and 2k + 1 only, so the segments stay separate: num 4 gives two
    // quads with a gap between points 1 and 2. With an odd num the last point has vertices but no
    // triangle.
    for (int k = 0; k < num / 2; ++k) {
        tri(s.indices, 4 * k, 4 * k + 1, 4 * k + 2);
        tri(s.indices, 4 * k + 1, 4 * k + 3, 4 * k + 2);
    }
    return s;
}

MeshMgr::Shape MeshMgr::GetStrip(int num) {
    Shape s = GetLine(num);
    // The vertices of GetLine fit unchanged; only the indices differ, joining every neighbouring
    // pair of points, so num 4 gives three quads.
    s.indices.clear();
    for (int k = 0; k <= num - 2; ++k) {
        tri(s.indices, 2 * k, 2 * k + 1, 2 * k + 2);
        tri(s.indices, 2 * k + 1, 2 * k + 3, 2 * k + 2);
    }
    return s;
}

MeshMgr::Shape MeshMgr::GetStripTriangle(int num) {
    Shape s;
    for (int i = 0; i < num; ++i) {
        // Both ends sit on the centre line, so the strip tapers to a point: num 5 gives y = 0.5,
        // 1, 0, 1, 0.5.
        const float y = (i == 0 || i == num - 1) ? 0.5f : static_cast<float>(i % 2);
        s.vertices.emplace_back(static_cast<float>(i) / static_cast<float>(num - 1), y, 0.0f);
    }
    alternatingTriangles(s.indices, num);
    return s;
}

MeshMgr::Shape MeshMgr::GetFur(int num) {
    Shape s;
    for (int i = 0; i < num; ++i) {
        const float y = i == num - 1 ? 0.5f : static_cast<float>(i % 2);
        // Vertices 0 and 1 share x = 0 and form a flat root edge, and the last vertex is the tip.
        // Num 5 gives x = 0, 0, 1/3, 2/3, 1, hence the division by num - 2.
        s.vertices.emplace_back(static_cast<float>(std::max(i - 1, 0)) / static_cast<float>(num - 2), y, 0.0f);
    }
    alternatingTriangles(s.indices, num);
    return s;
}

MeshMgr::Shape MeshMgr::GetRegularPolygon(int num) {
    Shape s;
    const float a = glm::two_pi<float>() / static_cast<float>(num);
    // Dividing by the cosine puts the middle of each edge, not the corners, at distance 0.5.
    // Starting half a step before pi makes the first edge vertical at x = -0.5, so num 4 gives the
    // unit square.
    const float radius = 0.5f / std::cos(a / 2.0f);
    for (int i = 0; i < num; ++i) {
        const float theta = glm::pi<float>() - a / 2.0f + a * static_cast<float>(i);
        s.vertices.emplace_back(radius * std::cos(theta), radius * std::sin(theta), 0.0f);
    }
    setupRegularPolygonIndices(num, s.indices);
    return s;
}

void MeshMgr::setupRegularPolygonIndices(int num, std::vector<Index>& indices) {
    const std::size_t total = static_cast<std::size_t>(std::max(GetPolygonIndicesNum(num), 0));
    const std::size_t first = indices.size();
    const auto written = [&] { return indices.size() - first; };
    // Each pass cuts off every second remaining corner and doubles the stride s. Num 5 gives (0,
    // 2, 1) and (2, 4, 3), then (4, 2, 0) closes the odd corner.
    int s = 1;
    int limit = num;
    while (written() < total) {
        const int b = 2 * s;
        int c = 0;
        while (c + b < limit) {
            tri(indices, c, c + b, c + s);
            // The last triangle can fall inside this loop, as with num 3, and going on would add
            // indices beyond the total.
            if (written() >= total) return;
            c += b;
        }
        if (c + b == limit) {
            tri(indices, c, 0, c + s);
        } else {
            tri(indices, c, c - b, 0);
            // The triangle above has used up the leftover corner, so the next pass must end before
            // it.
            limit -= s;
        }
        s = b;
    }
}

MeshMgr::Shape MeshMgr::GetStripBlur(int num) {
    Shape s;
    auto& v = s.vertices;
    v.emplace_back(0.0f, 0.0f, 0.0f);
    v.emplace_back(0.0f, -1.0f, 0.0f);
    v.emplace_back(0.25f, -1.0f, 0.0f);
    v.emplace_back(0.5f, -1.0f, 0.0f);
    v.emplace_back(0.5f, 1.0f, 0.0f);
    v.emplace_back(0.75f, 1.0f, 0.0f);
    v.emplace_back(1.0f, 1.0f, 0.0f);
    // Each inner point gets five pairs of vertices, ten in all, between the seven of the start and
    // the seven of the end; num 3 gives 24 vertices.
    for (int z = 1; z <= num - 2; ++z)
        for (float d : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            v.emplace_back(d, -1.0f, static_cast<float>(z));
            v.emplace_back(d, 1.0f, static_cast<float>(z));
        }
    const float end = static_cast<float>(num - 1);
    v.emplace_back(0.0f, -1.0f, end);
    v.emplace_back(0.25f, -1.0f, end);
    v.emplace_back(0.5f, -1.0f, end);
    v.emplace_back(0.5f, 1.0f, end);
    v.emplace_back(0.75f, 1.0f, end);
    v.emplace_back(1.0f, 1.0f, end);
    v.emplace_back(0.0f, 0.0f, end);

    const int f = static_cast<int>(v.size());
    auto& idx = s.indices;
    tri(idx, 0, 1, 2);
    tri(idx, 0, 2, 3);
    tri(idx, 0, 4, 5);
    tri(idx, 0, 5, 6);
    // Each body quad runs from the x = 1 side of one point to the x = 0 side of the next. The
    // start and end sets are laid out differently, so the first and last rounds pick their own
    // indices.
    for (int r = 0; r <= num - 2; ++r) {
        const bool last = r == num - 2;
        const int h = 8 + 10 * r;
        const int o = r == 0 ? 1 : h - 3;
        const int t = last ? f - 2 : h;
        const int u = last ? f - 7 : h - 1;
        tri(idx, o, t, u);
        tri(idx, o, h - 2, t);
    }
    // Four quads link the five pairs of each inner point and fill the joint between two body
    // quads; num 2 has no inner point and skips this.
    for (int m = 0; m <= num - 3; ++m)
        for (int o : {10 * m + 10, 10 * m + 12, 10 * m + 14, 10 * m + 16}) {
            tri(idx, o - 3, o, o - 1);
            tri(idx, o - 3, o - 2, o);
        }
    tri(idx, f - 1, f - 6, f - 7);
    tri(idx, f - 1, f - 5, f - 6);
    tri(idx, f - 1, f - 3, f - 4);
    tri(idx, f - 1, f - 2, f - 3);
    return s;
}

MeshMgr::Shape MeshMgr::GetLineBlur(int num) {
    const Shape capsule = GetStripBlur(2);
    Shape s;
    // One 14-vertex capsule per pair of points, moved by 2 in z: num 4 covers z 0 to 1 and 2 to 3.
    // An odd last point is dropped.
    for (int k = 0; k < num / 2; ++k) {
        for (const auto& p : capsule.vertices) s.vertices.emplace_back(p.x, p.y, p.z + static_cast<float>(2 * k));
        for (Index i : capsule.indices) s.indices.push_back(i + static_cast<Index>(14 * k));
    }
    return s;
}

MeshMgr::Shape MeshMgr::GetPolygonBlur(int numGroup) {
    const int n = numGroup;
    Shape s;
    // All positions are zero, so only the vertex index tells them apart: 0 to n - 1 are the inner
    // corners, followed by five outer rings of n.
    s.vertices.assign(static_cast<std::size_t>(6 * n), glm::vec3(0.0f));
    setupRegularPolygonIndices(n, s.indices);
    for (int i = 0; i < n; ++i) {
        const int next = (i + 1) % n;
        tri(s.indices, i, 2 * n + i, n + i);
        tri(s.indices, i, 3 * n + i, 2 * n + i);
        tri(s.indices, i, 4 * n + i, 3 * n + i);
        tri(s.indices, i, 5 * n + i, 4 * n + i);
        // The quad to the next corner is split along alternating diagonals; both splits cover the
        // same four vertices.
        if (i % 2 == 1) {
            tri(s.indices, i, next, 5 * n + i);
            tri(s.indices, next, n + next, 5 * n + i);
        } else {
            tri(s.indices, i, next, n + next);
            tri(s.indices, i, n + next, 5 * n + i);
        }
    }
    return s;
}

std::shared_ptr<Platform::Mesh> MeshMgr::GetMeshDynamic(MeshDynamicType type, int num) {
    auto& cache = CacheMeshDynamics();
    // Strip with num 4 gives 1004; keys stay distinct for num from 0 to 999.
    const int key = num + 1000 * static_cast<int>(type);
    if (const auto it = cache.find(key); it != cache.end()) {
        if (it->second && it->second->alive()) return it->second;
        // One dead entry drops them all, and the others are generated again when next asked for.
        cache.clear();
    }
    const int minimum = minimumNum(type);
    if (minimum == 0) {
        Platform::Log::error("MeshMgr: mesh type " + std::to_string(static_cast<int>(type)) + " is not supported");
        return nullptr;
    }
    if (num < minimum) {
        Platform::Log::error("MeshMgr: mesh type " + std::to_string(static_cast<int>(type)) + " needs num " +
                             std::to_string(minimum) + " or more, not " + std::to_string(num));
        return nullptr;
    }
    Shape shape;
    switch (type) {
    case MeshDynamicType::Line: shape = GetLine(num); break;
    case MeshDynamicType::Strip: shape = GetStrip(num); break;
    case MeshDynamicType::StripTriangle: shape = GetStripTriangle(num); break;
    case MeshDynamicType::Fur: shape = GetFur(num); break;
    case MeshDynamicType::RegularPolygon: shape = GetRegularPolygon(num); break;
    case MeshDynamicType::LineBlur: shape = GetLineBlur(num); break;
    case MeshDynamicType::StripBlur: shape = GetStripBlur(num); break;
    case MeshDynamicType::PolygonBlur: shape = GetPolygonBlur(num); break;
    }
    auto mesh = std::make_shared<Platform::Mesh>("MeshDynamic" + std::to_string(key));
    mesh->setVertices(std::move(shape.vertices));
    mesh->setIndices(std::move(shape.indices), Platform::MeshTopology::Triangles, false);
    // The vertices hold parameters, so bounds computed from them would not describe the drawn
    // shape.
    mesh->setBounds(Platform::Bounds(glm::vec3(0.0f), glm::vec3(1.0f)));
    cache[key] = mesh;
    return mesh;
}

}  // namespace ParticleGPU
