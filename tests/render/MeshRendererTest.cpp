// Mesh renderers as render contexts draw them: own material instances, property blocks captured at
// culling, submeshes and their materials, enabled state and world bounds.

#include <gtest/gtest.h>

#include "platform/core/PropertyId.h"
#include "tests/render/RenderSceneFixture.h"

namespace Platform {
namespace {

// Draws small scenes through a render context and reads the recorded draws back from the device.
// Each test places renderers with a mesh and materials, changes one of them, and compares what was
// drawn, or how many renderers survived culling. A frame runs in a fixed order: camera set-up,
// culling, queueing the renderer list, then submit, and no draws are recorded before submit.
// SortNone keeps the draws in the order the renderers were placed, which is why tests can address
// them by index.
class MeshRendererTest : public TestSupport::RenderSceneFixture {
protected:
    void drawFrame() {
        context.setupCameraProperties(*camera);
        context.drawRenderers(cullMain(), DrawingSettings("ForwardBase", SortNone), FilteringSettings());
        context.submit();
    }
    std::vector<std::string> drawnMaterials() const {
        std::vector<std::string> out;
        for (const auto& d : device.draws()) out.push_back(d.material);
        return out;
    }
    const int gain = PropertyId::of("_Gain");
};

TEST_F(MeshRendererTest, OwnMaterialIsACopyMadeOnceAndLeavesTheSharedOneAlone) {
    auto paint = material("Paint");
    auto a = place("A", {0.0f, 0.0f, 5.0f}, paint);
    place("B", {1.0f, 0.0f, 5.0f}, paint);
    auto own = a->material();
    ASSERT_NE(own, paint);
    EXPECT_EQ(own->name(), "Paint (Instance)");
    EXPECT_EQ(a->material(), own) << "made on first use only";
    // Once the instance exists it takes the shared material's place on this renderer, so both
    // getters return it. B still points at the original and keeps the default gain of 1.
    EXPECT_EQ(a->sharedMaterial(), own);
    own->setFloat(gain, 6.0f);
    drawFrame();
    EXPECT_EQ(drawnMaterials(), (std::vector<std::string>{"Paint (Instance)", "Paint"}));
    EXPECT_EQ(device.draws()[0].floatValue("_Gain"), 6.0f);
    EXPECT_EQ(device.draws()[1].floatValue("_Gain"), 1.0f);
}

TEST_F(MeshRendererTest, PropertyBlocksOverrideForOneRendererAsTheyWereAtCulling) {
    auto paint = material("Paint");
    auto a = place("A", {0.0f, 0.0f, 5.0f}, paint);
    place("B", {1.0f, 0.0f, 5.0f}, paint);
    MaterialPropertyBlock block;
    block.setFloat(gain, 4.0f);
    a->setPropertyBlock(block);
    ASSERT_TRUE(a->hasPropertyBlock());

    context.setupCameraProperties(*camera);
    context.drawRenderers(cullMain(), DrawingSettings("ForwardBase", SortNone), FilteringSettings());
    // The culling results already hold the block with 4, so neither this change nor the new
    // setPropertyBlock call reaches the queued draw. Material values behave differently: they are
    // read at submit.
    block.setFloat(gain, 9.0f);
    a->setPropertyBlock(block);  // after culling: next frame
    context.submit();
    ASSERT_EQ(device.draws().size(), 2u);
    EXPECT_EQ(device.draws()[0].floatValue("_Gain"), 4.0f);
    EXPECT_EQ(device.draws()[1].floatValue("_Gain"), 1.0f);

    a->setPropertyBlock(MaterialPropertyBlock());
    EXPECT_FALSE(a->hasPropertyBlock()) << "an empty block removes the override";
}

TEST_F(MeshRendererTest, SubmeshIUsesMaterialIAndExtraMaterialsDrawTheLastSubmeshAgain) {
    auto twoParts = std::make_shared<Mesh>("TwoParts");
    twoParts->setVertices(cube->vertices());
    auto indices = cube->indices();
    const int half = static_cast<int>(indices.size() / 2);
    twoParts->setIndices(indices, {{0, half}, {half, half}});
    auto r = place("Car", {0.0f, 0.0f, 5.0f}, nullptr);
    r->setMesh(twoParts);
    // Three materials for two submeshes: Body draws submesh 0, the null entry skips submesh 1, and
    // Coat, past the end, falls back to submesh 1. An index count of half in both draws shows that
    // neither took the whole mesh.
    r->setSharedMaterials({material("Body"), nullptr, material("Coat")});
    drawFrame();
    ASSERT_EQ(drawnMaterials(), (std::vector<std::string>{"Body", "Coat"})) << "a missing material draws nothing";
    EXPECT_EQ(device.draws()[0].indexCount, half);
    EXPECT_EQ(device.draws()[1].indexCount, half);
}

TEST_F(MeshRendererTest, DisabledRenderersAndInactiveObjectsAreNotCulled) {
    auto a = place("A", {0.0f, 0.0f, 5.0f}, material("M"));
    auto b = place("B", {1.0f, 0.0f, 5.0f}, material("M"));
    place("C", {2.0f, 0.0f, 5.0f}, material("M"));
    a->setEnabled(false);
    b->sceneObject()->setActive(false);
    EXPECT_EQ(cullMain().size(), 1u);
    // B stays out because its scene object is inactive, whatever the state of its renderer, so the
    // count rises to 2 and not 3.
    a->setEnabled(true);
    EXPECT_EQ(cullMain().size(), 2u);
}

TEST_F(MeshRendererTest, WorldBoundsFollowPositionAndScale) {
    auto r = place("A", {1.0f, 2.0f, 3.0f}, material("M"));
    r->transform()->setLocalScale({2.0f, 1.0f, 4.0f});
    const Bounds b = r->bounds();
    EXPECT_EQ(b.center, glm::vec3(1.0f, 2.0f, 3.0f));
    // The unit cube reaches 0.5 from its centre on each axis, so scale (2, 1, 4) gives half-sizes
    // 1, 0.5 and 2.
    EXPECT_EQ(b.extents, glm::vec3(1.0f, 0.5f, 2.0f));
}

TEST_F(MeshRendererTest, ImmediateInstancedProceduralDrawsAreCulledByTheirBounds) {
    auto m = material("Particles");
    Graphics::drawMeshInstancedProcedural(cube, 0, m, Bounds({0.0f, 0.0f, 6.0f}, glm::vec3(1.0f)), 64);
    // No scene object stands behind these draws, so the given bounds are what culling goes by. The
    // instance count passes through to the device unchanged.
    Graphics::drawMeshInstancedProcedural(cube, 0, m, Bounds({0.0f, 0.0f, -6.0f}, glm::vec3(1.0f)), 32);
    drawFrame();
    ASSERT_EQ(device.draws().size(), 1u) << "the one behind the camera is culled";
    EXPECT_EQ(device.draws()[0].instanceCount, 64);
}

}  // namespace
}  // namespace Platform
