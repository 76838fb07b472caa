// Render proxies, drawers and mesh render drawers: the proxies' screen range for perspective and
// orthographic cameras, the overlay drawers drawn over the still picture in sort order, the drawer's
// conditions and caches, and the mesh render drawer's draws per submesh and entry.

#include <string>
#include <vector>

#include "PipelineFixture.h"
#include "showroom/car_rp/DrawerOverlay.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Graphics.h"
#include "showroom/xrp/MeshRenderDrawer.h"
#include "showroom/xrp/RenderProxy.h"
#include "showroom/xrp/RenderProxyMgr.h"
#include "LogCapture.h"

namespace PipelineTest {
namespace {

using Names = std::vector<std::string>;
using XRP::ProxyMirror;

// --- proxies -------------------------------------------------------------------------------------------

struct RangeCase {
    const char* name;
    bool orthographic;
    // Points in the proxy object's own space; the object's position is added to them.
    std::vector<glm::vec3> vs;
    // The axis along which each point is also counted with its coordinate negated.
    ProxyMirror mirror;
    glm::vec3 position;
    std::vector<glm::vec3> extremes;  // world points whose viewport bounds the range must be; empty: full screen
    bool managerEnabled = true;
    bool proxyEnabled = true;
};
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class ProxyRange : public PipelineFixture, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ProxyRange, CoversTheProjectedPointsClampedToTheScreen) {
    const RangeCase& c = GetParam();
    camera->setOrthographic(c.orthographic);
    auto object = scene.createObject("Proxy");
    object->transform().setPosition(c.position);
    auto* proxy = object->addComponent<XRP::RenderProxy>();
    proxy->vs = c.vs;
    proxy->mirror = c.mirror;
    proxy->setEnabled(c.proxyEnabled);
    // A process-wide switch. It is set back right after the range is computed, before the checks,
    // so the other tests find it on.
    XRP::RenderProxyMgr::isEnable = c.managerEnabled;
    glm::vec4 expected(0.0f, 0.0f, 1.0f, 1.0f);
    if (!c.extremes.empty()) {
        // Starts from an inside-out box, so the first projected point replaces all four bounds.
        expected = {1e9f, 1e9f, -1e9f, -1e9f};
        for (const auto& p : c.extremes) {
            const glm::vec3 v = camera->worldToViewportPoint(p);
            expected = {std::min(expected.x, v.x), std::min(expected.y, v.y), std::max(expected.z, v.x), std::max(expected.w, v.y)};
        }
        // Points outside the view project below 0 or above 1, and the range is cut to the visible
        // screen.
        expected = glm::clamp(expected, 0.0f, 1.0f);
    }
    const glm::vec4 range = XRP::RenderProxyMgr::calcRange(*camera);
    XRP::RenderProxyMgr::isEnable = true;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(range[i], expected[i], 1e-5f) << i;
}

const glm::vec3 ahead{0.0f, 0.0f, 5.0f};
// Mirroring happens before the position is added: the point 1, 1, 2 mirrored in z at depth 5 gives
// depths 7 and 3, and since the nearer one projects further from the centre, both matter for the
// range. The closing flags of the last two rows switch off the manager in one and the proxy in the
// other; their extremes are empty, so the full screen is expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProxyRange,
    ::testing::Values(
        RangeCase{"TwoPoints", false, {{-1, 0, 0}, {1, 0, 0}}, ProxyMirror::None, ahead, {{-1, 0, 5}, {1, 0, 5}}},
        RangeCase{"MirrorXGivesTheSameRange", false, {{1, 0, 0}}, ProxyMirror::X, ahead, {{-1, 0, 5}, {1, 0, 5}}},
        RangeCase{"MirrorYAndZ", false, {{0.5f, 1, 1}}, ProxyMirror::Y, ahead, {{0.5f, 1, 6}, {0.5f, -1, 6}}},
        RangeCase{"MirrorZ", false, {{1, 1, 2}}, ProxyMirror::Z, ahead, {{1, 1, 7}, {1, 1, 3}}},
        RangeCase{"PartlyOffScreenIsClamped", false, {{-20, 0.5f, 0}, {1, -0.5f, 0}}, ProxyMirror::None, ahead,
                  {{-20, 0.5f, 5}, {1, -0.5f, 5}}},
        RangeCase{"Orthographic", true, {{-2, -1, 0}, {3, 1.5f, 0}}, ProxyMirror::None, ahead, {{-2, -1, 5}, {3, 1.5f, 5}}},
        RangeCase{"ManagerOffIsTheFullScreen", false, {{1, 0, 0}}, ProxyMirror::None, ahead, {}, false},
        RangeCase{"OnlyADisabledProxyIsTheFullScreen", false, {{1, 0, 0}}, ProxyMirror::None, ahead, {}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PipelineFixture, ProxiesAreListedWhileEnabledInEnablingOrder) {
    auto* a = scene.createObject("A")->addComponent<XRP::RenderProxy>();
    auto* b = scene.createObject("B")->addComponent<XRP::RenderProxy>();
    EXPECT_EQ(XRP::RenderProxyMgr::proxys(), (std::vector<XRP::RenderProxy*>{a, b}));
    a->setEnabled(false);
    EXPECT_EQ(XRP::RenderProxyMgr::proxys(), (std::vector<XRP::RenderProxy*>{b}));
    a->setEnabled(true);
    // Enabling again appends to the end, so a proxy that was switched off loses its earlier place.
    EXPECT_EQ(XRP::RenderProxyMgr::proxys(), (std::vector<XRP::RenderProxy*>{b, a}));
    // The list holds plain pointers, so a disabled proxy has to leave it.
    a->setEnabled(false);
    b->setEnabled(false);
    EXPECT_TRUE(XRP::RenderProxyMgr::proxys().empty());
}

// --- drawers -------------------------------------------------------------------------------------------

class Drawers : public PipelineFixture {
protected:
    // The renderer's own material ends in "Own" and the override in "Mat", so a draw record shows
    // which of them was used. The value is set last because it is written into the drawer's
    // current material, which by then is the override.
    CarRP::DrawerOverlay* drawer(const std::string& name, int sort, CarRP::DrawerType type, float value = 1.0f) {
        auto* renderer = place(name, {0.0f, 0.0f, 4.0f}, material(name + "Own"));
        auto* d = renderer->sceneObject()->addComponent<CarRP::DrawerOverlay>();
        d->sort = sort;
        d->type = type;
        d->matOverride = material(name + "Mat");
        d->setValue(value);
        return d;
    }
};

// The drawers are created out of order and mix three types. Of the five, Normal and AfterFX are
// left out by their type and Transparent by its value of 0, which leaves MinusOne before Five.
TEST_F(Drawers, OnlyOverlayDrawersDrawOverTheStillPictureInSortOrder) {
    drawer("Five", 5, CarRP::DrawerType::Overlay);
    drawer("Normal", -5, CarRP::DrawerType::Normal);
    drawer("MinusOne", -1, CarRP::DrawerType::Overlay);
    drawer("AfterFX", 0, CarRP::DrawerType::AfterFX);
    drawer("Transparent", 2, CarRP::DrawerType::Overlay, 0.0f);
    // Drawers of every type are listed, even one with value 0; the selection happens when drawing.
    ASSERT_EQ(CarRP::DrawerOverlay::drawers().size(), 5u);
    EXPECT_EQ(CarRP::DrawerOverlay::drawers().front()->sceneObject()->name(), "Normal") << "the list is kept by sort";
    asset->isLazyRender = true;
    CarRP::CarPipeline::enableOverlay = true;
    activate();
    frame(0.5f);
    EXPECT_EQ(drawList(), (Names{"CubeMat>_CameraColorTexture", "Hidden/Copy>" + std::string(Platform::Gfx::RecordingDevice::screenName)}))
        << "the drawers' own renderers are off: ordinary passes never draw them";
    // No live frames are requested here, so this long step lets the live time run out and the next
    // frame shows the still picture.
    frame(2.5f);
    frame(0.5f);
    // The draws are read only once the state is reached. An empty group name is contained in every
    // profiling path, so the check that follows sees all draws of the frame.
    ASSERT_EQ(pipeline()->renderState(), CarRP::ERenderState::Still);
    // The composite (a plain copy without a fill-cache shader), then each drawer with every pass of its
    // material (two here).
    EXPECT_EQ(drawnIn(""), (Names{"Hidden/Copy", "MinusOneMat", "MinusOneMat", "FiveMat", "FiveMat"})) << dump();
}

struct DrawCase {
    const char* name;
    bool withMaterial;
    float value;
    bool active;
    bool draws;
};
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class DrawerConditions : public Drawers, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawerConditions, DrawOnlyWithAMaterialAVisibleValueAndAnActiveObject) {
    const DrawCase& c = GetParam();
    // Without a material the renderer gets null, and as no override is set the drawer has nothing
    // to draw with.
    auto* renderer = place("Part", {0.0f, 0.0f, 4.0f}, c.withMaterial ? material("Own") : nullptr);
    auto* d = renderer->sceneObject()->addComponent<CarRP::DrawerOverlay>();
    d->setValue(c.value);
    renderer->sceneObject()->setActive(c.active);
    // The drawer records into a buffer of its own, so its conditions are tested without a pipeline
    // or a frame; one drawing call leaves one command.
    Platform::CommandBuffer cb;
    d->draw(cb);
    EXPECT_EQ(cb.size(), c.draws ? 1u : 0u);
}

// The first row meets every condition and each of the others breaks one. A negative value counts
// as invisible, just like 0.
INSTANTIATE_TEST_SUITE_P(Cases, DrawerConditions,
                         ::testing::Values(DrawCase{"Draws", true, 0.5f, true, true},
                                           DrawCase{"ZeroValue", true, 0.0f, true, false},
                                           DrawCase{"NegativeValue", true, -1.0f, true, false},
                                           DrawCase{"NoMaterial", false, 1.0f, true, false},
                                           DrawCase{"InactiveObject", true, 1.0f, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Drawers, CachesTheRendererAndItsMaterialAndWritesTheOpacity) {
    auto* renderer = place("Part", {0.0f, 0.0f, 4.0f}, material("Own"));
    auto* d = renderer->sceneObject()->addComponent<CarRP::DrawerOverlay>();
    EXPECT_FALSE(renderer->enabled()) << "wake-up turns the renderer off";
    EXPECT_EQ(d->meshRenderer(), renderer);
    // This first request fills the cache that the later checks rely on.
    const auto mat = d->mat();
    ASSERT_TRUE(mat);
    d->setValue(0.75f);
    EXPECT_FLOAT_EQ(mat->getFloat(CarRP::PropertyCarRP::_Alpha), 0.75f);
    // The renderer's material changes after the drawer has cached the old one, so the drawer and
    // its renderer now differ.
    renderer->setSharedMaterial(material("Later"));
    EXPECT_EQ(d->mat(), mat) << "the cache is not refreshed";
    auto other = place("Other", {0.0f, 0.0f, 4.0f}, material("OtherOwn"));
    // Overrides win over what was cached, even when they are set late.
    d->rendererOverride = other;
    d->matOverride = material("Override");
    EXPECT_EQ(d->meshRenderer(), other);
    EXPECT_EQ(d->mat()->name(), "Override");
}

// --- mesh render drawers ---------------------------------------------------------------------------------

class MeshDrawers : public PipelineFixture {
protected:
    // Three submeshes of one triangle each.
    static std::shared_ptr<Platform::Mesh> threePartMesh() {
        auto mesh = std::make_shared<Platform::Mesh>("ThreeParts");
        mesh->setVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0.5f, 0}});
        // The second list gives each submesh as first index and index count. All three repeat the
        // same triangle, so the tests tell submeshes apart by the number of draws, not by shape.
        mesh->setIndices({0, 2, 1, 0, 2, 1, 0, 2, 1}, {{0, 3}, {3, 3}, {6, 3}});
        return mesh;
    }
    // Index -1 stands for every submesh. Each call builds a new mesh, so changing one asset's mesh
    // leaves the others alone. The materials are numbered from "Entry0", and the draw count below
    // relies on that prefix.
    std::shared_ptr<XRP::MeshRenderAsset> meshAsset(int subMeshIndex, int entries) {
        auto a = std::make_shared<XRP::MeshRenderAsset>();
        a->mesh = threePartMesh();
        a->subMeshIndex = subMeshIndex;
        for (int i = 0; i < entries; ++i) {
            XRP::RenderParamStruct p;
            p.matShared = material("Entry" + std::to_string(i));
            a->drawerStructs.push_back(p);
        }
        return a;
    }
    // Assets and transforms are paired by position, so their counts should match; the number of
    // transforms is passed separately so that a test can break this.
    XRP::MeshRenderDrawer* drawerWith(std::vector<std::shared_ptr<XRP::MeshRenderAsset>> assets, int transforms) {
        auto* d = scene.createObject("Drawer")->addComponent<XRP::MeshRenderDrawer>();
        for (int i = 0; i < transforms; ++i) {
            auto t = scene.createObject("At" + std::to_string(i));
            t->transform().setPosition({0.0f, 0.0f, 4.0f + static_cast<float>(i)});
            d->transforms.emplace_back(&t->transform());
        }
        d->meshRenderAssets = std::move(assets);
        return d;
    }
};

