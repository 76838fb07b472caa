// The default scenes on the GLES device (llvmpipe, 320 × 180 unless SHOWROOM_SCENES_SIZE says
// otherwise): the authored sky system behind the demo sedan, driven by the host's commands — noon, night
// with rain, the festival backdrop — checked by measurable properties of the frames. The frames are
// written as PNGs next to the test (SHOWROOM_SCENES_IMAGES: into that folder instead). The scenes come
// from the content folder as the module loads them (loadDefaultScenes).

#include <cstdlib>
#include <filesystem>

#include "DemoBundles.h"
#include "platform/assets/MaterialFile.h"
#include "platform/core/Screen.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/render/RenderTargetIdentifier.h"
#include "platform/render/Shader.h"
#include "showroom/car_rp/CarPipeline.h"
#include "platform/render/RenderRegistration.h"
#include "platform/serialize/CoreRegistration.h"
#include "showroom/scenes/SceneContent.h"
#include "showroom/scenes/SceneRegistration.h"
#include "showroom/scenes/SceneBlank.h"
#include "showroom/scenes/SceneCharger.h"
#include "showroom/scenes/SceneEnergyCenter.h"
#include "showroom/scenes/SceneFestival.h"
#include "showroom/scenes/SceneSkySystem.h"

namespace ScenesTest {
namespace {

namespace fs = std::filesystem;
using Platform::Gfx::Image;

const fs::path contentRoot = APP_CONTENT;

glm::ivec2 frameSize() {
    if (const char* s = std::getenv("SHOWROOM_SCENES_SIZE")) {
        int w = 0, h = 0;
        if (std::sscanf(s, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) return {w, h};
    }
    return {320, 180};
}

float linearToGamma(float c) { return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f; }

// The mean of a rectangle in 0..1 screen units (origin bottom left).
glm::vec4 mean(const Image& image, float x0, float y0, float x1, float y1) {
    glm::vec4 sum(0.0f);
    int n = 0;
    for (int y = int(y0 * image.height); y < int(y1 * image.height); ++y)
        for (int x = int(x0 * image.width); x < int(x1 * image.width); ++x, ++n) sum += image.pixel(x, y);
    return n ? sum / float(n) : sum;
}
float luminance(const glm::vec4& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

class ScenesGpu : public AppTest::AppFixture {
public:
    static void SetUpTestSuite() { AppTest::prepareDemoBundles(PLATE_ATLAS); }
    static void TearDownTestSuite() { AppTest::removeDemoBundles(); }

    ScenesGpu() {
        authorScenes = [this] {
            auto& scene = frames->scene();
            std::string error;
            Platform::registerCoreTypes();
            Platform::registerRenderTypes();
            Controller::App::registerSceneTypes();
            auto scenes = Controller::App::loadDefaultScenes(scene, contentRoot, Platform::shaderFolderLookup(contentRoot / "shaders"),
                                                             main, error);
            ASSERT_TRUE(scenes) << error;
            skySystem = scenes->skySystem;
            skyScene = scenes->skyScene;
            festival = scenes->festival;
            pages = scenes->pages;
            pipelineAsset->matBG = scenes->matBackground;
            pipelineAsset->shaderFillCache = Platform::Shader::loadFile(contentRoot / "shaders/pipeline/FillCache.shader");
            main->dirLights = {{-0.4f, 0.8f, 0.45f}};
        };
    }

    void SetUp() override {
        size = frameSize();
        std::string error;
        Platform::Gfx::Gles::GlesDeviceConfig config;
        config.screenSize = size;
        device = Platform::Gfx::Gles::GlesDevice::create(config, error);
        ASSERT_TRUE(device) << error;
        Platform::Graphics::setDevice(device.get());
        Platform::Screen::setSize(size.x, size.y);
        AppFixture::SetUp();
        pipelineAsset->isLazyRender = false;
        Platform::RenderPipelineManager::attach(frames->player(), *device);
        AppTest::serveDemoBundles(*this, server);
        auto& view = *main->views[0];
        view.origin = {0.0f, 0.65f, 0.0f};
        view.yaw = 135.0f;
        view.pitch = 6.0f;
        view.posZ = -8.0f;
        view.fov = 34.0f;
        main->setView(Controller::App::ViewType::Default, false);
    }
    void TearDown() override {
        AppFixture::TearDown();
        device.reset();
    }

    void loadCar() {
        send("setAssetBundlePath", {server.origin() + "/Orvanta/AssetBundles/"});
        ASSERT_EQ(send("setCar", {std::string("DemoSedan")}), AppTest::json(true, "setCar DemoSedan Success"));
        ASSERT_TRUE(AppTest::waitForCallback(*this, "onLoadCarFinish"));
        ASSERT_EQ(send("showCar"), AppTest::json(true, "showCar Success"));
        ASSERT_TRUE(AppTest::waitForCallback(*this, "onCarAnimationFinish"));
    }

    Image shot(const std::string& name, const std::string& prefix = "scenes-") {
        frame(3);
        Image image = Platform::Graphics::readPixels(Platform::RenderTargetIdentifier::cameraTarget());
        const char* folder = std::getenv("SHOWROOM_SCENES_IMAGES");
        Image shown = image;
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x) {
                const glm::vec4 c = shown.pixel(x, y);
                shown.setPixel(x, y, {linearToGamma(c.r), linearToGamma(c.g), linearToGamma(c.b), 1.0f});
            }
        std::string error;
        const fs::path out = folder ? fs::path(folder) : fs::path(SCENES_FRAMES);
        EXPECT_TRUE(shown.savePng(out / (prefix + name + ".png"), error)) << error;
        return image;
    }

    glm::ivec2 size;
    std::unique_ptr<Platform::Gfx::Gles::GlesDevice> device;
    Platform::BundleServer server;
    Environment::SkySystem* skySystem = nullptr;
    Controller::App::SceneSkySystem* skyScene = nullptr;
    Controller::App::SceneFestival* festival = nullptr;
    Controller::App::PageScenes pages;
};

TEST_F(ScenesGpu, HostCommandsChangeTheDefaultScene) {
    loadCar();
    send("setTime", {0.5f, false});
    const Image noon = shot("noon");
    const glm::vec4 noonSky = mean(noon, 0.0f, 0.85f, 1.0f, 1.0f);
    EXPECT_GT(noonSky.b, noonSky.r) << "a blue sky at noon";
    EXPECT_GT(luminance(noonSky), 0.15f);

    send("setTime", {0.0f, false});
    send("setRainy", {1.0f, false});
    frame(4);
    const Image night = shot("night-rain");
    const glm::vec4 nightSky = mean(night, 0.0f, 0.85f, 1.0f, 1.0f);
    EXPECT_LT(luminance(nightSky), 0.25f * luminance(noonSky)) << "the night sky is dark";
    EXPECT_TRUE(skyScene->isEffect());

    send("setRainy", {0.0f, false});
    send("setTime", {0.75f, false});
    EXPECT_EQ(send("setDefaultScene", {1}), AppTest::json(true, "setDefaultScene SpringFestival Success"));
    frame(4);
    const Image evening = shot("festival-night");
    // The fireworks burst over the evening picture, whose own lights are all warm: bright green or blue
    // sparks in the upper half come from them alone.
    int sparks = 0;
    for (int y = evening.height / 2; y < evening.height; ++y)
        for (int x = 0; x < evening.width; ++x) {
            const glm::vec4 c = evening.pixel(x, y);
            sparks += std::max(c.g, c.b) > 0.25f && std::max(c.g, c.b) > 1.3f * c.r;
        }
    EXPECT_GT(sparks, evening.width * evening.height / 2000) << "fireworks in the evening sky";
    send("setTime", {0.5f, false});
    frame(2);
    const Image day = shot("festival-day");
    // The top of the frame shows the pictures' skies: deep blue by night, light blue by day.
    const glm::vec4 dayTop = mean(day, 0.0f, 0.9f, 1.0f, 1.0f);
    const glm::vec4 nightTop = mean(evening, 0.0f, 0.9f, 1.0f, 1.0f);
    EXPECT_GT(dayTop.b, dayTop.r);
    EXPECT_GT(luminance(dayTop), 3.0f * luminance(nightTop));
    // The car stands in front of the backdrop: the centre differs from the picture's edge colours.
    EXPECT_GT(glm::length(glm::vec3(mean(day, 0.45f, 0.3f, 0.55f, 0.45f)) - glm::vec3(dayTop)), 0.05f);
    // It stands on the square: the floor under the body, between the wheels, lies in its shadow, darker
    // than the lamp-lit paving just behind the car at the same height of the frame.
    EXPECT_LT(luminance(mean(day, 0.52f, 0.36f, 0.58f, 0.39f)), 0.8f * luminance(mean(day, 0.75f, 0.36f, 0.82f, 0.39f)));
    EXPECT_LT(luminance(mean(evening, 0.52f, 0.36f, 0.58f, 0.39f)), 0.8f * luminance(mean(evening, 0.75f, 0.36f, 0.82f, 0.39f)));
}

// The sky scene with the demo sedan through the hours and weathers the host can set: the ground beside
// the car reads (brighter than black even at midnight and under full overcast, where a floor lit by the
// scene's ambient alone went black and the car floated in a void) and the floor under the body lies in
// the car's shadow. The frames are also the pictures of the environment's documentation.
TEST_F(ScenesGpu, TheSkyFloorCarriesTheCarAtEveryHourAndWeather) {
    loadCar();
    struct Case {
        const char* name;
        float time, rain, snow, cloud, overcast;
        float floorAtLeast;  // linear luminance of the floor beside the car
        bool dark = false;
    };
    const Case cases[] = {
        {"noon", 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f},
        {"golden-hour", 0.27f, 0.0f, 0.0f, 0.0f, 0.0f, 0.03f},
        {"night", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.02f},
        {"clouds", 0.5f, 0.0f, 0.0f, 0.6f, 0.2f, 0.05f},
        {"overcast", 0.5f, 0.0f, 0.0f, 1.0f, 1.0f, 0.03f},
        {"rain", 0.5f, 1.0f, 0.0f, 0.5f, 0.6f, 0.02f},
        {"snow", 0.5f, 0.0f, 1.0f, 0.4f, 0.5f, 0.05f},
        {"dark-noon", 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.02f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        send("setTime", {c.time, false});
        send("setRainy", {c.rain, false});
        send("setSnowy", {c.snow, false});
        send("setCloudy", {c.cloud, false});
        send("setYin", {c.overcast, false});
        send("setDarkTheme", {c.dark});
        frame(6);
        const Image image = shot(c.name, "environment-");
        const float under = luminance(mean(image, 0.52f, 0.36f, 0.58f, 0.39f));
        const float beside = luminance(mean(image, 0.75f, 0.36f, 0.82f, 0.39f));
        EXPECT_GT(beside, c.floorAtLeast) << "the floor beside the car";
        EXPECT_LT(under, 0.7f * beside) << "the shadow under the car " << under << ", the floor beside " << beside;
    }
}

// The page scenes as their pages would show them: the charging backdrop with the cable at the port, the
// blank and the energy-centre backdrops.
TEST_F(ScenesGpu, PageScenesShowTheirBackdropsAndCables) {
    loadCar();
    send("setTime", {0.5f, false});
    const Image noon = shot("page-none");
    ASSERT_TRUE(pages.charger && pages.blank && pages.energyCenter);
    EXPECT_FALSE(pages.charger->bg->enabled()) << "hidden until its page is shown";
    // Charging on the sedan's port (right, behind the rear wheel), seen from the right rear.
    EXPECT_EQ(send("setCharger", {1, 2}), AppTest::json(true, "setCharger Success"));
    main->views[0]->yaw = 30.0f;
    main->setView(Controller::App::ViewType::Default, false);
    pages.charger->setVisible(true, true);
    frame(8);
    const Image charger = shot("page-charger");
    // The charging cable's pulses and the post's display glow green (more green than the plate alone).
    const auto green = [](const Image& image) {
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const glm::vec4 c = image.pixel(x, y);
                n += c.g > 0.3f && c.g > 2.0f * c.r && c.g > 1.3f * c.b;
            }
        return n;
    };
    EXPECT_GT(green(charger), green(noon) + charger.width * charger.height / 4000);
    pages.charger->setVisible(false, true);
    send("setCharger", {1, 0});
    main->views[0]->yaw = 135.0f;
    main->setView(Controller::App::ViewType::Default, false);
    frame(8);
    pages.blank->setVisible(true, true);
    frame(8);
    const Image blank = shot("page-blank");
    // The plain light grey backdrop replaces the blue sky.
    const glm::vec4 blankTop = mean(blank, 0.0f, 0.9f, 1.0f, 1.0f);
    EXPECT_NEAR(blankTop.b, blankTop.r, 0.05f);
    EXPECT_GT(luminance(blankTop), 0.3f);
    pages.blank->setVisible(false, true);
    frame(8);
    pages.energyCenter->setVisible(true, true);
    frame(8);
    const Image energy = shot("page-energy");
    // Teal rising into a pale top.
    const glm::vec4 energyTop = mean(energy, 0.0f, 0.9f, 1.0f, 1.0f);
    const glm::vec4 energyLow = mean(energy, 0.0f, 0.55f, 0.2f, 0.65f);
    EXPECT_GT(luminance(energyTop), luminance(energyLow));
    pages.energyCenter->setVisible(false, true);
    frame(8);
}

// With lazy rendering: after each command the pipeline goes back to Still once nothing moves. Falling rain
// or snow keeps it live for as long as it falls; the festival effect and charging get the effect manager's
// extra time (4 s here), so the pipeline stays live at least that long after the change.
class ScenesGpuLazy : public ScenesGpu {
public:
    void SetUp() override {
        ScenesGpu::SetUp();
        pipelineAsset->isLazyRender = true;
    }
    static CarRP::ERenderState state() {
        auto* pipeline = CarRP::CarPipeline::Instance();
        return pipeline ? pipeline->renderState() : CarRP::ERenderState::Dynamic;
    }
    // Frames until the pipeline is still, or -1 after `limit` frames.
    int framesUntilStill(int limit = 120) {
        for (int i = 1; i <= limit; ++i) {
            frame();
            if (state() == CarRP::ERenderState::Still) return i;
        }
        return -1;
    }
};

TEST_F(ScenesGpuLazy, StillAfterChangesLiveWhileEffectsRun) {
    loadCar();
    send("setRenderExtraTime", {0.0f, 4.0f});
    ASSERT_GT(framesUntilStill(), 0) << "after the car was shown";
    struct Case {
        const char* command;
        std::vector<Platform::HostValue> args;
        bool effect;
        bool falling;
    };
    const std::vector<Case> cases{
        {"setTime", {0.3f, true}, false, false},  {"setCloudy", {0.5f, true}, false, false},
        {"setYin", {0.3f, false}, false, false},  {"setSun", {false}, false, false},
        {"setRainy", {0.8f, true}, true, true},   {"setRainy", {0.0f, false}, false, false},
        {"setSnowy", {0.6f, false}, true, true},  {"setSnowy", {0.0f, false}, false, false},
        {"setDefaultScene", {1}, true, false},    {"setDefaultScene", {0}, false, false},
        // Charging counts as an effect for the effect manager: live for its extra time, then still.
        {"setCharger", {1, 2}, true, false},     {"setCharger", {1, 0}, false, false},
        {"setDarkTheme", {true}, false, false},   {"setDarkTheme", {false}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        send(c.command, c.args);
        frame();
        EXPECT_NE(state(), CarRP::ERenderState::Still) << "the change renders live";
        EXPECT_FLOAT_EQ(extraTime(), c.effect ? 4.0f : 0.0f);
        if (c.falling) {
            // Twice the extra time: still live, the drops keep moving.
            for (int i = 0; static_cast<float>(i) * AppTest::frameTime < 8.0f; ++i) {
                frame();
                ASSERT_NE(state(), CarRP::ERenderState::Still) << "live while it falls, frame " << i;
            }
            continue;
        }
        const int frames = framesUntilStill();
        ASSERT_GT(frames, 0) << "still again";
        if (c.effect) {
            EXPECT_GE(static_cast<float>(frames) * AppTest::frameTime, 4.0f) << "live for the effect's extra time";
        }
        for (int i = 0; i < 4; ++i) {
            frame();
            EXPECT_EQ(state(), CarRP::ERenderState::Still) << "nothing moves, frame " << i;
        }
    }
}

}  // namespace
}  // namespace ScenesTest
