// The render context on the recording device: which renderers a list takes (queue range, layers,
// rendering layers, pass tags), in which order (opaque front to back with state grouping, transparent
// back to front), override materials, globals and camera values as each camera's draws saw them, and
// temporary targets misused through command buffers.

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/PropertyId.h"
#include "platform/render/RenderTexture.h"
#include "LogCapture.h"
#include "tests/render/RenderSceneFixture.h"

namespace Platform {
namespace {

using Names = std::vector<std::string>;

// Runs scenes through a render context against a recording device and checks the draws that come
// out. Tests place objects, queue work on the context and submit it; the device then lists each
// draw with its object, material, pass, target and the values it saw. Derived fixtures add scenes
// for filtering, sorting and override materials in their own SetUp. Tests that involve temporaries
// or profiling samples wrap the work in beginFrame and endFrame, since leftovers are dealt with at
// the end of the frame.
class RenderContextTest : public TestSupport::RenderSceneFixture {
protected:
    // Does one camera's whole frame: the camera values are queued first so that the draws after
    // them see them, and submit then sends both to the device.
    void drawAll(const DrawingSettings& drawing, const FilteringSettings& filtering = FilteringSettings()) {
        context.setupCameraProperties(*camera);
        context.drawRenderers(cullMain(), drawing, filtering);
        context.submit();
    }
    // With sorting off, the draws come in culling order, so a test about filtering does not depend
    // on the sorting rules.
    static DrawingSettings unsorted() { return DrawingSettings("ForwardBase", SortNone); }
};

// --- filtering ---------------------------------------------------------------------------------------

struct FilterCase {
    const char* name;
    FilteringSettings filtering;
    Names drawn;
};
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

// The parameter interface is mixed into an existing fixture, so plain TEST_F tests can use the
// same scene. Those must not call GetParam(), as they have no parameter.
class RendererListFiltering : public RenderContextTest, public ::testing::WithParamInterface<FilterCase> {
protected:
    // Five renderers along +Z, each with its own queue, layer and rendering-layer mask.
    void SetUp() override {
        // The base fixture is set up before anything is placed in its scene.
        RenderContextTest::SetUp();
        struct Spec {
            const char* name;
            int queue, layer;
            std::uint32_t renderingLayers;
        };
        // The queues rise from row to row. Layers are numbers from 0 to 31, while rendering layers
        // are bit masks: LastOpaque has 1 | 4 = 5 and so belongs to two of them. The expected
        // lists in the cases below follow from this table.
        const Spec specs[] = {{"Background", RenderQueue::Background, 0, 1u},
                              {"Geometry", RenderQueue::Geometry, 0, 2u},
                              {"LastOpaque", RenderQueue::GeometryLast, 3, 1u | 4u},
                              {"Glass", RenderQueue::Transparent, 3, 4u},
                              {"Overlay", RenderQueue::Overlay, 31, 8u}};
        float z = 4.0f;
        for (const auto& s : specs) {
            auto r = place(s.name, {0.0f, 0.0f, z}, material(std::string(s.name) + "Mat", s.queue));
            r->sceneObject()->setLayer(s.layer);
            r->setRenderingLayerMask(s.renderingLayers);
            z += 2.0f;
        }
    }
};

TEST_P(RendererListFiltering, DrawsOnlyTheSelectedRenderersInCullingOrder) {
    // The expected names are in placement order, so a case fails on a wrong order as well as on a
    // wrong selection.
    drawAll(unsorted(), GetParam().filtering);
    EXPECT_EQ(drawnObjects(), GetParam().drawn);
    EXPECT_TRUE(device.diagnostics().empty());
}

// A renderer has to pass the queue range, the layer mask and the rendering-layer mask together.
// For AllThreeTogether the opaque range leaves the first three, layer 3 leaves LastOpaque, and its
// mask 5 shares bit 4 with the filter. One shared bit is enough, but a mask of 0 shares none and
// selects nothing. The shifts use 1u because layer 31 needs the top bit of an unsigned value.
INSTANTIATE_TEST_SUITE_P(
    Cases, RendererListFiltering,
    ::testing::Values(
        FilterCase{"Everything", FilteringSettings(), {"Background", "Geometry", "LastOpaque", "Glass", "Overlay"}},
        FilterCase{"OpaqueRangeEndsAtTheLastOpaqueQueue", FilteringSettings(RenderQueueRange::opaque()),
                   {"Background", "Geometry", "LastOpaque"}},
        FilterCase{"TransparentRangeStartsAfterIt", FilteringSettings(RenderQueueRange::transparent()),
                   {"Glass", "Overlay"}},
        FilterCase{"RangeBoundsAreInclusive", FilteringSettings(RenderQueueRange{2000, 3000}),
                   {"Geometry", "LastOpaque", "Glass"}},
        FilterCase{"EmptyRange", FilteringSettings(RenderQueueRange{2001, 2449}), {}},
        FilterCase{"LayerMask", FilteringSettings(RenderQueueRange::all(), 1u << 3), {"LastOpaque", "Glass"}},
        FilterCase{"LayerThirtyOne", FilteringSettings(RenderQueueRange::all(), 1u << 31), {"Overlay"}},
        FilterCase{"RenderingLayerMaskSharesABit", FilteringSettings(RenderQueueRange::all(), ~0u, 4u),
                   {"LastOpaque", "Glass"}},
        FilterCase{"AllThreeTogether", FilteringSettings(RenderQueueRange::opaque(), 1u << 3, 4u), {"LastOpaque"}},
        FilterCase{"NoRenderingLayer", FilteringSettings(RenderQueueRange::all(), ~0u, 0u), {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererListFiltering, CullingMaskAndFrustumComeBeforeTheList) {
    // Clearing bit 3 takes out LastOpaque and Glass, both on layer 3, although the default filter
    // would accept them.
    camera->setCullingMask(~(1u << 3));
    // Behind the camera: outside the frustum whatever the filter.
    place("Behind", {0.0f, 0.0f, -5.0f}, material("BehindMat"));
    drawAll(unsorted());
    EXPECT_EQ(drawnObjects(), (Names{"Background", "Geometry", "Overlay"}));
}

TEST_F(RenderContextTest, EachMatchingPassTagIsOneDrawAndUntaggedPassesGetTheDefaultTag) {
    place("Cube", {0.0f, 0.0f, 5.0f}, material("CubeMat"));
    DrawingSettings drawing = unsorted();
    // ForwardBase matches the pass named Forward, and defaultLightMode matches Other, which has no
    // tag. ShadowCaster matches no pass of the test shader and adds no draw, so one cube gives two
    // draws and not three.
    drawing.shaderPassNames = {"ForwardBase", defaultLightMode, "ShadowCaster"};
    drawAll(drawing);
    ASSERT_EQ(device.draws().size(), 2u);
    EXPECT_EQ(device.draws()[0].pass, "Forward");
    EXPECT_EQ(device.draws()[1].pass, "Other");
}

TEST_F(RenderContextTest, ImmediateDrawsJoinTheListsOfTheirCameraOnly) {
    auto other = scene.createObject("Other Camera")->addComponent<Camera>();
    place("Cube", {0.0f, 0.0f, 5.0f}, material("CubeMat"));
    // Without a layer or a camera this draw is on a layer the filter accepts and goes to each
    // camera that culls.
    Graphics::drawMesh(cube, glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 6.0f)), material("ForEveryone"));
    Graphics::drawMesh(cube, glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 7.0f)), material("ForOther"), 0, other);
    // This one is open to the main camera too, but the filter below clears bit 2, so it drops out
    // by layer and not by camera.
    Graphics::drawMesh(cube, glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 8.0f)), material("OnLayerTwo"), 2);
    drawAll(unsorted(), FilteringSettings(RenderQueueRange::all(), ~(1u << 2)));
    Names materials;
    for (const auto& d : device.draws()) materials.push_back(d.material);
    EXPECT_EQ(materials, (Names{"CubeMat", "ForEveryone"}));
}

