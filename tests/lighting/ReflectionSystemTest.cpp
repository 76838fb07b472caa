// ReflectionSystem on the recording device: target set-up, the view-ordered face queue, lazy and eager
// refreshes of cube and octahedral maps, and what each immediate draw writes.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/Cubemap.h"
#include "platform/render/Graphics.h"
#include "platform/render/MeshRenderer.h"
#include "showroom/xrp/Const.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/render/Texture2D.h"
#include "showroom/xrp/PropertyXRP.h"
#include "showroom/xrp/ReflectionSystem.h"
#include "LightingTestSupport.h"
#include "LogCapture.h"
#include "RuntimeTest.h"

using Platform::CubemapFace;
using Platform::Gfx::RecordingDevice;
using XRP::ReflectionSystem;
using XRP::ReflectionType;

namespace {

// The table is indexed by the enum's value, so its order must match CubemapFace. Used for failure
// messages only.
const char* faceName(CubemapFace f) {
    static const char* names[] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};
    return names[static_cast<int>(f)];
}

// Joins the queue's faces with spaces, for example "+Z +X -X +Y -Y -Z", so that a failed order
// check shows the whole order.
std::string faces(const std::array<CubemapFace, 6>& q) {
    std::string s;
    for (auto f : q) s += std::string(s.empty() ? "" : " ") + faceName(f);
    return s;
}

// One filter draw as the device saw it: the target level and face, and the pass.
struct Slice {
    // Tex2D targets have no faces; the octahedral tests expect face 0 for them.
    int mip, face;
    std::string pass;
    // Compares mip, face and pass together, so one EXPECT_EQ covers a whole draw.
    friend bool operator==(const Slice&, const Slice&) = default;
};

class ReflectionSystemTest : public TestSupport::RuntimeTest {
protected:
    // The device must be set before useLayout, which already renders a frame. A failed material
    // assertion here keeps the test body from running with a null material.
    void SetUp() override {
        Platform::Graphics::setDevice(&device);
        useLayout(ReflectionType::CUBEMAP_REFLECTION);
        mat = LightingTest::filterMaterial();
        ASSERT_TRUE(mat);
        camera = scene.createObject("Main Camera")->addComponent<Platform::Camera>();
    }

    // Runs a base pipeline whose asset has `type`, and forgets what its frame recorded.
    void useLayout(ReflectionType type) {
        LightingTest::runPipelineWith(device, type);
        // Without this the pipeline's own frame could be counted among the filter draws by the
        // next slices() call.
        device.clearRecords();
    }

    // Turns the main camera to look along `forward` (with +Z as the up hint when looking up or down).
    void look(const glm::vec3& forward) {
        // lookAt needs an up vector that is not parallel to the view. Beyond |y| = 0.9 the hint
        // changes to +Z; the slanted view used below has y ≈ -0.62 after normalising and keeps +Y.
        const glm::vec3 up = std::abs(forward.y) > 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        camera->transform()->lookAt(camera->transform()->position() + forward, up);
    }

    // The filter draws since the last call, with their targets.
    std::vector<Slice> slices() {
        // Pairs pass i with draw i, which holds only while each immediate draw opens its own pass;
        // hence the count check first and the smaller count as the loop's bound. It also checks
        // the target's name and that the shader's "mipmap" value matches the level being written.
        std::vector<Slice> out;
        const auto& passes = device.passes();
        const auto& draws = device.draws();
        EXPECT_EQ(passes.size(), draws.size()) << "one pass per immediate draw";
        for (std::size_t i = 0; i < std::min(passes.size(), draws.size()); ++i) {
            EXPECT_EQ(passes[i].colors.at(0).name, "ReflMapDefault");
            out.push_back({passes[i].colors[0].mip, passes[i].colors[0].face, draws[i].pass});
            EXPECT_EQ(draws[i].floatValue("mipmap"), float(passes[i].colors[0].mip)) << "mipmap of draw " << i;
        }
        // Clears the records only after they have been copied out, so each call returns just the
        // draws since the one before. Tests also call it with the result ignored, to discard
        // set-up work.
        device.clearRecords();
        return out;
    }

