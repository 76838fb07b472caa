// The sky-system scene as the default scene: the host's time, weather and sun reach the sky system; the
// directional light turns with the camera; the precipitation fades with their durations; the effect
// state and the pipeline's live frames follow.

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "ScenesFixture.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/render/RenderRegistration.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/controller_app/EffectMgr.h"
#include "showroom/environment/ParticleSystemGPU.h"
#include "showroom/environment/SkyContent.h"
#include "showroom/particle_gpu/ParticleGPURegistration.h"
#include "showroom/scenes/DataCameraRenderSet.h"

namespace ScenesTest {

using Controller::App::SceneSkySystem;

class SkyScene : public ScenesFixture {};

TEST_F(SkyScene, IsTheCurrentDefaultSceneAndItsSkySystemIsTheLightSource) {
    EXPECT_EQ(main->sceneMgr->sceneCur(), skyScene);
    EXPECT_TRUE(skySystem->sceneObject()->activeSelf());
    EXPECT_EQ(skyScene->lightProcessData(), static_cast<Environment::ILightProcessData*>(skySystem));
    EXPECT_EQ(main->skySystemWeather(), static_cast<Controller::App::ISkySystemWeather*>(skyScene));
}

// The host's hour is folded around noon and tweened over 2 s into the sky system's time.
TEST_F(SkyScene, HostTimeIsFoldedIntoTheSkySystem) {
    struct Case {
        float host;
        float sky;
    };
    for (const Case c : {Case{0.5f, 0.5f}, Case{0.75f, 0.25f}, Case{0.25f, 0.25f}, Case{1.0f, 0.0f}, Case{0.0f, 0.0f}, Case{0.9f, 0.1f}}) {
        send("setTime", {c.host, false});
        frame();
        EXPECT_NEAR(skySystem->time(), c.sky, 1e-5f) << "host " << c.host;
    }
    send("setTime", {0.5f, false});
    frame();
    send("setTime", {0.0f, true});
    frame(4);  // noon to midnight is half the tween's range: 1 s
    EXPECT_GT(skySystem->time(), 0.0f);
    EXPECT_LT(skySystem->time(), 0.5f);
    frame(6);
    EXPECT_NEAR(skySystem->time(), 0.0f, 1e-5f);
}

TEST_F(SkyScene, CloudOvercastAndSunReachTheModules) {
    send("setCloudy", {0.6f, true});
    send("setYin", {0.4f, false});
    send("setSun", {false});
    frame(4);
    EXPECT_NEAR(skySystem->yin.density(), 0.4f, 1e-5f) << "at once";
    EXPECT_GT(skySystem->cloud.density(), 0.0f) << "under way";
    EXPECT_LT(skySystem->cloud.density(), 0.6f);
    EXPECT_FLOAT_EQ(skySystem->planet.ratioSun(), 0.0f);
    frame(6);
    EXPECT_NEAR(skySystem->cloud.density(), 0.6f, 1e-5f);
    send("setSun", {true});
    frame();
    EXPECT_FLOAT_EQ(skySystem->planet.ratioSun(), 1.0f);
}

// Animated changes fade for the authored durations (rain 6 s, snow 10 s), immediate ones at once; the
// effect state follows whether anything falls.
TEST_F(SkyScene, PrecipitationDurationsAndEffectState) {
    struct Case {
        const char* command;
        float value;
        bool isAnim;
        float rainDuration;
        float snowDuration;
        bool effect;
    };
    const float snowAuthored = skySystem->snow.duration;
    const Case cases[] = {
        {"setRainy", 0.5f, true, 6.0f, snowAuthored, true},  {"setRainy", 0.0f, false, 0.0f, snowAuthored, false},
        {"setSnowy", 0.8f, true, 0.0f, 10.0f, true},  {"setRainy", 1.0f, false, 0.0f, 10.0f, true},
        {"setSnowy", 0.0f, false, 0.0f, 0.0f, true},  {"setRainy", 0.0f, true, 6.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        send(c.command, {c.value, c.isAnim});
        frame();
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.value));
        EXPECT_FLOAT_EQ(skySystem->rain.duration, c.rainDuration);
        EXPECT_FLOAT_EQ(skySystem->snow.duration, c.snowDuration);
        EXPECT_EQ(skyScene->isEffect(), c.effect);
        EXPECT_EQ(main->effectMgr->check(), c.effect);
    }
    EXPECT_FALSE(skyScene->setRainyCheck(0.0f, true));
    EXPECT_TRUE(skyScene->setRainyCheck(0.0f, false));
    EXPECT_TRUE(skyScene->setSnowyCheck(0.3f, false));
}

