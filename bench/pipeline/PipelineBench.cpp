// CPU cost of the car pipeline on the recording device (no GPU work): one live frame for N renderers,
// and one second of the idle still picture against one live second at the frame rates the pipeline
// asks for (15 and 60). Counters per second: frames that drew anything, draw calls.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "showroom/car_rp/CarPipeline.h"
#include "showroom/car_rp/CarPipelineAsset.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/PropertyId.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/render/Shader.h"

namespace {

constexpr glm::ivec2 kScreen{320, 180};

// `renderers` cubes and spheres on a grid in front of the main camera, with eight lit materials, and the
// car pipeline (4x MSAA, default settings) active on a recording device.
struct BenchScene {
    BenchScene(int renderers, bool lazy) {
        Platform::Log::setConsoleOutput(false);
        Platform::Runtime::current().reset();
        Platform::Screen::setSize(kScreen.x, kScreen.y);
        Platform::Graphics::setDevice(&device);
        player = std::make_unique<Platform::Player>(scene);
        camera = scene.createObject("Main Camera")->addComponent<Platform::Camera>();
        auto shader = Platform::Shader::loadFile(std::string(SHOWROOM_BENCH_CONTENT_DIR) + "/shaders/Lit.shader");
        std::vector<std::shared_ptr<Platform::Material>> materials;
        for (int i = 0; i < 8 && shader; ++i) {
            auto m = std::make_shared<Platform::Material>(shader, "Lit " + std::to_string(i));
            m->setColor(Platform::PropertyId::of("_Color"), Platform::Color(0.2f + 0.1f * float(i), 0.5f, 0.8f, 1.0f));
            materials.push_back(m);
        }
        const auto sphere = Platform::Primitives::sphere(16, 12);
        const auto cube = Platform::Primitives::cube();
        for (int i = 0; i < renderers && !materials.empty(); ++i) {
            auto object = scene.createObject(std::string("R").append(std::to_string(i)));
            const int x = i % 25, y = i / 25;
            object->transform().setPosition({float(x - 12) * 0.9f, float(y - 10) * 0.6f, 14.0f + float((i * 7) % 11)});
            auto r = object->addComponent<Platform::MeshRenderer>();
            r->setMesh(i % 2 ? sphere : cube);
            r->setSharedMaterial(materials[static_cast<std::size_t>(i * 5) % materials.size()]);
        }
        asset = std::make_shared<CarRP::CarPipelineAsset>();
        asset->isLazyRender = lazy;
        Platform::RenderPipelineManager::setActiveAsset(asset);
    }
    ~BenchScene() { Platform::Runtime::current().reset(); }

    // One frame after `dt` seconds; returns its draw calls.
    std::size_t frame(float dt) {
        player->step(dt);
        device.clearRecords();
        Platform::RenderPipelineManager::renderFrame(device);
        return device.draws().size();
    }
    CarRP::CarPipeline* pipeline() const {
        return dynamic_cast<CarRP::CarPipeline*>(Platform::RenderPipelineManager::currentPipeline());
    }

    Platform::Gfx::RecordingDevice device{kScreen};
    Platform::Scene scene;
    std::unique_ptr<Platform::Player> player;
    Platform::Camera* camera = nullptr;
    std::shared_ptr<CarRP::CarPipelineAsset> asset;
};

void BM_PipelineFrame(benchmark::State& state) {
    BenchScene bench(static_cast<int>(state.range(0)), false);
    bench.frame(1.0f / 60.0f);
    std::size_t draws = 0;
    for (auto _ : state) draws = bench.frame(1.0f / 60.0f);
    state.counters["draws"] = static_cast<double>(draws);
}
BENCHMARK(BM_PipelineFrame)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// One second of frames at the platform frame rate the pipeline leaves: idle (still) or live.
void second(benchmark::State& state, bool idle) {
    BenchScene bench(static_cast<int>(state.range(0)), idle);
    if (idle) {
        for (int i = 0; i < 10 && bench.pipeline() == nullptr; ++i) bench.frame(0.5f);
        for (int i = 0; i < 20 && bench.pipeline()->renderState() != CarRP::ERenderState::Still; ++i) bench.frame(0.5f);
        if (bench.pipeline()->renderState() != CarRP::ERenderState::Still) state.SkipWithError("never went still");
    } else {
        bench.frame(1.0f / 60.0f);
    }
    double framesDrawn = 0, draws = 0, seconds = 0;
    for (auto _ : state) {
        const int fps = Platform::Application::targetFrameRate();
        for (int i = 0; i < fps; ++i) {
            const std::size_t n = bench.frame(1.0f / static_cast<float>(fps));
            framesDrawn += n > 0 ? 1.0 : 0.0;
            draws += static_cast<double>(n);
        }
        seconds += 1.0;
    }
    state.counters["frames_drawn_per_s"] = framesDrawn / seconds;
    state.counters["draws_per_s"] = draws / seconds;
    state.counters["target_fps"] = Platform::Application::targetFrameRate();
}
void BM_IdleStillSecond(benchmark::State& state) { second(state, true); }
void BM_LiveSecond(benchmark::State& state) { second(state, false); }
BENCHMARK(BM_IdleStillSecond)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiveSecond)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
