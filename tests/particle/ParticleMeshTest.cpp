// MeshMgr's generated meshes (vertex and index layouts of every shape, with the documented examples),
// its cache, and the instance ranges of the renderers.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "showroom/particle_gpu/MeshMgr.h"
#include "showroom/particle_gpu/Renders.h"
#include "showroom/particle_gpu/basic/ParticleBasic.h"

namespace ParticleTest {
namespace {

using ParticleGPU::MeshDynamicType;
using ParticleGPU::MeshMgr;
using Indices = std::vector<std::uint32_t>;

// Index lists are compared element by element, so triangle order and winding count as part of the
// contract: a generator that emits the same triangles in another order fails here.
TEST(ParticleMeshes, IndexLayouts) {
    struct Case {
        const char* name;
        MeshMgr::Shape shape;
        std::size_t vertices;
        Indices indices;  // empty: only the count below is checked
        std::size_t indexCount;
    };
    // Strip n joins neighbouring pairs into n-1 quads, while Line n uses each pair once, giving
    // n/2 quads rounded down. A polygon cuts off every second corner, then repeats on what is
    // left: for 8 corners, 1, 3, 5 and 7 go first, and the remaining 0, 2, 4, 6 take two more
    // triangles, so 6 triangles and 18 indices. StripBlur 2 is a single capsule of 10 triangles:
    // four around centre 0, two for the body and four around centre 13.
    const std::vector<Case> cases{
        {"Strip 2 is one quad", MeshMgr::GetStrip(2), 4, {0, 1, 2, 1, 3, 2}, 6},
        {"Line 4: two separate segments", MeshMgr::GetLine(4), 8, {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6}, 12},
        {"Line 3: no triangle on the last pair", MeshMgr::GetLine(3), 6, {0, 1, 2, 1, 3, 2}, 6},
        {"Strip 3", MeshMgr::GetStrip(3), 6, {0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4}, 12},
        {"StripTriangle 5", MeshMgr::GetStripTriangle(5), 5, {0, 1, 2, 1, 3, 2, 2, 3, 4}, 9},
        {"Fur 5", MeshMgr::GetFur(5), 5, {0, 1, 2, 1, 3, 2, 2, 3, 4}, 9},
        {"RegularPolygon 3", MeshMgr::GetRegularPolygon(3), 3, {0, 2, 1}, 3},
        {"RegularPolygon 5", MeshMgr::GetRegularPolygon(5), 5, {0, 2, 1, 2, 4, 3, 4, 2, 0}, 9},
        {"RegularPolygon 6", MeshMgr::GetRegularPolygon(6), 6, {0, 2, 1, 2, 4, 3, 4, 0, 5, 0, 4, 2}, 12},
        {"RegularPolygon 8", MeshMgr::GetRegularPolygon(8), 8, {0, 2, 1, 2, 4, 3, 4, 6, 5, 6, 0, 7, 0, 4, 2, 4, 0, 6}, 18},
        {"StripBlur 2", MeshMgr::GetStripBlur(2), 14,
         {0, 1, 2, 0, 2, 3, 0, 4, 5, 0, 5, 6, 1, 12, 7, 1, 6, 12, 13, 8, 7, 13, 9, 8, 13, 11, 10, 13, 12, 11}, 30},
        {"StripBlur 5: 10n-6 vertices, 30n-30 indices", MeshMgr::GetStripBlur(5), 44, {}, 120},
        {"LineBlur 5: two capsules", MeshMgr::GetLineBlur(5), 28, {}, 60},
        {"PolygonBlur 6: 6N vertices, 21N-6 indices", MeshMgr::GetPolygonBlur(6), 36, {}, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shape.vertices.size(), c.vertices);
        EXPECT_EQ(c.shape.indices.size(), c.indexCount);
        if (!c.indices.empty()) {
            EXPECT_EQ(c.shape.indices, c.indices);
        }
        // Checked for the count-only cases too, since an index at or past the vertex count would
        // make a draw read outside the vertex buffer.
        for (auto i : c.shape.indices) EXPECT_LT(i, c.shape.vertices.size());
    }
}

TEST(ParticleMeshes, VertexParameters) {
    // x is the pair's position along the line, pair / (n-1), so three pairs lie at 0, 0.5 and 1; y
    // tells the two sides apart.
    const auto line = MeshMgr::GetLine(3);
    EXPECT_EQ(line.vertices[0], glm::vec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(line.vertices[1], glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(line.vertices[2], glm::vec3(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(line.vertices[5], glm::vec3(1.0f, 1.0f, 0.0f));
    // Both ends collapse to the midline, y 0.5, and the vertices between them alternate sides.
    const auto pointed = MeshMgr::GetStripTriangle(4);
    EXPECT_EQ(pointed.vertices[0].y, 0.5f);
    EXPECT_EQ(pointed.vertices[1].y, 1.0f);
    EXPECT_EQ(pointed.vertices[2].y, 0.0f);
    EXPECT_EQ(pointed.vertices[3].y, 0.5f);
    // Unlike the shape above, only the far end is pointed: the root keeps both sides at x = 0.
    const auto fur = MeshMgr::GetFur(4);
    EXPECT_EQ(fur.vertices[0], glm::vec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(fur.vertices[1], glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(fur.vertices[2], glm::vec3(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(fur.vertices[3], glm::vec3(1.0f, 0.5f, 0.0f));
    // Corners run counter-clockwise from the upper left with y up; the tolerance absorbs rounding.
    const auto square = MeshMgr::GetRegularPolygon(4);
    const std::vector<glm::vec2> corners{{-0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(square.vertices[i].x, corners[i].x, 1e-6f) << i;
        EXPECT_NEAR(square.vertices[i].y, corners[i].y, 1e-6f) << i;
    }
    // z carries the point's index along the strip. With n = 3 the 24 vertices are 7 for the start
    // cap, 10 for the middle point (7 to 16) and 7 for the end cap.
    const auto blur = MeshMgr::GetStripBlur(3);
    EXPECT_EQ(blur.vertices[7], glm::vec3(0.0f, -1.0f, 1.0f));   // first middle-row vertex
    EXPECT_EQ(blur.vertices[16], glm::vec3(1.0f, 1.0f, 1.0f));   // last middle-row vertex
    EXPECT_EQ(blur.vertices.back(), glm::vec3(0.0f, 0.0f, 2.0f));  // end-cap centre
    // Each capsule owns 14 vertices and 30 indices, so the second starts at vertex 14 and index
    // 30, with z continuing at 2.
    const auto capsules = MeshMgr::GetLineBlur(4);
    EXPECT_EQ(capsules.vertices[14], glm::vec3(0.0f, 0.0f, 2.0f));  // second capsule's start-cap centre
    EXPECT_EQ(capsules.vertices[27], glm::vec3(0.0f, 0.0f, 3.0f));
    EXPECT_EQ(capsules.indices[30], 14u);
}

TEST(ParticleMeshes, CacheByTypeAndNum) {
    // The cache is shared static state, so it is emptied before and after to keep entries from
    // leaking between tests.
    MeshMgr::CacheMeshDynamics().clear();
    const auto strip = MeshMgr::GetMeshDynamic(MeshDynamicType::Strip, 10);
    ASSERT_TRUE(strip);
    // The second request must return the same mesh object, not an equal copy.
    EXPECT_EQ(MeshMgr::GetMeshDynamic(MeshDynamicType::Strip, 10), strip);
    const auto line = MeshMgr::GetMeshDynamic(MeshDynamicType::Line, 10);
    EXPECT_NE(line, strip);
    // Both meshes have num 10, so their keys differ only by type: 10 and 1010.
    EXPECT_EQ(MeshMgr::CacheMeshDynamics().count(1010), 1u);
    EXPECT_EQ(MeshMgr::CacheMeshDynamics().count(10), 1u);
    EXPECT_EQ(strip->bounds().center, glm::vec3(0.0f));
    EXPECT_EQ(strip->bounds().extents, glm::vec3(0.5f));
    // N corners need N-2 triangles: 3 * (7 - 2) = 15.
    EXPECT_EQ(MeshMgr::GetPolygonIndicesNum(7), 15);
    // Requests that cannot be built give null: here a type value without a mesh, then a polygon
    // with too few corners for a triangle.
    EXPECT_EQ(MeshMgr::GetMeshDynamic(static_cast<MeshDynamicType>(5), 10), nullptr);
    EXPECT_EQ(MeshMgr::GetMeshDynamic(MeshDynamicType::RegularPolygon, 2), nullptr);
    MeshMgr::CacheMeshDynamics().clear();
}

TEST(ParticleRenders, InstanceRanges) {
    struct Case {
        glm::ivec2 range;
        int instances;
    };
    // x is the first instance and y a count, not an end: {10, 20} gives 20. A count of -1 means
    // the rest, 512 - 100 = 412, whereas 0 draws nothing.
    const std::vector<Case> cases{{{0, -1}, 512}, {{100, -1}, 412}, {{0, 0}, 0}, {{10, 20}, 20}};
    ParticleGPU::Basic::ParticleBasic system;
    system.num = 512;
    for (const auto& c : cases) {
        ParticleGPU::RenderDirectProcedural render;
        render.rangeInstance = c.range;
        // The count for -1 depends on the system's num, which is therefore set before the loop.
        render.setup(&system);
        EXPECT_EQ(render.numInstance(), c.instances) << c.range.x << ", " << c.range.y;
    }
}

}  // namespace
}  // namespace ParticleTest