// The pipeline keeps live frames while rain falls (the effect manager's extra time) and goes back to
// Still once nothing moves any more.
TEST_F(SkyScene, PipelineLiveWhileRainFallsStillAfter) {
    send("setRenderExtraTime", {1.0f, 3.0f});
    frame(40);
    EXPECT_FLOAT_EQ(extraTime(), 1.0f);
    send("setRainy", {0.7f, true});
    frame(2);
    EXPECT_FLOAT_EQ(extraTime(), 3.0f) << "falling rain is a continuous effect";
    send("setRainy", {0.0f, false});
    frame(2);
    EXPECT_FLOAT_EQ(extraTime(), 1.0f);
}

TEST_F(SkyScene, LightDirectionFromCameraYaw) {
    // e = 90 - 50 w degrees above the horizon at azimuth theta = -yaw + 36 degrees.
    struct Case {
        float yaw;
        float w;
    };
    for (const Case c : {Case{0, 0}, Case{0, 1}, Case{90, 1}, Case{-45, 0.5f}, Case{180, 0.25f}, Case{36, 1}}) {
        const glm::vec3 l = SceneSkySystem::lightDirection(c.yaw, c.w);
        const float theta = glm::radians(-c.yaw + 36.0f);
        const float e = glm::radians(90.0f - 50.0f * c.w);
        const glm::vec3 expected(std::cos(e) * std::cos(theta), std::sin(e), std::cos(e) * std::sin(theta));
        EXPECT_NEAR(glm::distance(l, expected), 0.0f, 1e-5f) << "yaw " << c.yaw << " w " << c.w;
        EXPECT_NEAR(glm::length(l), 1.0f, 1e-5f);
    }
}

TEST_F(SkyScene, PointLightAndDirectionalLightFollowCameraAndTime) {
    loadTestCar();
    send("showCar");
    frame(12);
    const glm::vec3 p = main->car()->transform()->child(0)->position();
    struct Case {
        float host;
        bool dark;
        float yaw;
        float w;
    };
    for (const Case c : {Case{0.5f, false, 0, 0}, Case{0.0f, false, 0, 1}, Case{0.5f, true, 60, 1}, Case{0.75f, false, -30, 0.5f}}) {
        send("setDarkTheme", {c.dark});
        send("setTime", {c.host, false});
        cam->yaw = c.yaw;
        frame();
        cam->onChange.raise();
        SCOPED_TRACE("time " + std::to_string(c.host) + " dark " + std::to_string(c.dark) + " yaw " + std::to_string(c.yaw));
        const float theta = glm::radians(-c.yaw + 36.0f);
        const glm::vec4 expectedPoint(p.x + 1.5f + 3.0f * std::cos(theta), p.y, p.z + 3.0f * std::sin(theta), c.w);
        EXPECT_NEAR(glm::distance(pointLight(), expectedPoint), 0.0f, 1e-4f);
        const glm::vec3 l = SceneSkySystem::lightDirection(c.yaw, c.w);
        EXPECT_NEAR(glm::distance(main->dirLights[0], l), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(skySystem->lightDirect.dir(), l), 0.0f, 1e-5f);
    }
    // Hidden (festival current): "pointLight" is zero and camera changes no longer reach the light.
    send("setDefaultScene", {1});
    frame();
    EXPECT_EQ(pointLight(), glm::vec4(0.0f));
    EXPECT_FALSE(skySystem->sceneObject()->activeSelf());
    const glm::vec3 before = main->dirLights[0];
    cam->yaw = 123.0f;
    cam->onChange.raise();
    EXPECT_EQ(main->dirLights[0], before);
    send("setDefaultScene", {0});
    frame(2);
    EXPECT_TRUE(skySystem->sceneObject()->activeSelf());
    EXPECT_NE(pointLight(), glm::vec4(0.0f)) << "the sky system's first frame raises onChange";
}

