// Meshes: validation of untrusted content, bounds and normals, their device copies, and the built-in
// primitives.

#include <gtest/gtest.h>

#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/render/Mesh.h"
#include "platform/render/Primitives.h"
#include "LogCapture.h"

namespace Platform {
namespace {

// Builds a small valid triangle that the tests then break, measure or upload. Validation cases
// edit one thing in it and compare the exact text of the reported fault. Device tests call
// ensureOnDevice, which hands back buffer handles and a layout and appends upload commands to a
// stream; the recording device sees those commands when the stream is submitted. The last group
// builds the primitives and checks their bounds, attribute counts and winding. Positions, UVs and
// indices must stay in step, because stride, byte counts and tangents below are worked out from
// them.
std::shared_ptr<Mesh> triangle() {
    auto mesh = std::make_shared<Mesh>("tri");
    // Clockwise as seen from -Z, the front side.
    mesh->setVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh->setUV({{0, 0}, {0, 1}, {1, 0}});
    mesh->setIndices({0, 1, 2});
    return mesh;
}

struct MeshFault {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*edit)(Mesh&);
    const char* reason;
};
void PrintTo(const MeshFault& c, std::ostream* os) { *os << c.name; }


class MeshValidation : public ::testing::TestWithParam<MeshFault> {};

TEST_P(MeshValidation, NamesTheFirstFault) {
    auto mesh = triangle();
    GetParam().edit(*mesh);
    std::string reason;
    EXPECT_FALSE(mesh->validate(reason));
    EXPECT_EQ(reason, GetParam().reason);
}

// With 3 vertices the valid indices are 0 to 2. The submesh range starts at 1 and takes 3,
// reaching 4 of 3 indices. In the base vertex case 1 is added to each index, so 2 becomes 3 and
// falls outside, while the message names the index as stored. The texts are compared whole, so
// rewording a message means changing its row.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshValidation,
    ::testing::Values(
        MeshFault{"IndexOutOfRange", [](Mesh& m) { m.setIndices({0, 1, 3}); }, "submesh 0 index 3 is outside the 3 vertices"},
        MeshFault{"AttributeLength", [](Mesh& m) { m.setNormals({{0, 0, 1}}); },
                  "vertex attribute arrays differ in length from the 3 positions"},
        MeshFault{"SubMeshRange", [](Mesh& m) { m.setIndices({0, 1, 2}, {{1, 3, MeshTopology::Triangles, 0}}); },
                  "submesh 0 range is outside the 3 indices"},
        MeshFault{"PartialTriangle", [](Mesh& m) { m.setIndices({0, 1}); }, "submesh 0 has 2 indices for Triangles"},
        MeshFault{"BaseVertex", [](Mesh& m) { m.setIndices({0, 1, 2}, {{0, 3, MeshTopology::Triangles, 1}}); },
                  "submesh 0 index 2 is outside the 3 vertices"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshGeometry, BoundsAndFrontFacingNormals) {
    auto mesh = triangle();
    EXPECT_EQ(mesh->bounds().center, glm::vec3(0.5f, 0.5f, 0));
    EXPECT_EQ(mesh->bounds().extents, glm::vec3(0.5f, 0.5f, 0));
    mesh->recalculateNormals();
    ASSERT_EQ(mesh->normals().size(), 3u);
    // The edges from the first vertex are (0, 1, 0) and (1, 0, 0); their cross product is (0, 0,
    // -1).
    EXPECT_EQ(mesh->normals()[0], glm::vec3(0, 0, -1)) << "clockwise faces point out of the front";
    mesh->recalculateTangents();
    ASSERT_EQ(mesh->tangents().size(), 3u);
    EXPECT_EQ(glm::vec3(mesh->tangents()[0]), glm::vec3(1, 0, 0)) << "along +u";
}

TEST(MeshDevice, InterleavesPresentAttributesAndUploadsOnChange) {
    Gfx::RecordingDevice device;
    auto mesh = triangle();
    std::vector<Gfx::GfxCommand> stream;
    const auto copy = mesh->ensureOnDevice(device, stream);
    ASSERT_TRUE(copy.vertexBuffer.valid());
    ASSERT_EQ(copy.layout.attributes.size(), 2u);
    EXPECT_EQ(copy.layout.attributes[1].semantic, Gfx::VertexSemantic::TexCoord0);
    // Three position floats and two UV floats make 5 · 4 = 20 bytes, and three vertices make the
    // 60 bytes uploaded below.
    EXPECT_EQ(copy.layout.stride, 20);
    device.submit(stream);
    EXPECT_EQ(device.commands()[0].detail, "60 bytes");
    stream.clear();
    mesh->ensureOnDevice(device, stream);
    EXPECT_TRUE(stream.empty()) << "unchanged meshes are not sent again";
    // A colour adds four floats, 16 bytes, so the stride grows from 20 to 36. The buffer handle
    // stays the same and the new contents arrive as an update.
    mesh->setColors(std::vector<Color>(3, Color::red));
    const auto changed = mesh->ensureOnDevice(device, stream);
    EXPECT_EQ(changed.vertexBuffer, copy.vertexBuffer);
    EXPECT_EQ(changed.layout.stride, 36);
    ASSERT_EQ(stream.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<Gfx::cmd::UpdateBuffer>(stream[0]));
}

TEST(MeshDevice, BrokenMeshIsReportedOnceAndNotSent) {
    TestSupport::LogCapture log;
    Gfx::RecordingDevice device;
    auto mesh = triangle();
    mesh->setIndices({0, 1, 7});
    std::vector<Gfx::GfxCommand> stream;
    EXPECT_FALSE(mesh->ensureOnDevice(device, stream).vertexBuffer.valid());
    // The second call fails like the first but must not log again, or a broken mesh would fill the
    // log frame after frame.
    EXPECT_FALSE(mesh->ensureOnDevice(device, stream).vertexBuffer.valid());
    EXPECT_TRUE(stream.empty());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors()[0], "Mesh 'tri' cannot be drawn: submesh 0 index 7 is outside the 3 vertices");
}

TEST(MeshDevice, DestroyedMeshFreesItsBuffersAtTheEndOfTheFrame) {
    Gfx::RecordingDevice device;
    std::vector<Gfx::GfxCommand> stream{Gfx::cmd::BeginFrame{1}};
    triangle()->ensureOnDevice(device, stream);  // the mesh goes away at once
    // The upload commands still name the buffers of the mesh that is already gone, so its two
    // buffers, vertex and index, have to live until the frame ends. Freeing them at destruction
    // would leave this stream pointing at dead handles.
    device.submit(stream);
    EXPECT_EQ(device.aliveBuffers(), 2u);
    std::vector<Gfx::GfxCommand> end{Gfx::cmd::EndFrame{}};
    device.submit(end);
    EXPECT_EQ(device.aliveBuffers(), 0u);
}

struct PrimitiveCase {
    const char* name;
    std::shared_ptr<Mesh> (*make)();
    glm::vec3 extents;
};
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

class PrimitiveMeshes : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveMeshes, AreValidCentredAndWindFrontFacesOutwards) {
    auto mesh = GetParam().make();
    std::string reason;
    ASSERT_TRUE(mesh->validate(reason)) << reason;
    EXPECT_NEAR(glm::length(mesh->bounds().center), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(mesh->bounds().extents, GetParam().extents), 0.0f, 1e-5f);
    ASSERT_EQ(mesh->normals().size(), mesh->vertices().size());
    ASSERT_EQ(mesh->uv().size(), mesh->vertices().size());
    ASSERT_EQ(mesh->tangents().size(), mesh->vertices().size());
    const auto& v = mesh->vertices();
    const auto& n = mesh->normals();
    const auto& idx = mesh->indices();
    ASSERT_FALSE(idx.empty());
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        // The cross product of two edges points to the side the winding faces. It must agree with
        // the sum of the three corner normals; the sum allows for smooth normals that differ
        // between corners. One swapped index pair turns the sign negative.
        const glm::vec3 face = glm::cross(v[idx[t + 1]] - v[idx[t]], v[idx[t + 2]] - v[idx[t]]);
        const glm::vec3 normal = n[idx[t]] + n[idx[t + 1]] + n[idx[t + 2]];
        ASSERT_GT(glm::dot(face, normal), 0.0f) << "triangle " << t / 3 << " is wound against its normals";
    }
}

// sphere(4, 2) is the coarse case, where a mistake at the poles or the seam shows most. The quad
// lies in the XY plane, hence the zero extent in z.
INSTANTIATE_TEST_SUITE_P(Cases, PrimitiveMeshes,
                         ::testing::Values(PrimitiveCase{"Sphere", [] { return Primitives::sphere(); }, glm::vec3(0.5f)},
                                           PrimitiveCase{"Octahedron", [] { return Primitives::sphere(4, 2); }, glm::vec3(0.5f)},
                                           PrimitiveCase{"Cube", [] { return Primitives::cube(); }, glm::vec3(0.5f)},
                                           PrimitiveCase{"Quad", [] { return Primitives::quad(); }, glm::vec3(0.5f, 0.5f, 0.0f)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Platform