    // Declared first and so destroyed last among these members: the scene and the material go
    // before the device.
    RecordingDevice device;
    Platform::Scene scene;
    Platform::Camera* camera = nullptr;
    std::shared_ptr<Platform::Material> mat;
};

// Shader pass names by face value, in the same order as faceName. A draw must use the pass that
// belongs to the face it writes.
const char* passOf(CubemapFace f) {
    static const char* names[] = {"PositiveX", "NegativeX", "PositiveY", "NegativeY", "PositiveZ", "NegativeZ"};
    return names[static_cast<int>(f)];
}

}  // namespace

TEST_F(ReflectionSystemTest, FacesAreQueuedByTheCamerasView) {
    const struct {
        const char* name;
        glm::vec3 forward;
        std::vector<CubemapFace> firstThree;  // as a set: the three smallest dot products; empty: not checked
        CubemapFace first, last;
    } cases[] = {
        {"along +Z", {0, 0, 1}, {}, CubemapFace::PositiveZ, CubemapFace::NegativeZ},
        {"up", {0, 1, 0}, {}, CubemapFace::NegativeY, CubemapFace::PositiveY},
        {"along -X", {-1, 0, 0}, {}, CubemapFace::NegativeX, CubemapFace::PositiveX},
        {"down and along +X", glm::normalize(glm::vec3(1, -0.8f, 0.2f)),
         {CubemapFace::PositiveX, CubemapFace::PositiveY, CubemapFace::PositiveZ}, CubemapFace::PositiveX, CubemapFace::NegativeX},
    };
    // The vertical axis runs opposite to the other two: looking along +Z puts +Z first, but
    // looking up puts -Y first and +Y last. For a view along an axis the four faces across it tie
    // at a dot product of about 0, so only the two ends of the queue are checked.
    for (const auto& c : cases) {
        // The system's state is static and outlives a case. After a reset the next update is a
        // first one again and sorts the faces for the new view.
        ReflectionSystem::reset();
        look(c.forward);
        ReflectionSystem::setup(LightingTest::cube(8), mat);
        ReflectionSystem::update();
        const auto& q = ReflectionSystem::queue();
        EXPECT_EQ(q.front(), c.first) << c.name << ": " << faces(q);
        EXPECT_EQ(q.back(), c.last) << c.name << ": " << faces(q);
        if (!c.firstThree.empty()) {
            std::vector<CubemapFace> head(q.begin(), q.begin() + 3);
            // Sorting by enum value turns the head into a set, to match firstThree, which is
            // listed in that order. The order inside the queue is covered by the dot products
            // below.
            std::sort(head.begin(), head.end());
            EXPECT_EQ(head, c.firstThree) << c.name << ": " << faces(q);
        }
        // The records keep the sorted order, with ascending dot products.
        for (std::size_t i = 1; i < 6; ++i)
            EXPECT_LE(ReflectionSystem::faceDatas()[i - 1].dot, ReflectionSystem::faceDatas()[i].dot) << c.name;
        slices();
    }
}