// --- sorting -----------------------------------------------------------------------------------------

struct SortCase {
    const char* name;
    std::uint32_t sorting;
    Names drawn;
};
void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class RendererListSorting : public RenderContextTest, public ::testing::WithParamInterface<SortCase> {
protected:
    // Created out of depth order; "Near" and "Far" share a queue, "Queued" has a lower queue but stands
    // farthest away.
    void SetUp() override {
        RenderContextTest::SetUp();
        auto shared = material("Shared", RenderQueue::Transparent);
        place("Middle", {0.0f, 0.0f, 12.0f}, shared);
        place("Far", {0.0f, 0.0f, 40.0f}, shared);
        // The depths are 12, 40 and 3 in order of creation, so neither sorting direction matches
        // the order without sorting.
        place("Near", {0.0f, 0.0f, 3.0f}, shared);
        place("Queued", {0.0f, 0.0f, 80.0f}, material("Early", RenderQueue::Transparent - 1));
    }
};

TEST_P(RendererListSorting, OrdersByQueueThenDistance) {
    drawAll(DrawingSettings("ForwardBase", GetParam().sorting));
    EXPECT_EQ(drawnObjects(), GetParam().drawn);
}

// With the queue in the sort key, Queued comes first even front to back, where its distance of 80
// would put it last. FrontToBackWithoutQueue shows that: the queue no longer counts and Queued
// moves to the end. Back to front, the two lists look alike because Queued has both the lowest
// queue and the greatest distance.
INSTANTIATE_TEST_SUITE_P(
    Cases, RendererListSorting,
    ::testing::Values(SortCase{"None", SortNone, {"Middle", "Far", "Near", "Queued"}},
                      SortCase{"CommonOpaqueFrontToBack", SortCommonOpaque, {"Queued", "Near", "Middle", "Far"}},
                      SortCase{"CommonTransparentBackToFront", SortCommonTransparent, {"Queued", "Far", "Middle", "Near"}},
                      SortCase{"DistanceWithoutQueue", SortBackToFront, {"Queued", "Far", "Middle", "Near"}},
                      SortCase{"FrontToBackWithoutQueue", SortQuantizedFrontToBack, {"Near", "Middle", "Far", "Queued"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderContextTest, OpaqueSortingGroupsEqualStateWithinADistanceBucketOnly) {
    auto a = material("A");
    auto b = material("B");
    // 5.00-5.10 share a bucket; 20 is far beyond it.
    place("A1", {0.0f, 0.0f, 5.00f}, a);
    // B1 stands between the two A objects. Exact distances would give A1, B1, A2 and switch
    // materials twice; the shared bucket lets both A draws come together.
    place("B1", {0.0f, 0.0f, 5.05f}, b);
    place("A2", {0.0f, 0.0f, 5.10f}, a);
    place("B-Far", {0.0f, 0.0f, 20.0f}, b);
    place("A-Far", {0.0f, 0.0f, 21.0f}, a);
    drawAll(DrawingSettings("ForwardBase", SortCommonOpaque));
    EXPECT_EQ(drawnObjects(), (Names{"A1", "A2", "B1", "B-Far", "A-Far"}))
        << "near: grouped by material; far: 20 and 21 fall in different buckets, so distance decides";
}

TEST_F(RenderContextTest, TransparentSortingIgnoresStateAndKeepsExactDistances) {
    auto a = material("A", RenderQueue::Transparent);
    auto b = material("B", RenderQueue::Transparent);
    place("A1", {0.0f, 0.0f, 5.00f}, a);
    place("B1", {0.0f, 0.0f, 5.05f}, b);
    place("A2", {0.0f, 0.0f, 5.10f}, a);
    drawAll(DrawingSettings("ForwardBase", SortCommonTransparent));
    // Blending depends on the exact order, so 5.10, 5.05, 5.00 is kept although it switches from A
    // to B and back. Grouping by material here would draw A1 before B1, which lies behind it.
    EXPECT_EQ(drawnObjects(), (Names{"A2", "B1", "A1"}));
}

TEST_F(RenderContextTest, DistancesFollowTheCameraNotTheWorldAxis) {
    camera->transform()->setPosition({0.0f, 0.0f, 30.0f});
    // Half a turn about Y makes the camera at z = 30 look towards -Z. The object at z = 25 is then
    // 5 away and the one at z = 2 is 28 away, so sorting by world z would give the opposite order.
    camera->transform()->setRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
    place("NearWorldOrigin", {0.0f, 0.0f, 2.0f}, material("M1"));
    place("NearCamera", {0.0f, 0.0f, 25.0f}, material("M2"));
    drawAll(DrawingSettings("ForwardBase", SortCommonOpaque));
    EXPECT_EQ(drawnObjects(), (Names{"NearCamera", "NearWorldOrigin"}));
}

// --- override material -------------------------------------------------------------------------------

class OverrideMaterialTest : public RenderContextTest {
protected:
    void SetUp() override {
        RenderContextTest::SetUp();
        // The extra text starts with a comma because it continues the shader's list of passes.
        // After Forward and Other the added pass Third has index 2.
        overrideShader = TestSupport::testShader("Test/Override", "Geometry",
                                                 R"(, { "name": "Third", "vertex": "v", "fragment": "f" })");
        overrideMaterial = std::make_shared<Material>(overrideShader, "Replacement");
        // Green here against red on the own material below, so the recorded colour tells which of
        // the two supplied the values.
        overrideMaterial->setColor(PropertyId::of("_Color"), Color(0.0f, 1.0f, 0.0f, 1.0f));
        auto own = material("Own");
        own->setColor(PropertyId::of("_Color"), Color(1.0f, 0.0f, 0.0f, 1.0f));
        place("Opaque", {0.0f, 0.0f, 5.0f}, own);
        place("Glass", {0.0f, 0.0f, 6.0f}, material("OwnGlass", RenderQueue::Transparent));
        // No ForwardBase pass: not selected, so not drawn even with the override.
        place("Untagged", {0.0f, 0.0f, 7.0f}, std::make_shared<Material>(untaggedShader(), "NoForwardMat"));
    }
    // A shader whose only pass carries no ForwardBase tag.
    static std::shared_ptr<Shader> untaggedShader() {
        std::string error;
        // The names v and f in the pass refer to the @@ sections of the same text. The pass has no
        // tags, so it answers to defaultLightMode and not to ForwardBase.
        auto s = Shader::parse(R"({ "name": "Test/NoForward", "passes": [ { "name": "P", "vertex": "v", "fragment": "f" } ] }
@@ v
in vec3 a_position;
void main() { gl_Position = vec4(a_position, 1.0); }
@@ f
precision highp float;
out vec4 c;
void main() { c = vec4(1.0); }
)",
                               "NoForward.shader", error);
        // A parse failure yields null, and the message filled in by the parser explains it in the
        // test output.
        EXPECT_TRUE(s) << error;
        return s;
    }

    std::shared_ptr<Shader> overrideShader;
    std::shared_ptr<Material> overrideMaterial;
};

TEST_F(OverrideMaterialTest, SelectionUsesTheRenderersMaterialAndDrawingUsesTheOverride) {
    DrawingSettings drawing = unsorted();
    drawing.overrideMaterial = overrideMaterial;
    // Picks the pass by index in the override's shader, so the pass that matched by tag on the own
    // material does not decide what is drawn.
    drawing.overrideMaterialPassIndex = 2;
    // Glass fails the opaque range and Untagged fails the pass tag, both judged before the
    // override comes into play, which leaves Opaque.
    drawAll(drawing, FilteringSettings(RenderQueueRange::opaque()));
    ASSERT_EQ(drawnObjects(), (Names{"Opaque"})) << "the queue range and the pass tag are judged on the own material";
    const auto& d = device.draws()[0];
    EXPECT_EQ(d.material, "Replacement");
    EXPECT_EQ(d.shader, "Test/Override");
    EXPECT_EQ(d.pass, "Third");
    EXPECT_EQ(d.vectorValue("_Color"), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f)) << "the override's values, not the renderer's";
}

TEST_F(OverrideMaterialTest, WithoutOverrideEachRendererUsesItsOwn) {
    drawAll(unsorted());
    // Untagged is missing here as well, which shows that the pass tag shuts it out and not the
    // override.
    ASSERT_EQ(drawnObjects(), (Names{"Opaque", "Glass"}));
    EXPECT_EQ(device.draws()[0].material, "Own");
    EXPECT_EQ(device.draws()[0].vectorValue("_Color"), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(device.draws()[1].material, "OwnGlass");
}

TEST_F(OverrideMaterialTest, AnOverridePassThatDoesNotExistDrawsNothing) {
    DrawingSettings drawing = unsorted();
    drawing.overrideMaterial = overrideMaterial;
    // The override shader has passes 0 to 2. An index beyond them skips the draws instead of
    // falling back to another pass or to the own material.
    drawing.overrideMaterialPassIndex = 7;
    drawAll(drawing);
    EXPECT_TRUE(device.draws().empty());
}

// --- globals and cameras -----------------------------------------------------------------------------

TEST_F(RenderContextTest, EachCamerasDrawsSeeTheGlobalsAndCameraValuesRecordedBeforeThem) {
    place("Cube", {0.0f, 0.0f, 6.0f}, material("CubeMat"));
    auto second = scene.createObject("Second Camera")->addComponent<Camera>();
    second->transform()->setPosition({1.0f, 2.0f, -3.0f});
    const int lightColor = PropertyId::of("_LightColor0");
    const int gain = PropertyId::of("_Gain");
    const glm::vec4 colors[] = {{1.0f, 0.5f, 0.25f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
    Camera* cameras[] = {camera, second};

    for (int i = 0; i < 2; ++i) {
        // The order within the loop matters: camera values and globals are queued ahead of the
        // draws that should see them. Both rounds go into one context before a single submit, so
        // the first camera's draws must not pick up the second one's values.
        context.setupCameraProperties(*cameras[i]);
        CommandBuffer cmd("Camera setup");
        cmd.setGlobalVector(lightColor, colors[i]);
        cmd.setGlobalFloat(gain, 8.0f);  // a declared property: the declared default wins over globals
        // Enabled in the second round alone. The first cube's draw was queued earlier and must
        // come out without the keyword.
        if (i == 1) cmd.enableShaderKeyword("MIX");
        context.executeCommandBuffer(cmd);
        CullingParameters p;
        ASSERT_TRUE(cameras[i]->tryGetCullingParameters(p));
        context.drawRenderers(context.cull(p), unsorted(), FilteringSettings());
    }
    context.submit();

    ASSERT_EQ(device.draws().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const auto& d = device.draws()[i];
        SCOPED_TRACE(cameras[i]->sceneObject()->name());
        EXPECT_EQ(d.vectorValue("_LightColor0"), colors[i]);
        // The shader declares _Gain with default 1, so the global 8 does not reach it.
        // _LightColor0 above is not among the material's values and does come from the globals.
        EXPECT_EQ(d.floatValue("_Gain"), 1.0f);
        EXPECT_EQ(d.matrixValue("_MatrixVP"), cameras[i]->projectionMatrix() * cameras[i]->worldToCameraMatrix());
        EXPECT_EQ(d.hasKeyword("MIX"), i == 1);
    }
    EXPECT_EQ(ShaderGlobals::global().values().find(lightColor) != nullptr, true)
        << "globals set by command buffers stay for later frames";
}

TEST_F(RenderContextTest, ACameraWithATargetTextureDrawsIntoItWithTheDeviceProjection) {
    // Set before any work is submitted, because the projection is adapted to the device's
    // capabilities when the camera values are worked out.
    device.mutableCaps().renderTextureTopDown = true;
    place("Cube", {0.0f, 0.0f, 5.0f}, material("CubeMat"));
    auto target = std::make_shared<RenderTexture>(100, 100, 24, Gfx::Format::RGBA8, "CameraTarget");
    ASSERT_TRUE(target->create());
    auto offscreen = scene.createObject("Offscreen Camera")->addComponent<Camera>();
    offscreen->setTargetTexture(target);
    // The screen camera goes first, so draw 0 belongs to the screen and draw 1 to the texture.
    for (Camera* c : {camera, offscreen}) {
        context.setupCameraProperties(*c);
        CullingParameters p;
        ASSERT_TRUE(c->tryGetCullingParameters(p));
        context.drawRenderers(context.cull(p), unsorted(), FilteringSettings());
    }
    context.submit();
    ASSERT_EQ(device.draws().size(), 2u);
    EXPECT_EQ(device.draws()[0].target, Gfx::RecordingDevice::screenName);
    EXPECT_EQ(device.draws()[1].target, "CameraTarget");
    // Neither camera has been moved by this test, so one view matrix serves for both expected
    // products. The projections differ, by aspect and by the flip for the texture.
    const glm::mat4 view = camera->worldToCameraMatrix();
    EXPECT_EQ(device.draws()[0].matrixValue("_MatrixVP"), camera->projectionMatrix() * view);
    EXPECT_EQ(device.draws()[1].matrixValue("_MatrixVP"),
              Camera::deviceProjectionMatrix(offscreen->projectionMatrix(), true, device.caps()) * view)
        << "flipped for a top-down device";
    // Element [0][0] is the horizontal scale, which depends on the aspect ratio. The 100 by 100
    // target gives aspect 1, so a difference shows that the camera follows its target and not the
    // screen.
    EXPECT_NE(offscreen->projectionMatrix()[0][0], camera->projectionMatrix()[0][0]) << "the target's square aspect";
}

TEST_F(RenderContextTest, WorkIsTranslatedAtSubmitSoMaterialsAreReadThen) {
    auto m = material("Late");
    place("Cube", {0.0f, 0.0f, 5.0f}, m);
    context.setupCameraProperties(*camera);
    context.drawRenderers(cullMain(), unsorted(), FilteringSettings());
    // The draw is already queued at this point, yet it comes out with 3. Property blocks are the
    // opposite case: they are captured at culling. Code that changes a shared material between two
    // queued lists therefore affects both.
    m->setFloat(PropertyId::of("_Gain"), 3.0f);
    EXPECT_TRUE(device.draws().empty());
    // The two entries are the camera set-up and the renderer list; submit empties the queue.
    EXPECT_EQ(context.pendingCount(), 2u);
    context.submit();
    ASSERT_EQ(device.draws().size(), 1u);
    EXPECT_EQ(device.draws()[0].floatValue("_Gain"), 3.0f);
    EXPECT_EQ(context.pendingCount(), 0u);
}

TEST_F(RenderContextTest, ProfilingSamplesGroupTheDraws) {
    place("Cube", {0.0f, 0.0f, 5.0f}, material("CubeMat"));
    context.setupCameraProperties(*camera);
    CommandBuffer begin("begin"), end("end");
    begin.beginSample("Opaques");
    end.endSample("Opaques");
    // Samples reach the context through command buffers, and their place in the queue decides
    // which draws they enclose. The same list is queued twice, inside and after the sample, so one
    // of the two draws belongs to Opaques.
    context.executeCommandBuffer(begin);
    context.drawRenderers(cullMain(), unsorted(), FilteringSettings());
    context.executeCommandBuffer(end);
    context.drawRenderers(cullMain(), unsorted(), FilteringSettings());
    context.submit();
    EXPECT_EQ(device.drawsIn("Opaques").size(), 1u);
    EXPECT_EQ(device.draws().size(), 2u);
}

TEST_F(RenderContextTest, SamplesLeftOpenAreClosedAtTheEndOfTheFrameAndStrayEndsIgnored) {
    TestSupport::LogCapture log;
    place("Cube", {0.0f, 0.0f, 5.0f}, material("CubeMat"));
    context.beginFrame(1);
    context.setupCameraProperties(*camera);
    CommandBuffer cmd("Unbalanced");
    // Nothing is open yet, so this end is dropped with a warning. Passing it on would pop a group
    // that was never pushed.
    cmd.endSample("Stray");
    cmd.beginSample("Outer");
    cmd.beginSample("Inner");
    context.executeCommandBuffer(cmd);
    // Closes the two open samples from the inside out, Inner and then Outer, the order in which
    // the warnings are expected.
    context.endFrame();
    context.beginFrame(2);
    context.setupCameraProperties(*camera);
    context.drawRenderers(cullMain(), unsorted(), FilteringSettings());
    context.endFrame();

    const auto names = device.commandNames();
    // Outer and Inner account for two pushes, and the closing at the end of the frame for two
    // pops. A third pop would mean that the stray end had reached the device.
    EXPECT_EQ(std::count(names.begin(), names.end(), "PushGroup"), 2);
    EXPECT_EQ(std::count(names.begin(), names.end(), "PopGroup"), 2);
    ASSERT_EQ(device.draws().size(), 1u);
    EXPECT_EQ(device.draws()[0].group, "") << "the next frame's draws are in no sample";
    EXPECT_EQ(log.warnings(), (std::vector<std::string>{"endSample('Stray'): no profiling sample is open",
                                                        "profiling sample 'Inner' was not ended by the end of the frame",
                                                        "profiling sample 'Outer' was not ended by the end of the frame"}));
}

// --- temporary targets through command buffers --------------------------------------------------------

struct TemporaryCase {
    const char* name;
    // Records the misuse of `id`, requested already by the same buffer.
    void (*record)(CommandBuffer& cmd, int id);
    // The kind of report the device should give, exactly one per row.
    Gfx::DiagnosticKind kind;
    // The call the report names (with the target); the rest of its text is for people and not checked.
    const char* call;
};
void PrintTo(const TemporaryCase& c, std::ostream* os) { *os << c.name; }

class TemporaryTargetMisuse : public RenderContextTest, public ::testing::WithParamInterface<TemporaryCase> {};

TEST_P(TemporaryTargetMisuse, IsReportedByTheDeviceWithTheCallAndTheName) {
    const int id = PropertyId::of("_MisusedTemp");
    context.beginFrame(1);
    context.setupCameraProperties(*camera);
    CommandBuffer cmd("Temporaries");
    // Requested ahead of the row's commands and in the same buffer, so each row starts from a live
    // temporary and adds just its own mistake.
    cmd.getTemporaryRT(id, 64, 32, 0);
    GetParam().record(cmd, id);
    context.executeCommandBuffer(cmd);
    // Ends the frame instead of calling submit, because a temporary that was not released can be
    // told from one still in use only now.
    context.endFrame();
    // Gathers the texts so that a wrong number of reports shows all of them in the failure output.
    std::string all;
    for (const auto& d : device.diagnostics()) all += d.message + "\n";
    ASSERT_EQ(device.diagnostics().size(), 1u) << all;
    EXPECT_EQ(device.diagnostics()[0].kind, GetParam().kind);
    EXPECT_THAT(device.diagnostics()[0].message,
                ::testing::AllOf(::testing::HasSubstr(std::string(GetParam().call) + "()"), ::testing::HasSubstr("'_MisusedTemp'")));
    EXPECT_EQ(device.aliveTextures(), 0u) << "the target is gone after the frame in every case";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemporaryTargetMisuse,
    ::testing::Values(
        TemporaryCase{"RenderIntoAfterRelease",
                      [](CommandBuffer& cmd, int id) {
                          cmd.releaseTemporaryRT(id);
                          // The clear that follows goes to the same rejected target, yet the row
                          // still expects a single report, made for setRenderTarget.
                          cmd.setRenderTarget(RenderTargetIdentifier(id));
                          cmd.clearRenderTarget(true, true, Color::black);
                      },
                      Gfx::DiagnosticKind::UseAfterRelease,
                      "setRenderTarget"},
        TemporaryCase{"CopyFromAfterRelease",
                      [](CommandBuffer& cmd, int id) {
                          const int other = PropertyId::of("_OtherTemp");
                          // The second target is requested and released properly, so that the copy
                          // from the released one is the sole fault in the row.
                          cmd.getTemporaryRT(other, 64, 32, 0);
                          cmd.releaseTemporaryRT(id);
                          cmd.copyTexture(RenderTargetIdentifier(id), RenderTargetIdentifier(other));
                          cmd.releaseTemporaryRT(other);
                      },
                      Gfx::DiagnosticKind::UseAfterRelease,
                      "copyTexture"},
        TemporaryCase{"SampledAfterRelease",
                      [](CommandBuffer& cmd, int id) {
                          cmd.releaseTemporaryRT(id);
                          // Binding the released target does not raise the report by itself. The
                          // draw samples _MainTex, and the report names that call, so the row
                          // needs both commands.
                          cmd.setGlobalTexture(PropertyId::of("_MainTex"), RenderTargetIdentifier(id));
                          cmd.drawMesh(TestSupport::cubeMesh(), glm::mat4(1.0f),
                                       std::make_shared<Material>(TestSupport::testShader("Test/Sampler"), "Sampler"), 0, 0);
                      },
                      Gfx::DiagnosticKind::UseAfterRelease,
                      "drawMesh"},
        TemporaryCase{"ReleasedTwice",
                      [](CommandBuffer& cmd, int id) {
                          cmd.releaseTemporaryRT(id);
                          // The first release is the correct one; the repeated one is the fault.
                          cmd.releaseTemporaryRT(id);
                      },
                      Gfx::DiagnosticKind::DoubleRelease, "releaseTemporaryRT"},
        TemporaryCase{"NeverReleased",
                      [](CommandBuffer& cmd, int id) {
                          // Used correctly but not given back. The frame's end reports the leak
                          // and still frees the texture, as the shared check for zero living
                          // textures requires.
                          cmd.setRenderTarget(RenderTargetIdentifier(id));
                          cmd.clearRenderTarget(false, true, Color::black);
                      },
                      Gfx::DiagnosticKind::LeakedTemporary,
                      "endFrame"}),
    [](const auto& info) { return std::string(info.param.name); });

// A full-screen pass leaves "_MainTex" naming its source temporary. The next frame's draws that leave
// the sampler unset get the shader's default, not a target of a finished frame; other globals stay.
TEST_F(RenderContextTest, GlobalsNamingATemporaryEndWithItsFrame) {
    TestSupport::LogCapture log;
    const int id = PropertyId::of("_PassSource");
    const int mainTex = PropertyId::of("_MainTex");
    const int tint = PropertyId::of("_KeptTint");
    // One material for both frames with _MainTex left unset, so whatever the draw samples comes
    // from the globals or from the shader's default.
    const auto sampler = std::make_shared<Material>(TestSupport::testShader("Test/Sampler"), "Sampler");
    CommandBuffer cmd("Pass");
    cmd.getTemporaryRT(id, 64, 32, 0);
    cmd.setGlobalTexture(mainTex, RenderTargetIdentifier(id));
    cmd.setGlobalFloat(tint, 0.5f);
    // Drawn before the release, so the temporary is still alive and sampling it is legitimate.
    cmd.drawMesh(TestSupport::cubeMesh(), glm::mat4(1.0f), sampler, 0, 0);
    cmd.releaseTemporaryRT(id);
    CommandBuffer next("Next");
    next.drawMesh(TestSupport::cubeMesh(), glm::mat4(1.0f), sampler, 0, 0);
    for (auto* buffer : {&cmd, &next}) {
        // Each buffer gets its own frame, numbered 1 and 2, since the global has to disappear at
        // the boundary between them.
        context.beginFrame(buffer == &cmd ? 1 : 2);
        context.setupCameraProperties(*camera);
        context.executeCommandBuffer(*buffer);
        context.endFrame();
    }
    // front() on an empty list would be undefined, but the text after << is evaluated only when
    // the check has failed, and then the list has an entry.
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    EXPECT_TRUE(device.diagnostics().empty()) << device.diagnostics().front().message;
    ASSERT_EQ(device.draws().size(), 2u);
    EXPECT_EQ(device.draws()[0].textures.at("_MainTex"), "_PassSource");
    EXPECT_NE(device.draws()[1].textures.at("_MainTex"), "_PassSource");
    EXPECT_EQ(ShaderGlobals::global().values().getFloat(tint), 0.5f);
    // The texture global is removed and not merely left unread, while the float set by the same
    // buffer is still there above.
    EXPECT_FALSE(ShaderGlobals::global().values().has(mainTex));
}

TEST_F(RenderContextTest, TemporaryTargetsUsedWithinTheFrameAreNamedInTheRecords) {
    const int id = PropertyId::of("_CameraColorTexture");
    place("Cube", {0.0f, 0.0f, 5.0f}, material("CubeMat"));
    context.beginFrame(1);
    context.setupCameraProperties(*camera);
    CommandBuffer cmd("Frame");
    // Names given to temporaries through their id turn up as target and texture names in the
    // records, which the checks below rely on.
    cmd.getTemporaryRT(id, 320, 180, 24);
    cmd.setRenderTarget(RenderTargetIdentifier(id), Gfx::LoadAction::DontCare, Gfx::StoreAction::Store);
    cmd.clearRenderTarget(true, true, Color::black);
    context.executeCommandBuffer(cmd);
    context.drawRenderers(cullMain(), unsorted(), FilteringSettings());
    // The buffer can be cleared and filled again at once although the device has not seen its
    // commands yet, because executeCommandBuffer has already taken them over.
    cmd.clear();
    // A blit is itself a draw: it binds the source as _MainTex and writes to the camera's target,
    // here the screen. That makes it the second recorded draw. The release has to come after it,
    // or it would sample a released target.
    cmd.blit(RenderTargetIdentifier(id), RenderTargetIdentifier::cameraTarget());
    cmd.releaseTemporaryRT(id);
    context.executeCommandBuffer(cmd);
    context.endFrame();

    EXPECT_TRUE(device.diagnostics().empty());
    ASSERT_EQ(device.draws().size(), 2u);
    EXPECT_EQ(device.draws()[0].target, "_CameraColorTexture");
    EXPECT_EQ(device.draws()[0].object, "Cube");
    EXPECT_EQ(device.draws()[1].target, Gfx::RecordingDevice::screenName);
    EXPECT_EQ(device.draws()[1].textures.at("_MainTex"), "_CameraColorTexture");
    const auto names = device.commandNames();
    EXPECT_EQ(names.front(), "BeginFrame");
    EXPECT_EQ(names.back(), "Present");
    // One request and one release for the frame, so the blit did not ask for a temporary of its
    // own.
    EXPECT_EQ(std::count(names.begin(), names.end(), "AcquireTemporary"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "ReleaseTemporary"), 1);
}

}  // namespace
}  // namespace Platform
