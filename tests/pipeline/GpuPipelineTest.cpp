// A headless GLES frame through the car pipeline: a red cube on a blue background with 4x multisampling,
// render scale 0.5 and a two-module effect stack, read back from the screen; then lazy rendering on the
// real device: still frames record nothing and the screen keeps the last picture.

#include <memory>
#include <source_location>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestModules.h"
#include "GpuPipelineScene.h"
#include "tests/support/ExpectPixel.h"
#include "TestPipeline.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/car_rp/CarPipelineAsset.h"
#include "showroom/fx/PostProcessingAsset.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/render/ShaderGlobals.h"
#include "tests/render/RenderTestSupport.h"

namespace PipelineTest {
namespace {

using namespace Platform;

// A full-screen pass placed like the stack's draws that multiplies "_MainTex" by "_Color".
std::shared_ptr<Shader> tintShader() {
    const std::string text = R"({ "name": "Test/Tint", "queue": "Overlay",
      "properties": [ { "name": "_Color", "type": "Color", "default": [1, 1, 1, 1] },
                      { "name": "_MainTex", "type": "Texture2D", "default": "black" } ],
      "passes": [ { "name": "Tint", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "v", "fragment": "f" } ] }
@@ v
uniform vec4 rectRenderClip;
in vec3 a_position;
out vec2 v_uv;
void main() {
    vec2 p = a_position.xy * rectRenderClip.zw + rectRenderClip.xy;
    v_uv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
@@ f
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 v_uv;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv) * _Color; }
)";
    std::string error;
    auto shader = Shader::parse(text, "Tint.shader", error);
    EXPECT_TRUE(shader) << error;
    return shader;
}

class GpuPipeline : public GpuPipelineScene<> {
protected:

    void SetUp() override {
        GpuPipelineScene::SetUp();
        if (this->HasFatalFailure()) return;

        camera->setClearFlags(CameraClearFlags::SolidColor);
        camera->setBackgroundColor(Color(0.0f, 0.4f, 0.8f, 1.0f));
        auto cubeObject = scene.createObject("Cube");
        cubeObject->transform().setPosition({0.0f, 0.0f, 3.0f});
        auto* renderer = cubeObject->addComponent<MeshRenderer>();
        renderer->setMesh(Primitives::cube());
        auto red = std::make_shared<Material>(TestSupport::contentShader("Unlit.shader"), "Red");
        red->setColor("_Color", Color(1.0f, 0.0f, 0.0f, 1.0f));
        renderer->setSharedMaterial(red);

        asset = std::make_shared<CarRP::CarPipelineAsset>();
        asset->setMSAA(XRP::EMSAASamples::MSAA4x);
        asset->scaleUpdate = 0.5f;
        asset->shaderFillCache = TestSupport::contentShader("pipeline/FillCache.shader");
        auto fx = std::make_shared<FX::PostProcessingAsset>();
        fx->matUber = std::make_shared<Material>(TestSupport::contentShader("pipeline/FXUber.shader"), "Uber");
        fx->shaderCopy = TestSupport::contentShader("pipeline/FXCopy.shader");
        // Two writers: red halved, then green halved.
        auto halfRed = std::make_shared<Material>(tintShader(), "HalfRed");
        halfRed->setColor("_Color", Color(0.5f, 1.0f, 1.0f, 1.0f));
        auto halfGreen = std::make_shared<Material>(tintShader(), "HalfGreen");
        halfGreen->setColor("_Color", Color(1.0f, 0.5f, 1.0f, 1.0f));
        fx->modules = {std::make_shared<TestModule>("A", true, &log, halfRed),
                       std::make_shared<TestModule>("B", true, &log, halfGreen)};
        asset->postProcessingAsset = fx;
    }

    // Tolerance: one 8-bit step through two sRGB-encoded temporaries and the final 8-bit screen.
    static void expectColor(const Gfx::Image& image, int x, int y, const glm::vec4& want, const char* what,
                            std::source_location where = std::source_location::current()) {
        TestSupport::expectPixel(image, x, y, glm::vec3(want), 0.03f,
                                 std::string(what) + " (an 8-bit step through two sRGB temporaries and the screen)", where);
    }

    std::shared_ptr<CarRP::CarPipelineAsset> asset;
    std::vector<std::string> log;
};