TEST_F(ReflectionSystemTest, FirstUpdateBuildsEveryLevelAtOnce) {
    look({0, 0, 1});
    ReflectionSystem::setup(LightingTest::cube(32), mat);
    const auto& rt = ReflectionSystem::rt();
    ASSERT_TRUE(rt);
    // A full chain for 32 texels: 32, 16, 8, 4, 2, 1.
    EXPECT_EQ(rt->mipmapCount(), 6);
    EXPECT_EQ(rt->format(), Platform::Gfx::Format::R11G11B10F);
    EXPECT_EQ(rt->dimension(), Platform::TextureDimension::Cube);
    EXPECT_EQ(rt->filterMode(), Platform::FilterMode::Bilinear);
    // The filter writes each level itself; generated mips would replace its results with plain
    // downsamples.
    EXPECT_FALSE(rt->descriptor().autoGenerateMips);
    EXPECT_EQ(rt->depthBufferBits(), 0);
    // Setup only prepares the target. The flag turns true with the first update, which builds the
    // levels.
    EXPECT_FALSE(ReflectionSystem::isInit());

    ReflectionSystem::update();
    EXPECT_EQ(Platform::ShaderGlobals::global().values().getTexture(XRP::PropertyXRP::_ReflMapDefault), rt);
    const auto drawn = slices();
    // Six levels of six faces.
    ASSERT_EQ(drawn.size(), 36u);
    const auto& q = ReflectionSystem::queue();
    // Levels go from fine to coarse, and within a level the faces follow the queue: draw 8 is mip
    // 1 and the queue's third face.
    for (int mip = 0; mip < 6; ++mip)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(drawn[std::size_t(mip * 6 + i)], (Slice{mip, int(q[std::size_t(i)]), passOf(q[std::size_t(i)])}))
                << "draw " << mip * 6 + i;
    EXPECT_TRUE(ReflectionSystem::isInit());
    // -1 stands for no work left, so the process() call after it returns false and draws nothing.
    EXPECT_EQ(ReflectionSystem::indexQueue(), -1);
    EXPECT_FALSE(ReflectionSystem::process());
    EXPECT_TRUE(slices().empty());
    // Every draw sampled the source cube.
    EXPECT_TRUE(device.diagnostics().empty());
}

TEST_F(ReflectionSystemTest, LazyCubeRefreshOfFiveLevelsTakesTenCalls) {
    look({0, 0, 1});
    ReflectionSystem::setup(LightingTest::cube(32), mat);
    ReflectionSystem::update();
    slices();

    // Only the first update after a reset draws. This one sets the queue index to 0 and leaves the
    // drawing to process().
    ReflectionSystem::update();  // a later update only restarts the work
    EXPECT_TRUE(slices().empty());
    EXPECT_EQ(ReflectionSystem::indexQueue(), 0);

    // Set after setup(), which puts the limit back to -1.
    ReflectionSystem::mipmapUpdateLevel = 5;
    const auto& q = ReflectionSystem::queue();
    // Five levels of six faces are 30 draws, three per call, so ten calls. Call index 3 draws mip
    // 1 with queue entries 3 to 5.
    for (int call = 0; call < 10; ++call) {
        const bool more = ReflectionSystem::process();
        // The tenth call still draws its three faces but already returns false: the result tells
        // whether work remains, not whether this call did any.
        EXPECT_EQ(more, call < 9) << "call " << call + 1;
        const auto drawn = slices();
        ASSERT_EQ(drawn.size(), 3u) << "call " << call + 1;
        for (int i = 0; i < 3; ++i) {
            const auto face = q[std::size_t((call % 2) * 3 + i)];
            EXPECT_EQ(drawn[std::size_t(i)], (Slice{call / 2, int(face), passOf(face)})) << "call " << call + 1;
        }
    }
    EXPECT_FALSE(ReflectionSystem::process());
    EXPECT_TRUE(slices().empty());
}

