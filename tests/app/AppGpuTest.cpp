// The root on the GLES device (llvmpipe, 320 × 180): the demo sedan loaded through setCar and shown,
// then frames before and after host commands — a door opened, another paint, a plate text — each of
// which must change the picture where the car is, while a frame without a command stays the same.
// The frames are written as PNGs next to the test for a look.

#include <filesystem>

#include "DemoBundles.h"
#include "platform/core/Screen.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/render/RenderTargetIdentifier.h"
#include "showroom/xrp/LightSystem.h"

namespace AppTest {
namespace {

namespace fs = std::filesystem;
using Platform::Gfx::Image;

// Share of pixels whose colour differs by more than 8/255 in any channel: llvmpipe renders the same frame
// identically, so anything above noise is a change of the picture.
float changed(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height || a.empty()) return 1.0f;
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const glm::vec4 d = glm::abs(a.pixel(x, y) - b.pixel(x, y));
            if (std::max({d.r, d.g, d.b}) > 8.0f / 255.0f) ++count;
        }
    return static_cast<float>(count) / static_cast<float>(a.width * a.height);
}

class AppGpu : public AppFixture {
public:
    static void SetUpTestSuite() { prepareDemoBundles(PLATE_ATLAS); }
    static void TearDownTestSuite() { removeDemoBundles(); }

    void SetUp() override {
        AppFixture::SetUp();
        std::string error;
        Platform::Gfx::Gles::GlesDeviceConfig config;
        config.screenSize = {320, 180};
        device = Platform::Gfx::Gles::GlesDevice::create(config, error);
        ASSERT_TRUE(device) << error;
        Platform::Screen::setSize(320, 180);
        // Live frames only, so that every frame shows the scene as it stands.
        pipelineAsset->isLazyRender = false;
        camera->setClearFlags(Platform::CameraClearFlags::SolidColor);
        camera->setBackgroundColor(Platform::Color(0.18f, 0.19f, 0.21f, 1.0f));
        XRP::LightSystem::setDirDirect(glm::normalize(glm::vec3(-0.4f, 0.8f, 0.45f)));
        XRP::LightSystem::setColorDirect(Platform::Color(1.0f, 0.97f, 0.92f, 1.0f));
        XRP::LightSystem::setColorAmbient(Platform::Color(0.32f, 0.34f, 0.38f, 1.0f));
        Platform::RenderPipelineManager::attach(frames->player(), *device);
        serveDemoBundles(*this, server);
        // A front three-quarter view of the whole car from the left.
        auto& view = *main->views[0];
        view.origin = {0.0f, 0.65f, 0.0f};
        view.yaw = 135.0f;
        view.pitch = 8.0f;
        view.posZ = -8.5f;
        view.fov = 32.0f;
        main->setView(Controller::App::ViewType::Default, false);
    }
    void TearDown() override {
        AppFixture::TearDown();
        device.reset();
    }

    Image shot(const std::string& name) {
        frame(2);
        Image image = Platform::Graphics::readPixels(Platform::RenderTargetIdentifier::cameraTarget());
        std::string error;
        EXPECT_TRUE(image.savePng(fs::path(APP_FRAMES) / ("app_" + name + ".png"), error)) << error;
        return image;
    }

    std::unique_ptr<Platform::Gfx::Gles::GlesDevice> device;
    Platform::BundleServer server;
};

TEST_F(AppGpu, CommandsChangeThePicture) {
    send("setAssetBundlePath", {server.origin() + "/Orvanta/AssetBundles/"});
    ASSERT_EQ(send("setCar", {std::string("DemoSedan")}), json(true, "setCar DemoSedan Success"));
    ASSERT_TRUE(waitForCallback(*this, "onLoadCarFinish"));
    ASSERT_EQ(send("showCar"), json(true, "showCar Success"));
    ASSERT_TRUE(waitForCallback(*this, "onCarAnimationFinish"));

    const Image shown = shot("shown");
    const Image again = shot("shown_again");
    EXPECT_LT(changed(shown, again), 0.001f) << "nothing changed, nothing moves";

    EXPECT_EQ(send("setDoor", {0, 1.0f}), json(true, "setDoor LF Success"));
    frame(24);  // the door's 2 s
    const Image doorOpen = shot("door_open");
    EXPECT_GT(changed(again, doorOpen), 0.005f) << "the open door shows";

    EXPECT_EQ(send("setCarPaint", {1}), json(true, "setCarPaint Success"));
    frame(24);
    const Image repainted = shot("repainted");
    EXPECT_GT(changed(doorOpen, repainted), 0.02f) << "the body has another paint";

    EXPECT_EQ(send("setLicense", {std::string("京A123456")}), json(true, "setLicense Success"));
    const Image plate = shot("plate");
    EXPECT_GT(changed(repainted, plate), 0.0f) << "the plate text changes the plate";
    EXPECT_LT(changed(repainted, plate), 0.02f) << "and nothing but the plate";
}

}  // namespace
}  // namespace AppTest
