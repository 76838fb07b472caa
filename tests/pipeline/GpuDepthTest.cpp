// Depth on the real device through the base and the car pipeline: a small red cube in front of a larger
// green one, the far one drawn last (a later opaque queue), and the background material after the
// opaque queue. The near cube must win where they overlap, the far one show around it, and the
// background only fill what no object covers, in every frame: with and without the intermediate
// target, with 1 and 4 samples, at render scale 1 and 0.5.

#include <memory>
#include <source_location>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GpuPipelineScene.h"
#include "tests/support/ExpectPixel.h"
#include "TestPipeline.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/car_rp/CarPipelineAsset.h"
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
#include "showroom/xrp/XPipeline.h"
#include "showroom/xrp/XPipelineAsset.h"

namespace PipelineTest {
namespace {

using namespace Platform;

struct DepthCase {
    const char* name;
    bool carPipeline;
    bool intermediateTarget;
    XRP::EMSAASamples msaa;
    float scale;  // car pipeline only
};
void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

class GpuDepth : public GpuPipelineScene<TestSupport::RuntimeTestWithParam<DepthCase>> {
protected:
    // Where the cubes are on screen: the near cube covers the centre, the far one reaches further up.
    static constexpr int farOnlyRow = height / 2 - 40;

    void SetUp() override {
        GpuPipelineScene::SetUp();
        if (this->HasFatalFailure()) return;

        // The background material draws what the camera does not clear.
        camera->setClearFlags(CameraClearFlags::Skybox);
        // Unit cube at 3 (front face at 2.5) and a cube of 3 at 6 (front face at 4.5).
        place("Near", {0.0f, 0.0f, 3.0f}, 1.0f, Color(1.0f, 0.0f, 0.0f, 1.0f), 2000);
        place("Far", {0.0f, 0.0f, 6.0f}, 3.0f, Color(0.0f, 1.0f, 0.0f, 1.0f), 2001);

        const auto& c = GetParam();
        std::shared_ptr<XRP::XPipelineAsset> base;
        if (c.carPipeline) {
            auto car = std::make_shared<CarRP::CarPipelineAsset>();
            car->scaleUpdate = c.scale;
            base = car;
        } else {
            base = std::make_shared<XRP::XPipelineAsset>();
        }
        // Without a default format and without multisampling the camera draws straight into the screen.
        if (!c.intermediateTarget) base->formatDefault = Gfx::Format::None;
        base->setMSAA(c.msaa);
        ASSERT_TRUE(base->drawBGAfterOpaque) << "the default order is the one under test";
        auto bg = std::make_shared<Material>(TestSupport::contentShader("CarBackground.shader"), "BG");
        for (const char* name : {"_ColorTop", "_ColorHorizon", "_ColorBottom"}) bg->setColor(name, Color(0.0f, 0.0f, 1.0f, 1.0f));
        base->matBG = bg;
        asset = base;
    }

    void place(const std::string& name, const glm::vec3& position, float size, const Color& color, int queue) {
        auto object = scene.createObject(name);
        object->transform().setPosition(position);
        object->transform().setLocalScale(glm::vec3(size));
        auto* renderer = object->addComponent<MeshRenderer>();
        renderer->setMesh(Primitives::cube());
        auto material = std::make_shared<Material>(TestSupport::contentShader("Unlit.shader"), name);
        material->setColor("_Color", color);
        material->setRenderQueue(queue);
        renderer->setSharedMaterial(material);
    }
    // Flat colours through the pipeline's intermediate targets (multisampled, scaled, 8-bit and float) and
    // the 8-bit screen: 0.03 covers a few rounding steps and the scaled frame's filtering away from edges.
    static void expectColor(const Gfx::Image& image, int x, int y, const glm::vec3& want, const std::string& what,
                            std::source_location where = std::source_location::current()) {
        TestSupport::expectPixel(image, x, y, want, 0.03f, what + " (a few 8-bit steps through the targets)", where);
    }

    std::shared_ptr<XRP::XPipelineAsset> asset;
};

TEST_P(GpuDepth, NearObjectWinsAndTheBackgroundFillsOnlyEmptyPixels) {
    RenderPipelineManager::setActiveAsset(asset);
    // Every frame after the first starts with the state the previous one ended with.
    for (int i = 0; i < 3; ++i) {
        frame(0.1f);
        const std::string at = "frame " + std::to_string(i) + ": ";
        const Gfx::Image image = readScreen();
        ASSERT_EQ(image.width, width);
        expectColor(image, width / 2, height / 2, {1.0f, 0.0f, 0.0f}, at + "the near cube in front of the far one");
        expectColor(image, width / 2, farOnlyRow, {0.0f, 1.0f, 0.0f}, at + "the far cube around the near one");
        expectColor(image, 5, 5, {0.0f, 0.0f, 1.0f}, at + "the background in a corner");
        expectColor(image, width - 5, height - 5, {0.0f, 0.0f, 1.0f}, at + "the background in the opposite corner");
    }
    const auto* config = dynamic_cast<XRP::XPipeline&>(*RenderPipelineManager::currentPipeline()).cameraConfig(*camera);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->isUseRT, GetParam().intermediateTarget);
}

using XRP::EMSAASamples;
INSTANTIATE_TEST_SUITE_P(
    Pipelines, GpuDepth,
    ::testing::Values(DepthCase{"BaseIntoTheScreen", false, false, EMSAASamples::None, 1.0f},
                      DepthCase{"BaseThroughTheTarget", false, true, EMSAASamples::None, 1.0f},
                      DepthCase{"BaseMultisampled", false, true, EMSAASamples::MSAA4x, 1.0f},
                      DepthCase{"CarIntoTheScreen", true, false, EMSAASamples::None, 1.0f},
                      DepthCase{"CarThroughTheTarget", true, true, EMSAASamples::None, 1.0f},
                      DepthCase{"CarMultisampled", true, true, EMSAASamples::MSAA4x, 1.0f},
                      DepthCase{"CarHalfScale", true, true, EMSAASamples::None, 0.5f},
                      DepthCase{"CarMultisampledHalfScale", true, true, EMSAASamples::MSAA4x, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace PipelineTest