TEST_F(ReflectionSystemTest, RefreshLevelsAreLimitedByTheTarget) {
    // A limit of -1 or one above the target's six levels means all six. Lazily that is 6 · 6 / 3 =
    // 12 calls; eagerly one call draws everything, for example 5 · 6 = 30 slices. A limit of 0
    // ends the refresh in its first call with no draw.
    const struct {
        const char* name;
        int mipmapUpdateLevel;
        bool lazy;
        int calls;          // process calls until it returns false
        std::size_t draws;  // filter draws in all
    } cases[] = {
        {"all levels, lazily", -1, true, 12, 36},
        {"more levels than the target has", 9, true, 12, 36},
        {"three levels, lazily", 3, true, 6, 18},
        {"no level", 0, true, 1, 0},
        {"eager: one call", 5, false, 1, 30},
        {"eager, all levels", -1, false, 1, 36},
    };
    for (const auto& c : cases) {
        ReflectionSystem::reset();
        ReflectionSystem::setup(LightingTest::cube(32), mat);
        ReflectionSystem::update();
        // The first update builds the map at once and leaves nothing pending, so a second one is
        // needed to give process() work.
        ReflectionSystem::update();
        slices();
        ReflectionSystem::mipmapUpdateLevel = c.mipmapUpdateLevel;
        ReflectionSystem::isLazyUpdate = c.lazy;
        // Counts the calls that return true; the comparison below adds the last one, which returns
        // false. The bound of 20 lies above the 12 calls needed at most, so a refresh that does
        // not end fails the check instead of hanging.
        int calls = 0;
        while (calls < 20 && ReflectionSystem::process()) ++calls;
        EXPECT_EQ(calls + 1, c.calls) << c.name;
        const auto drawn = slices();
        EXPECT_EQ(drawn.size(), c.draws) << c.name;
        for (const auto& s : drawn) EXPECT_LT(s.mip, 6) << c.name;
        EXPECT_EQ(ReflectionSystem::indexQueue(), -1) << c.name;
    }
}

TEST_F(ReflectionSystemTest, OctahedralRefreshRendersOneLevelPerCall) {
    // The last case gives a 2D source to the cube map layout: reflectionType() still reports the
    // cube layout, but the draws use the mirrored octahedral pass, since the target takes the
    // source's dimension.
    const struct {
        ReflectionType type;
        const char* pass;
    } cases[] = {{ReflectionType::OCTAHEDRAL_REFLECTION, "Octahedral"},
                 {ReflectionType::OCTAHEDRAL_REFLECTION_MIRROR, "OctahedralMirror"},
                 {ReflectionType::CUBEMAP_REFLECTION, "OctahedralMirror"}};
    for (const auto& c : cases) {
        ReflectionSystem::reset();
        useLayout(c.type);
        // 16 texels across give five levels: 16, 8, 4, 2, 1.
        auto src = std::make_shared<Platform::Texture2D>(16, 16, Platform::TextureFormat::RGBA16F, false, "Sky");
        ReflectionSystem::setup(src, mat);
        EXPECT_EQ(ReflectionSystem::reflectionType(), c.type);
        ASSERT_EQ(ReflectionSystem::rt()->dimension(), Platform::TextureDimension::Tex2D);
        ASSERT_EQ(ReflectionSystem::rt()->mipmapCount(), 5);

        ReflectionSystem::update();
        auto drawn = slices();
        ASSERT_EQ(drawn.size(), 5u) << c.pass;
        for (int mip = 0; mip < 5; ++mip) EXPECT_EQ(drawn[std::size_t(mip)], (Slice{mip, 0, c.pass}));
        // slices() has emptied the records, so the counts of one draw per call below start from
        // zero.
        EXPECT_EQ(device.draws().size(), 0u);

        ReflectionSystem::update();
        ReflectionSystem::mipmapUpdateLevel = 3;
        // A 2D level is a single draw, so a limit of three levels takes three calls, and the third
        // returns false along with its draw.
        const bool expected[] = {true, true, false};
        for (int call = 0; call < 3; ++call) {
            EXPECT_EQ(ReflectionSystem::process(), expected[call]) << c.pass << " call " << call + 1;
            // The raw records must be read before slices() clears them.
            ASSERT_EQ(device.draws().size(), 1u);
            EXPECT_EQ(device.draws()[0].textures.at("_MainTex"), "Sky");
            drawn = slices();
            EXPECT_EQ(drawn.at(0), (Slice{call, 0, c.pass}));
        }
        EXPECT_FALSE(ReflectionSystem::process());
    }
}