TEST_F(GpuPipeline, MultisampledScaledFrameThroughTwoModules) {
    RenderPipelineManager::setActiveAsset(asset);
    frame(0.1f);
    frame(0.1f);  // the scale takes effect at the update after the camera's first frame
    auto* pipeline = dynamic_cast<CarRP::CarPipeline*>(RenderPipelineManager::currentPipeline());
    ASSERT_NE(pipeline, nullptr);
    const auto* config = pipeline->cameraConfig(*camera);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->rtDesc.width, width / 2);
    EXPECT_EQ(config->rtDesc.msaaSamples, 4);
    const Gfx::Image image = readScreen();
    ASSERT_EQ(image.width, width);
    expectColor(image, width / 2, height / 2, {0.5f, 0.0f, 0.0f, 1.0f}, "the cube, red halved");
    expectColor(image, 5, 5, {0.0f, 0.2f, 0.8f, 1.0f}, "the background, green halved");
    expectColor(image, width - 5, height - 5, {0.0f, 0.2f, 0.8f, 1.0f}, "the opposite corner");
    EXPECT_EQ(std::count(log.begin(), log.end(), "B.after _TempTex>camera"), 2) << "the last writer wrote the screen";
}

TEST_F(GpuPipeline, StillFramesDrawNothingAndTheScreenKeepsThePicture) {
    asset->isLazyRender = true;
    RenderPipelineManager::setActiveAsset(asset);
    frame(0.5f);
    frame(0.5f);  // the scaled size raises onResize, and the main camera's resize asks for 1 s more
    frame(2.0f);  // the cache frame
    auto* pipeline = dynamic_cast<CarRP::CarPipeline*>(RenderPipelineManager::currentPipeline());
    ASSERT_EQ(pipeline->renderState(), CarRP::ERenderState::Still);
    const Gfx::Image cached = readScreen();
    expectColor(cached, width / 2, height / 2, {0.5f, 0.0f, 0.0f, 1.0f}, "the cache frame");
    // A change the still picture does not show: it is not drawn while still.
    camera->setBackgroundColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    const std::size_t logged = log.size();
    for (int i = 0; i < 3; ++i) frame(1.0f / 15.0f);
    EXPECT_EQ(log.size(), logged) << "no effect stack ran";
    EXPECT_EQ(Application::targetFrameRate(), 15);
    const Gfx::Image still = readScreen();
    expectColor(still, width / 2, height / 2, {0.5f, 0.0f, 0.0f, 1.0f}, "the kept cube");
    expectColor(still, 5, 5, {0.0f, 0.2f, 0.8f, 1.0f}, "the kept background");
    CarRP::CarPipeline::startRender(0.1f);
    frame(1.0f / 60.0f);
    expectColor(readScreen(), 5, 5, {0.5f, 0.5f, 1.0f, 1.0f}, "live again: the new white background through both modules");
}

struct CompositeCase {
    const char* name;
    bool mix;
    bool overlay;
};
void PrintTo(const CompositeCase& c, std::ostream* os) { *os << c.name; }

class GpuStillComposite : public GpuPipeline, public ::testing::WithParamInterface<CompositeCase> {
protected:
    void TearDown() override {
        CarRP::CarPipeline::enableOverlay = false;
        CarRP::CarPipeline::ratioMix = 0.0f;
        GpuPipeline::TearDown();
    }
};

// The still state draws the composite of the cached frames every frame: what reaches the screen is the
// picture the cache frames captured, not a scene change made since and not an empty or remade target.
TEST_P(GpuStillComposite, ShowsTheCachedFrameOnTheScreen) {
    asset->isLazyRender = true;
    asset->isLazyRenderMix = GetParam().mix;
    CarRP::CarPipeline::enableOverlay = GetParam().overlay;
    RenderPipelineManager::setActiveAsset(asset);
    frame(0.5f);
    frame(0.5f);  // the scaled size raises onResize, and the main camera's resize asks for 1 s more
    auto* pipeline = dynamic_cast<CarRP::CarPipeline*>(RenderPipelineManager::currentPipeline());
    ASSERT_NE(pipeline, nullptr);
    for (int i = 0; i < 4 && pipeline->renderState() != CarRP::ERenderState::Still; ++i) frame(2.0f);
    ASSERT_EQ(pipeline->renderState(), CarRP::ERenderState::Still);
    ASSERT_TRUE(pipeline->rtCacheStill());
    // A change the still picture does not show; the composite clears to it before it copies the cache.
    camera->setBackgroundColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    const std::size_t logged = log.size();
    // Through the cross-fade (1 s with mix on) and past it.
    for (int i = 0; i < 20; ++i) {
        frame(0.1f);
        SCOPED_TRACE("still frame " + std::to_string(i));
        const Gfx::Image screen = readScreen();
        expectColor(screen, width / 2, height / 2, {0.5f, 0.0f, 0.0f, 1.0f}, "the cached cube");
        expectColor(screen, 5, 5, {0.0f, 0.2f, 0.8f, 1.0f}, "the cached background, not the new white one");
        if (HasFailure()) break;
    }
    EXPECT_EQ(log.size(), logged) << "no effect stack ran: the picture is the composite";
    EXPECT_EQ(pipeline->renderState(), CarRP::ERenderState::Still);
}

INSTANTIATE_TEST_SUITE_P(Cases, GpuStillComposite,
                         ::testing::Values(CompositeCase{"Mix", true, false}, CompositeCase{"Overlay", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace PipelineTest
