// The base forward pipeline on the recording device: when it draws through the intermediate target,
// the clears by camera, the pass order with the background, the depth pre-pass and the overlay queue,
// the light globals per camera, the hooks, the colour format choice and the command-buffer pool.

#include <string>
#include <vector>

#include "PipelineFixture.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "showroom/xrp/CommandBufferPool.h"
#include "showroom/xrp/PropertyXRP.h"
#include "showroom/xrp/XPipeline.h"
#include "showroom/xrp/XPipelineAsset.h"

namespace PipelineTest {
namespace {

using Names = std::vector<std::string>;
using Platform::Gfx::Format;
using XRP::EMSAASamples;

// The device lists draws into the back buffer under this name; expected entries join a material
// name, ">" and the target name.
constexpr const char* screen = Platform::Gfx::RecordingDevice::screenName;

// Tests set up base and the camera first, then call activate(base) and frame(), and only
// afterwards read what the device recorded or what the camera's config holds. ColorFormat skips
// both calls because it asks the asset directly.
class BasePipeline : public PipelineFixture {
protected:
    // googletest calls only the most derived SetUp, so the fixture's own has to be invoked
    // explicitly. The asset is made anew for each test, so settings changed by one test do not
    // reach the next.
    void SetUp() override {
        PipelineFixture::SetUp();
        base = std::make_shared<XRP::XPipelineAsset>();
        base->setName("Base");
    }
    std::shared_ptr<XRP::XPipelineAsset> base;
};

// The first four settings are inputs split between asset and camera; useRT and samples are the
// values expected in the camera's config after one frame.
struct TargetCase {
    const char* name;
    EMSAASamples msaa;
    Format formatDefault;
    bool allowHDR, allowMSAA;
    bool useRT;
    int samples;
};
// googletest finds this overload by argument-dependent lookup and prints the case name in failure
// messages; without it the parameter would appear as raw bytes.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class IntermediateTarget : public BasePipeline, public ::testing::WithParamInterface<TargetCase> {};

// The config flag and the recorded draws are checked together. With the intermediate target the
// cube goes to _CameraColorTexture and a Hidden/Copy draw in the OverlayAfter group brings it to
// the screen; without it the cube goes straight to the screen and that group stays empty.
TEST_P(IntermediateTarget, IsUsedOnlyWhenSamplesOrTheFormatNeedIt) {
    const TargetCase& c = GetParam();
    base->setMSAA(c.msaa);
    base->formatDefault = c.formatDefault;
    camera->setAllowHDR(c.allowHDR);
    camera->setAllowMSAA(c.allowMSAA);
    activate(base);
    frame(0.1f);
    const auto* config = basePipeline()->cameraConfig(*camera);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->isUseRT, c.useRT);
    EXPECT_EQ(config->rtDesc.msaaSamples, c.samples);
    if (c.useRT) {
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(drawList(), (Names{"CubeMat>_CameraColorTexture", "Hidden/Copy>" + std::string(screen)}));
        EXPECT_EQ(drawnIn("OverlayAfter"), Names{"Hidden/Copy"});
    } else {
        EXPECT_EQ(drawList(), (Names{"CubeMat>" + std::string(screen)}));
        EXPECT_TRUE(drawnIn("OverlayAfter").empty());
    }
}

// A format counts only if the camera allows HDR: R11G11B10F gives an intermediate target with
// allowHDR true and none with false. Sample count works on its own, so MSAA4x needs the target
// even without HDR. A camera that refuses MSAA reduces the asset's 8x to one sample, which removes
// the last reason for the target.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntermediateTarget,
    ::testing::Values(TargetCase{"NoSamplesNoFormat", EMSAASamples::None, Format::None, true, true, false, 1},
                      TargetCase{"FormatWithHDRCamera", EMSAASamples::None, Format::R11G11B10F, true, true, true, 1},
                      TargetCase{"FormatWithoutHDRCamera", EMSAASamples::None, Format::R11G11B10F, false, true, false, 1},
                      TargetCase{"Samples", EMSAASamples::MSAA4x, Format::None, false, true, true, 4},
                      TargetCase{"CameraWithoutMSAAGetsOneSample", EMSAASamples::MSAA8x, Format::None, false, false, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct ClearCase {
    const char* name;
    Platform::CameraType type;
    Platform::CameraClearFlags flags;
    std::string clear;  // the device's Clear detail; "" = no clear
};
void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }

class CameraClears : public BasePipeline, public ::testing::WithParamInterface<ClearCase> {};

// Compares the whole list of Clear commands in the frame, so a second clear fails the test just as
// a missing one does.
TEST_P(CameraClears, FollowTheClearSettingOfGameCameras) {
    camera->setCameraType(GetParam().type);
    camera->setClearFlags(GetParam().flags);
    activate(base);
    frame(0.1f);
    Names clears;
    for (const auto& cmd : device.commands())
        if (cmd.name == "Clear") clears.push_back(cmd.detail);
    // An empty expectation has to become an empty list; wrapping it directly would ask for one
    // Clear command with an empty detail.
    EXPECT_EQ(clears, GetParam().clear.empty() ? Names{} : Names{GetParam().clear});
}

using Platform::CameraClearFlags;
using Platform::CameraType;
// Only game cameras follow their flags: Skybox and Depth clear depth alone, SolidColor clears
// both, Nothing clears neither. The preview and reflection cameras get "color depth" although
// their flags ask for less.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraClears,
    ::testing::Values(ClearCase{"GameSky", CameraType::Game, CameraClearFlags::Skybox, "depth"},
                      ClearCase{"GameSolid", CameraType::Game, CameraClearFlags::SolidColor, "color depth"},
                      ClearCase{"GameDepth", CameraType::Game, CameraClearFlags::Depth, "depth"},
                      ClearCase{"GameNothing", CameraType::Game, CameraClearFlags::Nothing, ""},
                      ClearCase{"PreviewNothingIsClearedAllTheSame", CameraType::Preview, CameraClearFlags::Nothing,
                                "color depth"},
                      ClearCase{"ReflectionDepth", CameraType::Reflection, CameraClearFlags::Depth, "color depth"}),
    [](const auto& info) { return std::string(info.param.name); });

// The three switches and the clear flags are inputs. The expected lists view the same frame in
// different ways: drawn holds the complete order, while transparent and overlayQueue hold the
// share of single command groups.
struct OrderCase {
    const char* name;
    bool overlay, bgAfterOpaque, depthPrePass;
    CameraClearFlags flags;
    Names drawn;  // materials in draw order; the background draws every pass of its material (two here)
    Names transparent, overlayQueue;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class PassOrder : public BasePipeline, public ::testing::WithParamInterface<OrderCase> {};

// The queue numbers sit near the range borders: 2450 is still opaque, 3999 is the last one that
// stays transparent, and 4000 moves to the overlay queue once isOverlay is set. With the switch
// off, 4000 is drawn by the transparent pass.
TEST_P(PassOrder, DrawsInTheFixedOrder) {
    const OrderCase& c = GetParam();
    camera->setClearFlags(c.flags);
    place("Late", {1.5f, 0.0f, 5.0f}, material("LateOpaque", 2450));
    place("Glass", {0.0f, 0.0f, 4.0f}, material("Glass", 3000));
    place("Top", {0.0f, 0.0f, 3.0f}, material("LastTransparent", 3999));
    place("Hud", {0.0f, 0.0f, 2.0f}, material("Hud", 4000));
    base->isOverlay = c.overlay;
    base->drawBGAfterOpaque = c.bgAfterOpaque;
    base->matBG = std::make_shared<Platform::Material>(shader, "Background");
    // Set in one case only, because the presence of this shader is what turns the depth pre-pass
    // on.
    if (c.depthPrePass) base->shaderOpaqueDepthPass = shader;
    activate(base);
    frame(0.1f);
    // The empty group name takes in the draws of the whole frame, including the final copy.
    EXPECT_EQ(drawnIn(""), c.drawn) << dump();
    EXPECT_EQ(drawnIn("Draw Transparent"), c.transparent);
    EXPECT_EQ(drawnIn("Overlay/"), Names{}) << "nothing nests under the overlay queue";
    Names overlayQueue;
    // The exact comparison of the group is needed because the final copy is recorded in
    // OverlayAfter, whose name begins with the same word.
    for (const auto* d : device.drawsIn("Overlay"))
        if (d->group == "Overlay") overlayQueue.push_back(d->material);
    EXPECT_EQ(overlayQueue, c.overlayQueue);
    if (c.depthPrePass) {
        EXPECT_EQ(drawnIn("Draw OpaqueDepthPass"), Names{"OpaqueDepthPass"}) << "queue 2000 only, with the override";
    }
}

// Turning on the overlay queue leaves the total order as in Default and only moves Hud to another
// group. With SolidColor the background is absent although matBG is set. The depth pre-pass adds
// one draw at the front and takes nothing away from the later opaque pass, so the cube is drawn
// twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, PassOrder,
    ::testing::Values(
        OrderCase{"Default", false, true, false, CameraClearFlags::Skybox,
                  {"CubeMat", "LateOpaque", "Background", "Background", "Glass", "LastTransparent", "Hud", "Hidden/Copy"},
                  {"Glass", "LastTransparent", "Hud"}, {}},
        OrderCase{"BackgroundRightAfterTheClear", false, false, false, CameraClearFlags::Skybox,
                  {"Background", "Background", "CubeMat", "LateOpaque", "Glass", "LastTransparent", "Hud", "Hidden/Copy"},
                  {"Glass", "LastTransparent", "Hud"}, {}},
        OrderCase{"NoBackgroundWithoutSkyClear", false, true, false, CameraClearFlags::SolidColor,
                  {"CubeMat", "LateOpaque", "Glass", "LastTransparent", "Hud", "Hidden/Copy"},
                  {"Glass", "LastTransparent", "Hud"}, {}},
        OrderCase{"OverlayQueueSplitsTheTransparentRange", true, true, false, CameraClearFlags::Skybox,
                  {"CubeMat", "LateOpaque", "Background", "Background", "Glass", "LastTransparent", "Hud", "Hidden/Copy"},
                  {"Glass", "LastTransparent"}, {"Hud"}},
        OrderCase{"DepthPrePassFirst", false, true, true, CameraClearFlags::SolidColor,
                  {"OpaqueDepthPass", "CubeMat", "LateOpaque", "Glass", "LastTransparent", "Hud", "Hidden/Copy"},
                  {"Glass", "LastTransparent", "Hud"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// _LightColor0 is a static value shared by all cameras, and the handler rewrites it before each
// one. Red for the first and blue for the second proves that the value is captured while each
// camera is recorded; reading it once at the end would give blue twice.
TEST_F(BasePipeline, EachCameraSeesTheLightValuesOfItsOwnRecording) {
    auto* second = scene.createObject("Second")->addComponent<Platform::Camera>();
    // The greater depth puts this camera after the main one, which fixes the order of the two
    // expected colours.
    second->setDepth(1.0f);
    second->setTargetTexture(std::make_shared<Platform::RenderTexture>(160, 90, 24, Format::RGBA8, "SecondTarget"));
    const auto handler = Platform::RenderPipelineManager::beginCameraRendering().add([&](auto&, Platform::Camera& cam) {
        XRP::XPipeline::_LightColor0 = &cam == camera ? Platform::Color(1, 0, 0, 1) : Platform::Color(0, 0, 1, 1);
    });
    activate(base);
    frame(0.1f);
    std::vector<glm::vec4> seen;
    for (const auto& d : device.draws())
        if (d.material == "CubeMat") seen.push_back(*d.vectorValue("_LightColor0"));
    EXPECT_EQ(seen, (std::vector<glm::vec4>{{1, 0, 0, 1}, {0, 0, 1, 1}}));
    // The event outlives the test and the lambda holds references to its locals, so the handler
    // has to be removed before they go out of scope.
    Platform::RenderPipelineManager::beginCameraRendering().remove(handler);
}

TEST_F(BasePipeline, AfterRenderTransparentRecordsIntoTheSameBufferForEveryCamera) {
    auto extra = material("AfterTransparent");
    std::vector<std::string> cameras;
    // The hook receives the command buffer still being recorded, which is why its draws land
    // between the transparent pass and the final copy without any submission of its own.
    const auto id = XRP::XPipeline::afterRenderTransparent.add(
        [&](Platform::CommandBuffer& cmd, Platform::RenderContext&, XRP::XCameraConfig& config, const Platform::CullingResults&) {
            cameras.push_back(config.camera->sceneObject()->name());
            cmd.drawMesh(cube, glm::mat4(1.0f), extra);
        });
    place("Glass", {0.0f, 0.0f, 4.0f}, material("Glass", 3000));
    activate(base);
    frame(0.1f);
    EXPECT_EQ(drawnIn(""), (Names{"CubeMat", "Glass", "AfterTransparent", "AfterTransparent", "Hidden/Copy"}))
        << "the hook's draw (of both passes) follows the transparent pass";
    EXPECT_EQ(cameras, Names{"Main Camera"});
    XRP::XPipeline::afterRenderTransparent.remove(id);
}

TEST_F(BasePipeline, CreationHandsTheBatchingSwitchAndFramesBindTheLut) {
    base->srpBatcher = false;
    base->texLut = std::make_shared<Platform::Texture2D>(4, 4, Platform::TextureFormat::RGBA8, false, "Lut");
    activate(base);
    frame(0.1f);
    EXPECT_FALSE(Platform::RenderPipelineManager::useBatching());
    // The lookup returns null for a name that was never set, and get_if returns null if the value
    // is of another kind, so both are asserted before use. The last check asks for the very
    // texture of the asset.
    const auto* lut = Platform::ShaderGlobals::global().values().find(XRP::PropertyXRP::_LUT);
    ASSERT_NE(lut, nullptr);
    const auto* id = std::get_if<Platform::RenderTargetIdentifier>(lut);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->texture(), base->texLut);
}

// The RGB layout comes first on purpose of order: the keyword is global and stays on until
// switched off, so the two later layouts also prove that it is disabled again.
TEST_F(BasePipeline, TheSHLayoutSelectsTheShadersRGBVariant) {
    const std::pair<XRP::SHType, bool> cases[] = {
        {XRP::SHType::SH9_RGB, true}, {XRP::SHType::SH9_V, false}, {XRP::SHType::SH16_V, false}};
    for (const auto& [layout, rgb] : cases) {
        base->shType = layout;
        activate(base);
        frame(0.1f);
        EXPECT_EQ(Platform::ShaderGlobals::global().isKeywordEnabled("SH9_RGB"), rgb) << static_cast<int>(layout);
    }
}

// The counter goes 1, 1, 2, 2 over four frames: creation, no change, the new screen size, no
// change. The size is compared at the next frame, not at the setSize call.
TEST_F(BasePipeline, ResizeIsRaisedAtCreationAndOncePerChange) {
    int raised = 0;
    const auto id = XRP::XPipeline::onResize.add([&](Platform::Camera*) { ++raised; });
    activate(base);
    frame(0.1f);
    EXPECT_EQ(raised, 1) << "creation raises it although the size did not change";
    frame(0.1f);
    EXPECT_EQ(raised, 1);
    Platform::Screen::setSize(200, 100);
    frame(0.1f);
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(basePipeline()->cameraConfig(*camera)->rtDesc.width, 200);
    frame(0.1f);
    EXPECT_EQ(raised, 2);
    XRP::XPipeline::onResize.remove(id);
}

struct FormatCase {
    const char* name;
    Format formatDefault;
    bool floatTargets, allowHDR, isHDR;
    Format chosen;
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class ColorFormat : public BasePipeline, public ::testing::WithParamInterface<FormatCase> {};

// Needs no active pipeline, since the choice depends only on the asset, the camera and the
// device's capabilities.
TEST_P(ColorFormat, PrefersTheAssetFormatThenHDRThenLDR) {
    const FormatCase& c = GetParam();
    device.mutableCaps().floatRenderTargets = c.floatTargets;
    base->formatDefault = c.formatDefault;
    base->isHDR = c.isHDR;
    camera->setAllowHDR(c.allowHDR);
    EXPECT_EQ(base->getColorFormat(*camera), c.chosen);
}

// HDR needs the consent of both camera and asset; if either is false the result is RGBA8. In the
// second row R11G11B10F is given up because float targets are off, and the choice moves on to
// RGBA16F.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorFormat,
    ::testing::Values(FormatCase{"AssetFormat", Format::R11G11B10F, true, true, true, Format::R11G11B10F},
                      FormatCase{"UnrenderableFallsBackToHDR", Format::R11G11B10F, false, true, true, Format::RGBA16F},
                      FormatCase{"NoneUsesHDR", Format::None, true, true, true, Format::RGBA16F},
                      FormatCase{"CameraWithoutHDRGetsLDR", Format::None, true, false, true, Format::RGBA8},
                      FormatCase{"AssetWithoutHDRGetsLDR", Format::None, true, true, false, Format::RGBA8}),
    [](const auto& info) { return std::string(info.param.name); });

// The pool is shared by the whole process, so the test works with differences from the counts it
// finds instead of fixed numbers.
TEST(CommandBufferPool, AnEmptyPoolMakesANewBufferAndAReleasedOneComesBackEmpty) {
    auto& pool = XRP::CommandBufferPool::pool();
    const std::size_t made = pool.countAll();
    const std::size_t free = pool.countInactive();
    std::vector<std::unique_ptr<Platform::CommandBuffer>> taken;
    // Takes out every free buffer, so that the next Get has to make one. With 3 free buffers,
    // three calls leave countAll unchanged and the fourth raises it by one.
    for (std::size_t i = 0; i < free; ++i) taken.push_back(XRP::CommandBufferPool::Get("Drain"));
    EXPECT_EQ(pool.countAll(), made) << "free buffers are reused";
    auto fresh = XRP::CommandBufferPool::Get("First");
    EXPECT_EQ(pool.countAll(), made + 1);
    EXPECT_EQ(fresh->name(), "First");
    // Records a command so that the later empty() check shows that the contents were dropped.
    fresh->clearRenderTarget(true, true, Platform::Color());
    // Kept only to recognise the buffer by address; ownership goes back to the pool with the next
    // line.
    Platform::CommandBuffer* raw = fresh.get();
    XRP::CommandBufferPool::Release(std::move(fresh));
    for (auto& b : taken) XRP::CommandBufferPool::Release(std::move(b));
    taken.clear();
    std::vector<std::unique_ptr<Platform::CommandBuffer>> again;
    // One more than the earlier free count, because the new buffer has joined the drained ones.
    // Taking them all finds it whatever order the pool hands them out in.
    for (std::size_t i = 0; i <= free; ++i) again.push_back(XRP::CommandBufferPool::Get("Again"));
    const auto it = std::find_if(again.begin(), again.end(), [&](const auto& b) { return b.get() == raw; });
    ASSERT_NE(it, again.end()) << "the released buffer is handed out again";
    EXPECT_TRUE((*it)->empty());
    EXPECT_EQ((*it)->name(), "Again");
    EXPECT_EQ(pool.countAll(), made + 1);
    for (auto& b : again) XRP::CommandBufferPool::Release(std::move(b));
}

}  // namespace
}  // namespace PipelineTest