TEST_F(ReflectionSystemTest, TargetFollowsTheSourcesSizeAndDimension) {
    ReflectionSystem::setup(LightingTest::cube(16), mat);
    // A copy and not a reference, so it still names the old target once setup() has replaced it.
    const auto first = ReflectionSystem::rt();
    ReflectionSystem::setup(LightingTest::cube(16), mat);
    EXPECT_EQ(ReflectionSystem::rt(), first) << "same size and dimension: kept";
    ReflectionSystem::setup(LightingTest::cube(8), mat);
    EXPECT_NE(ReflectionSystem::rt(), first) << "new size: new target";
    EXPECT_EQ(ReflectionSystem::rt()->width(), 8);
    const auto second = ReflectionSystem::rt();
    // Same 8 x 8 size as the target before it, so only the change from cube to 2D can cause the
    // replacement.
    ReflectionSystem::setup(std::make_shared<Platform::Texture2D>(8, 8), mat);
    EXPECT_NE(ReflectionSystem::rt(), second) << "new dimension: new target";
    EXPECT_EQ(ReflectionSystem::rt()->dimension(), Platform::TextureDimension::Tex2D);
}

TEST_F(ReflectionSystemTest, SetupKeepsPendingWorkAndResetsTheLevelLimit) {
    ReflectionSystem::setup(LightingTest::cube(16), mat);
    ReflectionSystem::update();
    // Starts a lazy refresh, which the single process() call below leaves half done on level 0.
    ReflectionSystem::update();
    ReflectionSystem::mipmapUpdateLevel = 2;
    ReflectionSystem::process();
    ReflectionSystem::setup(LightingTest::cube(16), mat);
    EXPECT_EQ(ReflectionSystem::mipmapUpdateLevel, -1);
    // Three of level 0's six faces are drawn, so work resumes at queue entry 3. A new setup() of
    // the same size must neither restart nor drop it.
    EXPECT_EQ(ReflectionSystem::indexQueue(), 3);
    EXPECT_TRUE(ReflectionSystem::isInit());
}

TEST_F(ReflectionSystemTest, NothingHappensWithoutATarget) {
    // No setup() has run yet, so update() has no target to draw into or to publish as a global
    // texture.
    ReflectionSystem::update();
    EXPECT_FALSE(ReflectionSystem::process());
    EXPECT_TRUE(device.draws().empty());
    EXPECT_FALSE(Platform::ShaderGlobals::global().values().has(XRP::PropertyXRP::_ReflMapDefault));

    TestSupport::LogCapture log;
    // A null source and a null material are each refused with one logged error and leave no
    // target. The capture keeps earlier errors, so the count goes from 1 to 2.
    ReflectionSystem::setup(nullptr, mat);
    EXPECT_FALSE(ReflectionSystem::rt());
    EXPECT_EQ(log.errors().size(), 1u);
    ReflectionSystem::setup(LightingTest::cube(8), nullptr);
    EXPECT_FALSE(ReflectionSystem::rt());
    EXPECT_EQ(log.errors().size(), 2u);
    ReflectionSystem::update();
    EXPECT_FALSE(ReflectionSystem::process());
    EXPECT_TRUE(device.draws().empty());
}

TEST_F(ReflectionSystemTest, LoweringTheLevelLimitDuringARefreshEndsItAtTheLimit) {
    ReflectionSystem::setup(LightingTest::cube(32), mat);
    ReflectionSystem::update();
    ReflectionSystem::update();
    slices();
    // Six calls of three faces are 18 draws, which complete levels 0, 1 and 2 and leave the level
    // index at 3.
    for (int call = 0; call < 6; ++call) ASSERT_TRUE(ReflectionSystem::process());  // levels 0 to 2 done
    EXPECT_EQ(ReflectionSystem::indexMipmapLevel(), 3);
    // The new limit lies below the level already reached. The next call must notice this, draw
    // nothing and end the refresh, which is why the total stays at 18.
    ReflectionSystem::mipmapUpdateLevel = 2;
    EXPECT_FALSE(ReflectionSystem::process());
    const auto drawn = slices();
    ASSERT_EQ(drawn.size(), 18u);
    for (const auto& s : drawn) EXPECT_LT(s.mip, 3);
    EXPECT_EQ(ReflectionSystem::indexQueue(), -1);
}

