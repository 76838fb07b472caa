// The authored sky system through the car pipeline on the GLES device (llvmpipe): a test object on the
// floor with its ground shadow under the sky at noon, golden hour, night, full overcast, rain and snow,
// in the bright and the dark theme, measured on the linear frame: sky colour against the gradient
// texture, night against noon, the horizon without an edge, the shadow, the wet and the white floor.
// With SHOWROOM_ENVIRONMENT_IMAGES set to a folder, every frame is also written there as a PNG (the
// sRGB transfer applied for display); SHOWROOM_ENVIRONMENT_SIZE ("1280x720") changes the frame size.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RuntimeTest.h"

#include "TestPipeline.h"
#include "platform/assets/MaterialFile.h"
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
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/car_rp/CarPipelineAsset.h"
#include "platform/render/RenderRegistration.h"
#include "platform/serialize/CoreRegistration.h"
#include "showroom/environment/EnvironmentRegistration.h"
#include "showroom/environment/GradientEx.h"
#include "showroom/environment/ParticleSystemGPU.h"
#include "showroom/environment/SkyContent.h"
#include "showroom/xrp/ReflectionSystem.h"
#include "showroom/xrp/XPipeline.h"
#include "tests/render/RenderTestSupport.h"

namespace EnvironmentTest {
namespace {

using namespace Platform;

glm::ivec2 frameSize() {
    if (const char* s = std::getenv("SHOWROOM_ENVIRONMENT_SIZE")) {
        int w = 0, h = 0;
        if (std::sscanf(s, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) return {w, h};
    }
    return {320, 180};
}

float luminance(const glm::vec4& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

struct Weather {
    const char* name;
    float time = 0.5f;
    bool dark = false;
    float overcast = 0.0f;
    float cloud = 0.0f;
    float rain = 0.0f;
    float snow = 0.0f;
    // Toward the sun by day, the moon by night, as the sky scene aims the light; the high noon sun is
    // out of view, the low golden-hour sun and the night's moon stand in the picture.
    glm::vec3 light{0.35f, 0.88f, 0.32f};
};

const glm::vec3 goldenSun{-0.62f, 0.17f, 0.76f};
const glm::vec3 moonLight{-0.72f, 0.17f, 0.66f};

class EnvironmentGpu : public TestSupport::RuntimeTest {
protected:
    void SetUp() override {
        size = frameSize();
        std::string error;
        Gfx::Gles::GlesDeviceConfig config;
        config.screenSize = size;
        device = Gfx::Gles::GlesDevice::create(config, error);
        ASSERT_TRUE(device) << error;
        Graphics::setDevice(device.get());
        Screen::setSize(size.x, size.y);
        player = std::make_unique<Player>(scene);

        camera = scene.createObject(Camera::mainCameraName)->addComponent<Camera>();
        camera->setFieldOfView(40.0f);
        camera->transform()->setPosition({4.6f, 1.5f, -6.6f});
        camera->transform()->lookAt({0.0f, 0.9f, 0.0f});

        registerCoreTypes();
        registerRenderTypes();
        Environment::registerEnvironmentTypes();
        const auto shaders = shaderFolderLookup(TestSupport::contentDir() / "shaders");
        auto content = Environment::loadSkyContent(scene, TestSupport::contentDir(), shaders, error);
        ASSERT_TRUE(content) << error;
        sky = content->skySystem;
        skyRoot = content->root;

        // The test object: a body with a cabin on four wheels that stand on the floor, and its soft
        // ground shadow.
        // The car paint reflects the environment's own sky cube map, filtered by the reflection system.
        auto paint = std::make_shared<Material>(TestSupport::contentShader("CarPaint.shader"), "Paint");
        paint->setColor("_Color", Color(0.45f, 0.03f, 0.025f, 1.0f));
        place(Primitives::cube(), paint, {0.0f, 0.64f, 0.0f}, {1.8f, 0.62f, 4.3f});
        place(Primitives::cube(), paint, {0.0f, 1.19f, -0.25f}, {1.5f, 0.5f, 2.3f});
        auto tyre = std::make_shared<Material>(TestSupport::contentShader("Lit.shader"), "Tyre");
        tyre->setColor("_Color", Color(0.03f, 0.03f, 0.032f, 1.0f));
        for (float x : {-0.8f, 0.8f})
            for (float z : {-1.38f, 1.38f}) place(Primitives::sphere(), tyre, {x, 0.34f, z}, {0.3f, 0.68f, 0.68f});
        auto shadow = std::make_shared<Material>(TestSupport::contentShader("CarShadow.shader"), "Shadow");
        auto* shadowQuad = place(Primitives::quad(), shadow, {0.0f, 0.01f, 0.0f}, {2.9f, 5.4f, 1.0f});
        shadowQuad->transform()->setEulerAngles({90.0f, 0.0f, 0.0f});

        asset = std::make_shared<CarRP::CarPipelineAsset>();
        asset->matBG = content->matBackground;
        asset->shaderFillCache = TestSupport::contentShader("pipeline/FillCache.shader");
        RenderPipelineManager::setActiveAsset(asset);
        skyRoot->setActive(true);
    }
    void TearDown() override {
        if (skyRoot) skyRoot->setActive(false);
        if (device)
            for (const auto& d : device->diagnostics()) ADD_FAILURE() << Gfx::toString(d.kind) << ": " << d.message;
        RuntimeTest::TearDown();
    }

    MeshRenderer* place(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, const glm::vec3& position,
                        const glm::vec3& scale) {
        auto* object = scene.createObject(material->name());
        object->transform().setPosition(position);
        object->transform().setLocalScale(scale);
        auto* renderer = object->addComponent<MeshRenderer>();
        renderer->setMesh(std::move(mesh));
        renderer->setSharedMaterial(std::move(material));
        return renderer;
    }

    // The weather applied, `seconds` of frames 0.1 s apart, and the last frame read back.
    Gfx::Image render(const Weather& w, float seconds = 0.3f) {
        sky->setIsDarkTheme(w.dark);
        sky->setTime(w.time);
        sky->yin.setDensity(w.overcast);
        sky->cloud.setDensity(w.cloud);
        sky->rain.setDensity(w.rain);
        sky->snow.setDensity(w.snow);
        sky->lightDirect.setDir(glm::normalize(w.light));
        const auto image = advance(seconds);
        save(image, w.name);
        return image;
    }
    Gfx::Image advance(float seconds) {
        for (float t = 0.0f; t < seconds - 0.05f; t += 0.1f) {
            player->step(0.1f);
            RenderPipelineManager::renderFrame(*device);
        }
        Gfx::cmd::Attachment screen;
        screen.screen = true;
        auto image = std::make_shared<Gfx::Image>();
        device->submit(std::vector<Gfx::GfxCommand>{Gfx::cmd::ReadPixels{screen, image, "readPixels"}});
        return *image;
    }

    static void save(const Gfx::Image& image, const std::string& name) {
        const char* folder = std::getenv("SHOWROOM_ENVIRONMENT_IMAGES");
        if (!folder) return;
        Gfx::Image shown = image;
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x) {
                const glm::vec4 c = shown.pixel(x, y);
                shown.setPixel(x, y, {linearToGamma(c.r), linearToGamma(c.g), linearToGamma(c.b), 1.0f});
            }
        std::string error;
        EXPECT_TRUE(shown.savePng(std::filesystem::path(folder) / ("environment-" + name + ".png"), error)) << error;
    }

    // The mean of a rectangle given in 0..1 screen units (origin bottom left).
    glm::vec4 mean(const Gfx::Image& image, float x0, float y0, float x1, float y1) const {
        glm::vec4 sum(0.0f);
        int n = 0;
        for (int y = int(y0 * image.height); y < int(y1 * image.height); ++y)
            for (int x = int(x0 * image.width); x < int(x1 * image.width); ++x, ++n) sum += image.pixel(x, y);
        return n ? sum / float(n) : sum;
    }

    glm::ivec2 size;
    std::unique_ptr<Gfx::Gles::GlesDevice> device;
    Scene scene;
    std::unique_ptr<Player> player;
    Camera* camera = nullptr;
    Environment::SkySystem* sky = nullptr;
    SceneObject* skyRoot = nullptr;
    std::shared_ptr<CarRP::CarPipelineAsset> asset;
};

TEST_F(EnvironmentGpu, NoonSkyMatchesItsGradientAndMeetsTheFloorWithoutAnEdge) {
    const auto image = render({"noon"});
    // A pixel high in the sky: its colour is the gradient texture at its direction and the time of day.
    const int x = size.x / 2, y = size.y - 3;
    const Ray ray = camera->screenPointToRay({float(x) + 0.5f, float(y) + 0.5f});
    const float u = 1.0f - std::pow(std::clamp(ray.direction().y, 0.0f, 1.0f), 0.42f);
    const Color want = sky->sky.tex->getPixelBilinear(u, 0.5f);
    const glm::vec4 got = image.pixel(x, y);
    // Tolerance: two 8-bit stores (the sRGB camera target, the screen) and the bilinear texel spacing.
    EXPECT_NEAR(got.r, want.r, 0.02f);
    EXPECT_NEAR(got.g, want.g, 0.02f);
    EXPECT_NEAR(got.b, want.b, 0.02f);
    EXPECT_GT(got.b, got.r * 1.5f) << "a blue sky";
    // No hard horizon: along the left edge (sky, horizon, floor) no two neighbouring rows differ by
    // more than 0.1 of luminance. The sky brightens fastest just above the horizon (about 0.07 per row
    // at 180 rows); the old studio background's floor line jumped by 0.25.
    float worst = 0.0f;
    for (int row = 1; row < size.y; ++row)
        worst = std::max(worst, std::abs(luminance(image.pixel(2, row)) - luminance(image.pixel(2, row - 1))));
    EXPECT_LT(worst, 0.1f);
}

TEST_F(EnvironmentGpu, TheFloorReadsAndTheObjectCastsItsShadowOnItAtEveryHourAndWeather) {
    Weather night{"night-floor", 0.0f};
    night.light = moonLight;
    // Linear luminance: about 0.23 under the noon sun; 0.018 (about 37 of 255 on the sRGB screen) is a
    // ground that still reads under the moon instead of a black void (lit by the night's ambient alone
    // it stayed near 0.015).
    struct Case {
        Weather weather;
        float floorAtLeast;
    };
    const Case cases[] = {
        {{"noon-floor"}, 0.1f},
        {night, 0.018f},
        {{"overcast-floor", 0.5f, false, 1.0f, 1.0f}, 0.03f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weather.name);
        const auto image = render(c.weather);
        // The floor seen under the body, between the wheels, against open floor beside the object.
        const auto at = [&](const glm::vec3& world) {
            const glm::vec3 p = camera->worldToScreenPoint(world);
            return glm::vec4(image.pixel(int(p.x), int(p.y)));
        };
        const glm::vec4 shaded = (at({0.55f, 0.0f, -0.3f}) + at({0.55f, 0.0f, 0.3f})) * 0.5f;
        const glm::vec4 open = (at({3.2f, 0.0f, -2.0f}) + at({-3.0f, 0.0f, 2.5f})) * 0.5f;
        EXPECT_LT(luminance(shaded), luminance(open) * 0.7f) << "shadow " << luminance(shaded) << " floor " << luminance(open);
        EXPECT_GT(luminance(open), c.floorAtLeast) << "a lit floor";
    }
}

TEST_F(EnvironmentGpu, TimesWeatherAndThemesChangeThePicture) {
    const auto noon = render({"noon"});
    Weather goldenHour{"golden-hour", 0.27f};
    goldenHour.light = goldenSun;
    const auto golden = render(goldenHour);
    Weather midnight{"night", 0.0f};
    midnight.light = moonLight;
    const auto night = render(midnight);
    const auto overcast = render({"overcast", 0.5f, false, 1.0f, 1.0f});
    const auto clouds = render({"clouds", 0.5f, false, 0.2f, 0.6f});
    const auto rain = render({"rain", 0.5f, false, 0.6f, 0.5f, 1.0f}, 2.0f);
    sky->rain.duration = 0.0f;
    const auto snow = render({"snow", 0.5f, false, 0.5f, 0.4f, 0.0f, 1.0f}, 4.0f);
    sky->snow.duration = 0.0f;
    const auto dark = render({"dark-noon", 0.5f, true});
    const auto whole = [&](const Gfx::Image& i) { return luminance(mean(i, 0.0f, 0.0f, 1.0f, 1.0f)); };
    const auto skyTop = [&](const Gfx::Image& i) { return mean(i, 0.0f, 0.85f, 1.0f, 1.0f); };
    const auto floorNear = [&](const Gfx::Image& i) { return luminance(mean(i, 0.7f, 0.02f, 0.95f, 0.1f)); };

    EXPECT_GT(whole(noon), 10.0f * whole(night)) << "night is at least ten times darker than noon";
    const glm::vec4 goldenHorizon = mean(golden, 0.0f, 0.45f, 0.15f, 0.6f);
    EXPECT_GT(goldenHorizon.r, goldenHorizon.b) << "a warm horizon at golden hour";
    const glm::vec4 grey = skyTop(overcast);
    EXPECT_LT(std::abs(grey.b - grey.r), 0.08f) << "an overcast sky is grey";
    EXPECT_GT(skyTop(noon).b - skyTop(noon).r, 0.2f);
    EXPECT_GT(floorNear(snow), 1.3f * floorNear(noon)) << "snow whitens the floor";
    EXPECT_LT(floorNear(rain), floorNear(noon)) << "a wet floor is darker";
    EXPECT_LT(whole(dark), 0.6f * whole(noon)) << "the dark theme";
    EXPECT_LT(luminance(skyTop(dark)), 0.5f * luminance(skyTop(noon))) << "the dark theme's sky";
    EXPECT_NE(whole(clouds), whole(noon));
}

// The share of pixels whose luminance differs by more than `by` between two frames, within the rows
// y0…y1 (0..1 from the bottom).
float changed(const Gfx::Image& a, const Gfx::Image& b, float by, float y0 = 0.0f, float y1 = 1.0f) {
    int n = 0, total = 0;
    for (int y = int(y0 * a.height); y < int(y1 * a.height); ++y)
        for (int x = 0; x < a.width; ++x, ++total) n += std::abs(luminance(a.pixel(x, y)) - luminance(b.pixel(x, y))) > by;
    return total ? float(n) / float(total) : 0.0f;
}

TEST_F(EnvironmentGpu, RainDropsFallBetweenTwoFramesAndStopWithTheRain) {
    const Weather rainy{"rain-moving", 0.5f, false, 0.6f, 0.5f, 1.0f};
    const auto first = render(rainy, 2.0f);
    const auto second = advance(0.1f);
    // Streaks move a good part of their length in 0.1 s: many pixels change from frame to frame.
    const float moving = changed(first, second, 0.03f);
    EXPECT_GT(moving, 0.003f) << "rain pixels move";
    EXPECT_LT(moving, 0.3f) << "drops, not noise over the whole frame";
    // The rain stops at once: the system is disposed and the picture holds still.
    sky->rain.duration = 0.0f;
    sky->rain.setDensity(0.0f);
    advance(0.3f);
    const auto dry = advance(0.1f);
    EXPECT_LT(changed(dry, advance(0.1f), 0.03f), 0.0002f) << "nothing moves without rain";
    EXPECT_FALSE(sky->rain.particleSystem->isPlaying());
}

TEST_F(EnvironmentGpu, HeavySnowShowsFlakesOverTheSkyAndAWhiterFloor) {
    const Weather snowy{"snow-flakes", 0.5f, false, 0.5f, 0.4f, 0.0f, 1.0f};
    const auto snow = render(snowy, 4.0f);
    // The same sky without the flakes: the density back at 0 disposes the system at once (the floor
    // loses its snow as well).
    sky->snow.duration = 0.0f;
    sky->snow.setDensity(0.0f);
    const auto bare = advance(0.3f);
    int flakes = 0, total = 0;
    for (int y = int(0.55f * snow.height); y < snow.height; ++y)
        for (int x = 0; x < snow.width; ++x, ++total) flakes += luminance(snow.pixel(x, y)) > luminance(bare.pixel(x, y)) + 0.04f;
    EXPECT_GT(float(flakes) / float(total), 0.002f) << "white flakes against the sky";
    const float floorSnow = luminance(mean(snow, 0.7f, 0.02f, 0.95f, 0.1f));
    const float floorBare = luminance(mean(bare, 0.7f, 0.02f, 0.95f, 0.1f));
    EXPECT_GT(floorSnow, 1.3f * floorBare) << "a white-dusted floor";
}

TEST_F(EnvironmentGpu, AStarFieldAndShootingStarsAtNightAndNoneAtNoon) {
    // Points clearly brighter than the sky around them (a 7×7 neighbourhood), away from the moon.
    const auto stars = [&](const Gfx::Image& image, const glm::vec3& moon) {
        const glm::vec3 m = camera->worldToScreenPoint(camera->transform()->position() + glm::normalize(moon) * 500.0f);
        const float keepOut = 0.08f * float(image.width);
        int n = 0;
        for (int y = int(0.6f * image.height); y < image.height - 3; ++y)
            for (int x = 3; x < image.width - 3; ++x) {
                if (glm::length(glm::vec2(float(x) - m.x, float(y) - m.y)) < keepOut) continue;
                float around = 0.0f;
                for (int dy = -3; dy <= 3; ++dy)
                    for (int dx = -3; dx <= 3; ++dx) around += luminance(image.pixel(x + dx, y + dy));
                around /= 49.0f;
                n += luminance(image.pixel(x, y)) > around * 1.5f + 0.01f;
            }
        return n;
    };
    Weather clearNight{"night-stars", 0.0f};
    clearNight.light = moonLight;
    const int night = stars(render(clearNight, 1.0f), moonLight);
    EXPECT_GT(night, 15) << "stars at night";
    EXPECT_TRUE(sky->planet.star->isPlaying());
    // A shooting star in flight: streaks where the frame after the flight has none (the star field
    // hidden, so that only the flight differs).
    dynamic_cast<Environment::ParticleSystemGPU&>(*sky->planet.star).system().renders[0]->enable = false;
    for (int i = 0; i < 60 && !(sky->planet.timerShootingStar > 0.3f && sky->planet.timerShootingStar < 0.6f); ++i) advance(0.1f);
    ASSERT_GT(sky->planet.timerShootingStar, 0.3f) << "a flight 2 s after the stars began";
    const auto flying = advance(0.1f);
    for (int i = 0; i < 20 && sky->planet.timerShootingStar > 0.0f; ++i) advance(0.1f);
    ASSERT_EQ(sky->planet.timerShootingStar, 0.0f) << "the flight is over";
    const float streaks = changed(flying, advance(0.1f), 0.02f, 0.5f, 1.0f);
    EXPECT_GT(streaks, 0.0003f) << "a streak in flight";
    EXPECT_LT(streaks, 0.02f) << "thin streaks";
    dynamic_cast<Environment::ParticleSystemGPU&>(*sky->planet.star).system().renders[0]->enable = true;
    const int noon = stars(render({"noon-stars"}), Weather{}.light);
    EXPECT_EQ(noon, 0) << "none at noon";
    EXPECT_FALSE(sky->planet.star->isPlaying());
}

}  // namespace
}  // namespace EnvironmentTest