TEST_F(SkyScene, WithoutCarTheLightIsLeftAlone) {
    Platform::Shader::setGlobalVector(Controller::App::Property::pointLight, glm::vec4(0.0f));
    const glm::vec3 before = main->dirLights.empty() ? glm::vec3(0.0f) : main->dirLights[0];
    cam->yaw = 77.0f;
    cam->onChange.raise();
    frame();
    EXPECT_EQ(pointLight(), glm::vec4(0.0f));
    if (!main->dirLights.empty()) {
        EXPECT_EQ(main->dirLights[0], before);
    }
}

// A change of the car during precipitation gives four renders of the car render: at once and after
// each following second.
TEST_F(SkyScene, CarRenderRepeatsFourTimesAfterAChangeInRain) {
    struct Renders : Controller::App::IDataCameraRender {
        void renderOnce() override { ++count; }
        int count = 0;
    };
    auto renders = std::make_shared<Renders>();
    skyScene->dataCameraRender = renders;
    auto* car = loadTestCar();
    send("showCar");
    frame(4);
    car->isDirty = false;
    frame(16);
    EXPECT_EQ(renders->count, 0) << "no rain";
    send("setRainy", {1.0f, false});
    car->isDirty = true;
    frame(2);  // the command's work, then the page's update
    EXPECT_EQ(renders->count, 1);
    EXPECT_EQ(skyScene->countRender(), 1);
    frame(9);  // 1.125 s
    EXPECT_EQ(renders->count, 2);
    frame(30);
    EXPECT_EQ(renders->count, 4);
    EXPECT_EQ(skyScene->countRender(), -1);
    EXPECT_FALSE(car->isDirty);
    frame(20);
    EXPECT_EQ(renders->count, 4) << "idle until the car changes again";
}

// The same with the authored rain's own car render on the recording device: the four requests become
// four renders into its target, each in the frame after the request, and nothing while the car is left
// alone or before the rain falls.
class SkySceneOnDevice : public SkyScene {
public:
    void SetUp() override {
        Platform::Graphics::setDevice(&device);
        SkyScene::SetUp();
        Platform::RenderPipelineManager::attach(frames->player(), device);
    }
    // Renders into the car render's target during one frame.
    int rendersInFrame() {
        device.clearRecords();
        frame();
        return static_cast<int>(std::count_if(device.passes().begin(), device.passes().end(), [](const auto& pass) {
            return !pass.colors.empty() && pass.colors[0].name == "CameraRender_CarRender";
        }));
    }
    Platform::Gfx::RecordingDevice device;
};

TEST_F(SkySceneOnDevice, TheRainsCarRenderRendersFourTimesAfterAChange) {
    ParticleGPU::registerParticleGPUTypes();
    Platform::registerRenderTypes();
    std::string error;
    auto rain = Environment::loadParticleSystem(APP_CONTENT, "assets/particles/rain.json", error);
    ASSERT_TRUE(rain) << error;
    auto source = static_cast<Environment::ParticleSystemGPU&>(*rain).system().getData<ParticleGPU::DataCameraRender>();
    ASSERT_TRUE(source) << "the rain carries a car render";
    EXPECT_FALSE(source->autoRender) << "it renders on request only";
    skyScene->dataCameraRender = std::make_shared<Controller::App::DataCameraRenderSet>(
        std::vector<std::weak_ptr<ParticleGPU::DataCameraRender>>{source});
    auto* car = loadTestCar();
    send("showCar");
    frame(4);
    rain->setPlaying(true);  // as the rain module does once it rains
    car->isDirty = false;
    int renders = 0;
    for (int i = 0; i < 16; ++i) renders += rendersInFrame();
    EXPECT_EQ(renders, 0) << "no rain, no car change";

    send("setRainy", {1.0f, false});
    car->isDirty = true;
    std::vector<int> framesWithRender;
    for (int i = 0; i < 48; ++i)
        if (const int n = rendersInFrame(); n > 0) {
            EXPECT_EQ(n, 1) << "one render per request, frame " << i;
            framesWithRender.push_back(i);
        }
    ASSERT_EQ(framesWithRender.size(), 4u);
    // About a second apart (frames of 1/8 s; the request's own frame comes first).
    for (std::size_t k = 1; k < framesWithRender.size(); ++k) {
        EXPECT_GE(framesWithRender[k] - framesWithRender[k - 1], 8);
        EXPECT_LE(framesWithRender[k] - framesWithRender[k - 1], 10);
    }
    EXPECT_FALSE(car->isDirty);
    rain->dispose();
}

}  // namespace ScenesTest