TEST_F(ReflectionSystemTest, LayoutComesFromTheActivePipelineAsset) {
    useLayout(ReflectionType::OCTAHEDRAL_REFLECTION);
    // Only the reported layout matters in this test, so the source can remain a cube map
    // throughout.
    ReflectionSystem::setup(LightingTest::cube(8), mat);
    EXPECT_EQ(ReflectionSystem::reflectionType(), ReflectionType::OCTAHEDRAL_REFLECTION) << "running";

    // A newly active asset counts before the render loop has made its pipeline.
    auto next = std::make_shared<XRP::XPipelineAsset>();
    next->reflectionType = ReflectionType::OCTAHEDRAL_REFLECTION_MIRROR;
    // No frame is rendered between this and setup(), so the layout can only come from the new
    // asset, not from the pipeline that ran before.
    Platform::RenderPipelineManager::setActiveAsset(next);
    ReflectionSystem::setup(LightingTest::cube(8), mat);
    EXPECT_EQ(ReflectionSystem::reflectionType(), ReflectionType::OCTAHEDRAL_REFLECTION_MIRROR) << "newly active";

    // Without an asset the next frame disposes the running pipeline.
    Platform::RenderPipelineManager::setActiveAsset(nullptr);
    // The frame is needed because clearing the asset alone leaves the old pipeline running. Once
    // it is gone, setup() falls back to the cube map layout.
    Platform::RenderPipelineManager::renderFrame(device);
    ReflectionSystem::setup(LightingTest::cube(8), mat);
    EXPECT_EQ(ReflectionSystem::reflectionType(), ReflectionType::CUBEMAP_REFLECTION) << "no pipeline";
}

TEST_F(ReflectionSystemTest, SlicesAreDrawnAtOnceEvenDuringAFrame) {
    auto lit = std::make_shared<Platform::Material>(
        Platform::Shader::loadFile(LightingTest::contentDir() / "shaders" / "Lit.shader"), "Lit");
    auto* triangle = scene.createObject("Triangle")->addComponent<Platform::MeshRenderer>();
    triangle->setMesh(XRP::Const::fullscreenTriangle());
    triangle->setSharedMaterial(lit);
    camera->transform()->setPosition({0, 0, -5});
    ReflectionSystem::setup(LightingTest::cube(8), mat);
    ReflectionSystem::update();
    // Leaves a refresh pending for the hook; after the first update alone process() would have
    // nothing to draw.
    ReflectionSystem::update();
    // Drops the 24 draws of the first build (four levels of six faces), so the order below holds
    // the frame's draws only.
    slices();

    // A slice requested while the camera's commands are being recorded runs before them: it is not
    // part of the frame's command list.
    auto& begin = Platform::RenderPipelineManager::beginCameraRendering();
    const auto hook = begin.add([](Platform::RenderContext&, Platform::Camera&) { ReflectionSystem::process(); });
    Platform::RenderPipelineManager::renderFrame(device);
    // The event is shared by the whole process, and a hook left in place would refresh the map in
    // later frames too.
    begin.remove(hook);
    std::vector<std::string> order;
    // Keeps only the two materials being compared, so other draws the pipeline may record do not
    // affect the order.
    for (const auto& d : device.draws())
        if (d.material == "ReflectionFilter" || d.material == "Lit") order.push_back(d.material);
    // One process() call draws three faces, and these reach the device ahead of the lit triangle
    // although the hook ran while the frame was being recorded.
    EXPECT_EQ(order, (std::vector<std::string>{"ReflectionFilter", "ReflectionFilter", "ReflectionFilter", "Lit"}));
    // An index of 3 confirms that the hook advanced the refresh exactly once in this frame.
    EXPECT_EQ(ReflectionSystem::indexQueue(), 3);
}