struct MeshCase {
    const char* name;
    int subMeshIndex;
    int entries;
    int draws;
};
void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.name; }

class MeshDrawerDraws : public MeshDrawers, public ::testing::WithParamInterface<MeshCase> {};

TEST_P(MeshDrawerDraws, OnePerEntryAndDrawnSubmesh) {
    drawerWith({meshAsset(GetParam().subMeshIndex, GetParam().entries)}, 1);
    activate();
    frame(0.1f);
    int draws = 0;
    // Searching backwards from position 0 finds the prefix only at the start of the name, which
    // leaves the cube and the pipeline's own copies out of the count.
    for (const auto& d : device.draws()) draws += d.material.rfind("Entry", 0) == 0;
    EXPECT_EQ(draws, GetParam().draws) << dump();
}

// The count is entries times drawn submeshes: two entries on all three parts give 6, two entries
// on one part give 2. Index 3 lies past the last part, 2, and draws nothing.
INSTANTIATE_TEST_SUITE_P(Cases, MeshDrawerDraws,
                         ::testing::Values(MeshCase{"EverySubmesh", -1, 1, 3}, MeshCase{"EverySubmeshTwoEntries", -1, 2, 6},
                                           MeshCase{"OneSubmesh", 1, 2, 2}, MeshCase{"SubmeshOutOfRange", 3, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeshDrawers, MismatchedArraysLogOnceAndNeverDraw) {
    TestSupport::LogCapture log;
    // One asset against two transforms. Three frames are rendered, yet one error is expected, so
    // the message must not repeat each frame.
    drawerWith({meshAsset(0, 1)}, 2);
    activate();
    for (int i = 0; i < 3; ++i) frame(0.1f);
    EXPECT_EQ(log.errors(), Names{"transforms's length should be equal with meshRenderAssets's length"});
    EXPECT_EQ(drawnIn("Draw Opaque"), Names{"CubeMat"});
}

TEST_F(MeshDrawers, MissingTransformsAndDisabledAssetsAreSkipped) {
    auto first = meshAsset(0, 1);
    auto second = meshAsset(0, 1);
    second->drawerStructs[0].matShared = material("Second");
    auto third = meshAsset(0, 1);
    third->drawerStructs[0].matShared = material("Third");
    third->enabled = false;
    auto* d = drawerWith({first, second, third}, 3);
    // The entry is emptied, not removed: both lists still have three elements, so this is a
    // skipped pair and not a length mismatch. The first pair has no transform and the third asset
    // is disabled, which leaves the second.
    d->transforms[0] = nullptr;
    activate();
    frame(0.1f);
    Names drawn = drawnIn("Draw Opaque");
    EXPECT_EQ(drawn, (Names{"CubeMat", "Second"})) << dump();
}

TEST_F(MeshDrawers, WithoutARendererTheDrawsOfEarlierFramesAreDropped) {
    // A scene stepped with no device attached: nothing empties the list after a frame.
    Platform::Scene headless;
    // This local player hides the fixture's own, so the steps below move the headless scene alone
    // and no frame is rendered.
    Platform::Player player(headless);
    auto* d = headless.createObject("Drawer")->addComponent<XRP::MeshRenderDrawer>();
    d->transforms.emplace_back(&headless.createObject("At")->transform());
    d->meshRenderAssets = {meshAsset(0, 1)};
    // Each step queues one draw. If older ones were kept, five would be waiting at the end.
    for (int i = 0; i < 5; ++i) player.step(0.1f);
    EXPECT_EQ(Platform::Graphics::drawList().size(), 1u) << "only this frame's draw";
    // The list is shared by the whole process, so the leftover draw is removed before another test
    // renders.
    Platform::Graphics::drawList().clear();
}

TEST_F(MeshDrawers, EnlargedBoundsAtStart) {
    auto a = meshAsset(0, 1);
    a->enlargeMeshBounds = true;
    auto b = meshAsset(0, 1);
    drawerWith({a, b}, 2);
    // No pipeline is active; the frame is needed for its step of the player, in which the
    // component starts.
    frame(0.1f);
    EXPECT_EQ(a->mesh->bounds().center, glm::vec3(0.0f));
    // Extents are half sizes, so the enlarged box is 1000 units wide. The other mesh keeps its
    // half width of 0.5.
    EXPECT_EQ(a->mesh->bounds().extents, glm::vec3(500.0f));
    EXPECT_LT(b->mesh->bounds().extents.x, 1.0f);
}

TEST(RenderParamStruct, InstanceMaterialIsAPrivateCopyMadeOnce) {
    auto shared = std::make_shared<Platform::Material>(TestSupport::testShader("Test/Param"), "Shared");
    XRP::RenderParamStruct plain;
    // Without the instance flag the shared material itself is handed out, so a change made through
    // it reaches every user.
    plain.matShared = shared;
    EXPECT_EQ(plain.mat(), shared);
    XRP::RenderParamStruct instanced;
    instanced.matShared = shared;
    instanced.isInstance = true;
    // The first request makes the copy and the struct keeps it; a new copy on each call would lose
    // values set on the earlier one.
    const auto copy = instanced.mat();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, shared);
    EXPECT_EQ(copy->name(), "Instance");
    EXPECT_EQ(copy->shader(), shared->shader());
    EXPECT_EQ(instanced.mat(), copy);
}

}  // namespace
}  // namespace PipelineTest
