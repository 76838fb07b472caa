// The root on the GLES device (llvmpipe, 320 × 180): the demo sedan loaded through setCar and shown,
// then frames before and after host commands — a door opened, another paint, a plate text — each of
// which must change the picture where the car is, while a frame without a command stays the same.
// The frames are written as PNGs next to the test for a look.

#include <filesystem>

#include "DemoBundles.h"
#include "platform/core/Screen.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/render/RenderTargetIdentifier.h"
#include "platform/serialize/ContentLibrary.h"
#include "showroom/controller/CarController.h"
#include "showroom/controller_app/HighlightMgr.h"
#include "showroom/controller_app/AppRegistration.h"
#include "showroom/xrp/LightSystem.h"
#include "showroom/xrp/MeshRenderDrawer.h"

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

// Mean brightness (r + g + b) / 3 of the pixels in [x0, x1) × [y0, y1).
float brightness(const Image& image, int x0, int y0, int x1, int y1) {
    double sum = 0.0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const glm::vec4 p = image.pixel(x, y);
            sum += (p.r + p.g + p.b) / 3.0;
        }
    return static_cast<float>(sum / std::max(1, (x1 - x0) * (y1 - y0)));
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

    void loadAndShowCar() {
        send("setAssetBundlePath", {server.origin() + "/Orvanta/AssetBundles/"});
        ASSERT_EQ(send("setCar", {std::string("DemoSedan")}), json(true, "setCar DemoSedan Success"));
        ASSERT_TRUE(waitForCallback(*this, "onLoadCarFinish"));
        ASSERT_EQ(send("showCar"), json(true, "showCar Success"));
        ASSERT_TRUE(waitForCallback(*this, "onCarAnimationFinish"));
    }

    // The road, highlight and plates as the start-up scene authors them: the content's materials, the
    // road's surface a quad under the road object, the six plate mesh assets in the drawer.
    void authorContent() {
        Controller::App::registerAppTypes();
        library = std::make_unique<Platform::ContentLibrary>(APP_CONTENT);
        std::string error;
        main->matRoad = library->loadAs<Platform::Material>("assets/road.json", &error);
        ASSERT_TRUE(main->matRoad) << error;
        main->matHighlight = library->loadAs<Platform::Material>("assets/highlight.json", &error);
        ASSERT_TRUE(main->matHighlight) << error;
        auto mesh = library->loadAs<Platform::Mesh>("meshes/Quad.primitive", &error);
        ASSERT_TRUE(mesh) << error;
        auto* surface = frames->scene().createObject("Surface", road->sceneObject());
        surface->transform().setLocalPosition({0.0f, 0.003f, 0.0f});
        surface->transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
        surface->transform().setLocalScale({14.0f, 80.0f, 1.0f});
        auto* renderer = surface->addComponent<Platform::MeshRenderer>();
        renderer->setMesh(mesh);
        renderer->setSharedMaterial(main->matRoad);
        for (int i = 0; i < 6; ++i) {
            auto asset = std::dynamic_pointer_cast<XRP::MeshRenderAsset>(library->loadObject("assets/plates.json", i + 1).object);
            ASSERT_TRUE(asset) << "plate slot " << i;
            drawer->meshRenderAssets[static_cast<std::size_t>(i)] = asset;
        }
    }

    std::unique_ptr<Platform::ContentLibrary> library;
    std::unique_ptr<Platform::Gfx::Gles::GlesDevice> device;
    Platform::BundleServer server;
};

TEST_F(AppGpu, CommandsChangeThePicture) {
    loadAndShowCar();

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

// Driving fades the road in under the car and scrolls it from frame to frame; after the stop the road
// is gone and the picture is the one before.
TEST_F(AppGpu, DrivingShowsAMovingRoad) {
    authorContent();
    loadAndShowCar();
    const Image still = shot("road_still");
    // The lower third (rows from the bottom), where the floor under and around the car is.
    const auto lower = [](const Image& image) { return brightness(image, 0, 0, image.width, image.height / 3); };

    EXPECT_EQ(send("setDriving", {true}), json(true, "setDriving Success"));
    frame(8);  // full speed after 1 s
    const Image driving = shot("road_driving");
    const Image drivingLater = shot("road_driving_later");
    EXPECT_GT(changed(still, driving), 0.3f) << "the road shows under the car";
    EXPECT_LT(lower(driving), lower(still)) << "dark asphalt over the light backdrop";
    EXPECT_GT(changed(driving, drivingLater), 0.01f) << "the markings move";

    EXPECT_EQ(send("setDriving", {false}), json(true, "setDriving Success"));
    frame(16);  // 1 s braking, then the wheels roll on to their rest orientation
    const Image stopped = shot("road_stopped");
    EXPECT_LT(changed(still, stopped), 0.002f) << "the road is hidden again";
}

// The highlight darkens the backdrop and lights a glow behind the car, leaving the car as it is.
TEST_F(AppGpu, TheHighlightChangesOnlyTheBackdrop) {
    authorContent();
    loadAndShowCar();
    const Image before = shot("highlight_off");
    main->highlightMgr->setEnabled(true);
    frame(10);  // the 1 s tween
    const Image on = shot("highlight_on");
    const int top = on.height - 16;
    EXPECT_LT(brightness(on, 0, top, 16, on.height), 0.8f * brightness(before, 0, top, 16, on.height)) << "the backdrop's edge is darker";
    EXPECT_LT(changed(before, on), 0.9f) << "the car keeps its pixels";
    main->highlightMgr->setEnabled(false);
    frame(10);
    EXPECT_LT(changed(before, shot("highlight_off_again")), 0.002f);
}

// The plate text, no plate and the brand plate, seen close up at the front plate: each changes the plate
// and only the plate, and the same text gives the same picture again. The car's own plate renderers are
// off, so the empty text leaves no glyphs behind.
TEST_F(AppGpu, ThePlateShowsTextNothingOrTheBrand) {
    authorContent();
    loadAndShowCar();
    auto* car = main->carController();
    ASSERT_TRUE(car);
    ASSERT_EQ(car->licenses.size(), 2u);
    for (const auto& anchor : car->licenses) EXPECT_FALSE(anchor->sceneObject()->getComponent<Platform::MeshRenderer>()->enabled());
    auto& view = *main->views[0];
    view.origin = car->licenses[0]->position();
    view.posZ = -1.6f;
    view.fov = 30.0f;
    main->setView(Controller::App::ViewType::Default, false);
    const Image none = shot("plate_none");

    EXPECT_EQ(send("setLicense", {std::string("京A123456")}), json(true, "setLicense Success"));
    const Image text = shot("plate_text");
    EXPECT_GT(changed(none, text), 0.01f) << "the plate with its text appears";
    EXPECT_EQ(send("setLicense", {std::string("青石小舟")}), json(true, "setLicense Success"));
    const Image brand = shot("plate_brand");
    EXPECT_GT(changed(text, brand), 0.02f) << "the brand plate replaces the text plate";
    EXPECT_EQ(send("setLicense", {std::string("")}), json(true, "setLicense Success"));
    const Image cleared = shot("plate_cleared");
    EXPECT_LT(changed(none, cleared), 0.001f) << "no plate, no glyphs left";
    EXPECT_EQ(send("setLicense", {std::string("京A123456")}), json(true, "setLicense Success"));
    EXPECT_LT(changed(text, shot("plate_text_again")), 0.001f);
}

}  // namespace
}  // namespace AppTest
