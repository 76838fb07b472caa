// The environment's cost: one frame of the authored sky (sky, clouds, sun, floor in rain, the falling
// drops and their splashes, a lit test object and its shadow) through the car pipeline on llvmpipe at
// 1280x720, read back so that the GPU work is inside the measurement; the module update after a time
// change (all eleven modules, the sky gradient blit recorded on the recording device); and the CPU
// build of one 128x32 sky gradient.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/assets/MaterialFile.h"
#include "platform/core/Runtime.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/render/RenderRegistration.h"
#include "platform/render/Shader.h"
#include "platform/serialize/CoreRegistration.h"
#include "showroom/car_rp/CarPipelineAsset.h"
#include "showroom/environment/EnvironmentRegistration.h"
#include "showroom/environment/GradientEx.h"
#include "showroom/environment/SkyContent.h"

namespace {

const std::string contentDir = SHOWROOM_BENCH_CONTENT_DIR;

// The authored sky system in a scene with a main camera and a lit box on the floor, shown, with the
// car pipeline active on `device`.
struct SkyScene {
    explicit SkyScene(Platform::Gfx::GfxDevice& device, glm::ivec2 size) {
        Platform::Log::setConsoleOutput(false);
        Platform::Runtime::current().reset();
        Platform::registerCoreTypes();
        Platform::registerRenderTypes();
        Environment::registerEnvironmentTypes();
        Platform::Graphics::setDevice(&device);
        Platform::Screen::setSize(size.x, size.y);
        player = std::make_unique<Platform::Player>(scene);
        camera = scene.createObject(Platform::Camera::mainCameraName)->addComponent<Platform::Camera>();
        camera->setFieldOfView(40.0f);
        camera->transform()->setPosition({4.6f, 1.5f, -6.6f});
        camera->transform()->lookAt({0.0f, 0.9f, 0.0f});
        std::string error;
        content = Environment::loadSkyContent(scene, contentDir, Platform::shaderFolderLookup(contentDir + "/shaders"), error);
        if (!content) return;
        auto box = scene.createObject("Box");
        box->transform().setPosition({0.0f, 0.7f, 0.0f});
        box->transform().setLocalScale({1.8f, 1.2f, 4.3f});
        auto* renderer = box->addComponent<Platform::MeshRenderer>();
        renderer->setMesh(Platform::Primitives::cube());
        renderer->setSharedMaterial(std::make_shared<Platform::Material>(Platform::Shader::loadFile(contentDir + "/shaders/Lit.shader")));
        asset = std::make_shared<CarRP::CarPipelineAsset>();
        asset->matBG = content->matBackground;
        asset->shaderFillCache = Platform::Shader::loadFile(contentDir + "/shaders/pipeline/FillCache.shader");
        Platform::RenderPipelineManager::setActiveAsset(asset);
        content->root->setActive(true);
    }
    ~SkyScene() {
        if (content) content->root->setActive(false);
        Platform::Runtime::current().reset();
    }

    Platform::Scene scene;
    std::unique_ptr<Platform::Player> player;
    Platform::Camera* camera = nullptr;
    std::optional<Environment::SkyContent> content;
    std::shared_ptr<CarRP::CarPipelineAsset> asset;
};

void BM_SkyFrameInRain1280x720(benchmark::State& state) {
    std::string error;
    Platform::Gfx::Gles::GlesDeviceConfig config;
    config.screenSize = {1280, 720};
    auto device = Platform::Gfx::Gles::GlesDevice::create(config, error);
    if (!device) {
        state.SkipWithError(error.c_str());
        return;
    }
    SkyScene sky(*device, config.screenSize);
    if (!sky.content) {
        state.SkipWithError("no sky content");
        return;
    }
    auto& system = *sky.content->skySystem;
    system.setTime(0.5f);
    system.yin.setDensity(0.6f);
    system.cloud.setDensity(0.5f);
    system.rain.setDensity(1.0f);
    Platform::Gfx::cmd::Attachment screen;
    screen.screen = true;
    // Past the set-up: the first update filters the whole reflection map, later frames are steady.
    for (int i = 0; i < 30; ++i) {
        sky.player->step(1.0f / 60.0f);
        Platform::RenderPipelineManager::renderFrame(*device);
    }
    for (auto _ : state) {
        sky.player->step(1.0f / 60.0f);
        Platform::RenderPipelineManager::renderFrame(*device);
        auto image = std::make_shared<Platform::Gfx::Image>();
        device->submit(std::vector<Platform::Gfx::GfxCommand>{Platform::Gfx::cmd::ReadPixels{screen, image, "readPixels"}});
        benchmark::DoNotOptimize(image->pixels.data());
    }
}
BENCHMARK(BM_SkyFrameInRain1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ModuleUpdateAfterTimeChange(benchmark::State& state) {
    Platform::Gfx::RecordingDevice device{glm::ivec2(320, 180)};
    SkyScene sky(device, {320, 180});
    if (!sky.content) {
        state.SkipWithError("no sky content");
        return;
    }
    auto& system = *sky.content->skySystem;
    float time = 0.3f;
    std::size_t draws = 0;
    for (auto _ : state) {
        time = time > 0.45f ? 0.3f : time + 0.01f;
        system.setTime(time);
        system.update();
        draws += device.draws().size();
        device.clearRecords();
    }
    // The sky gradient blit, the six faces of the sky cube map and the first reflection filter slice.
    state.counters["draws/update"] = double(draws) / double(state.iterations());
}
BENCHMARK(BM_ModuleUpdateAfterTimeChange)->Unit(benchmark::kMicrosecond);

void BM_SkyGradientBuild(benchmark::State& state) {
    Platform::registerCoreTypes();
    Platform::registerRenderTypes();
    Environment::registerEnvironmentTypes();
    Platform::Gfx::RecordingDevice device{glm::ivec2(320, 180)};
    SkyScene sky(device, {320, 180});
    if (!sky.content) {
        state.SkipWithError("no sky content");
        return;
    }
    const auto& gradients = sky.content->skySystem->sky.gradientsBright;
    for (auto _ : state) benchmark::DoNotOptimize(Environment::GradientEx::getColors(128, 32, gradients));
}
BENCHMARK(BM_SkyGradientBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
