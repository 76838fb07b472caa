// Cost of one simulation step and of one draw of a ParticleBasic with 512, 4 096 and 65 536 particles
// (two RGBA16F channels, the content's basic and billboard shaders). A step is the begin-of-frame hook:
// the update pass into both channels at once and the swap, translated and submitted; a draw is the
// renderer's one instanced draw of every particle into a 320x180 screen. On the recording device this
// is the CPU side alone; on the GLES device (llvmpipe headless) the "Finished" variants wait for the GPU
// by reading one state channel (step) or the screen (draw) back.

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/core/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Graphics.h"
#include "platform/render/ImmediateDrawList.h"
#include "platform/render/Material.h"
#include "platform/render/RenderContext.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/render/Shader.h"
#include "showroom/particle_gpu/Renders.h"
#include "showroom/particle_gpu/basic/ExtendEmitAll.h"
#include "showroom/particle_gpu/basic/ParticleBasic.h"
#include "showroom/xrp/XPipeline.h"

namespace {

using namespace ParticleGPU;

// Measures a particle system's simulation step and its draw apart from each other, on whichever
// device the benchmark passes in. The constructor builds the scene, system and renderer and runs
// the emitting step, so the timed calls start with particles already emitted. step() does not call
// the system: it raises the begin-of-frame event that the playing system answers. draw() goes
// straight to the renderer instead. Both take their frame number from one counter, so numbers
// never repeat within a bench.
struct BenchSystem {
    explicit BenchSystem(int num, Platform::Gfx::GfxDevice& device) : device(device) {
        Platform::Log::setConsoleOutput(false);
        Platform::Screen::setSize(320, 180);
        // Graphics::readPixels takes no device argument, so the GLES benchmarks depend on this
        // being set.
        Platform::Graphics::setDevice(&device);
        camera = scene.createObject("Main Camera")->addComponent<Platform::Camera>();
        const std::string dir = std::string(SHOWROOM_BENCH_CONTENT_DIR) + "/shaders/particle/";
        system->num = num;
        system->computeMode = ParamState::All;
        system->shader = Platform::Shader::loadFile(dir + "ParticleBasic.shader");
        system->passUpdate = 1;
        // One entry per state channel; the GLES step benchmark reads the first one back.
        system->channelRTs.resize(2);
        auto emit = std::make_shared<Basic::ExtendEmitAll>();
        emit->_state = ParamState::Emit;
        system->extends.push_back(emit);
        render->meshDynamicType = MeshDynamicType::RegularPolygon;
        render->num = 4;
        render->mat = std::make_shared<Platform::Material>(Platform::Shader::loadFile(dir + "ParticleBillboard.shader"), "Bench");
        system->renders.push_back(render);
        // The pipeline time is static and outlives a bench. Starting from 0 gives each benchmark
        // the same times, with the emitting step at 0.02.
        XRP::XPipeline::time = 0.0f;
        system->setPlaying(true);
        render->enable = false;  // the step alone; draws are measured apart
        step();                  // the emit-all step
    }
    // The system is disposed of before the runtime is reset, and while the device still exists:
    // each benchmark declares its device before the bench, so the device is destroyed last.
    ~BenchSystem() {
        system->dispose();
        Platform::Runtime::current().reset();
    }
    // The time moves on before the event is raised, so the handlers see the new value. The fixed
    // 0.02 s makes the simulated time independent of how fast the machine runs.
    void step() {
        Platform::RenderContext context(device);
        context.beginFrame(++frameIndex);
        XRP::XPipeline::time += 0.02f;
        // The handlers are given this context, so submit() has to come after the event and before
        // endFrame().
        Platform::RenderPipelineManager::beginFrameRendering().raise(context, {});
        context.submit();
        context.endFrame();
    }
    void draw() {
        Platform::RenderContext context(device);
        context.beginFrame(++frameIndex);
        // The camera's properties are set ahead of the command buffer, whose draw is seen through
        // that camera.
        context.setupCameraProperties(*camera);
        Platform::CommandBuffer cmd("Particle Draw");
        cmd.setRenderTarget(Platform::RenderTargetIdentifier::cameraTarget());
        // Colour and depth are both cleared, so that each draw starts from the same picture and
        // not from the particles of the last one.
        cmd.clearRenderTarget(true, true, Platform::Color(0.0f, 0.0f, 0.0f, 1.0f));
        render->draw(cmd);
        context.executeCommandBuffer(cmd);
        context.submit();
        context.endFrame();
    }

    // Not owned: the caller must keep the device alive longer than the bench.
    Platform::Gfx::GfxDevice& device;
    Platform::Scene scene;
    Platform::Camera* camera = nullptr;
    std::shared_ptr<Basic::ParticleBasic> system = std::make_shared<Basic::ParticleBasic>();
    std::shared_ptr<RenderDirectMeshDynamic> render = std::make_shared<RenderDirectMeshDynamic>();
    std::uint64_t frameIndex = 0;
};

// Returns null after marking the benchmark as skipped; callers have to return before they build a
// bench on it.
std::unique_ptr<Platform::Gfx::Gles::GlesDevice> glesDevice(benchmark::State& state) {
    std::string error;
    Platform::Gfx::Gles::GlesDeviceConfig config;
    config.screenSize = {320, 180};
    auto device = Platform::Gfx::Gles::GlesDevice::create(config, error);
    if (!device) state.SkipWithError(error.c_str());
    return device;
}

void BM_StepRecording(benchmark::State& state) {
    Platform::Gfx::RecordingDevice device;
    BenchSystem bench(static_cast<int>(state.range(0)), device);
    for (auto _ : state) {
        bench.step();
        // Keeps the records from piling up over the iterations. It runs inside the timed loop, so
        // its cost is part of the figure.
        device.clearRecords();
    }
}
BENCHMARK(BM_StepRecording)->Arg(512)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);

void BM_DrawRecording(benchmark::State& state) {
    Platform::Gfx::RecordingDevice device;
    BenchSystem bench(static_cast<int>(state.range(0)), device);
    for (auto _ : state) {
        bench.draw();
        // Dropped after each draw as well, so memory use does not depend on the iteration count.
        device.clearRecords();
    }
}
BENCHMARK(BM_DrawRecording)->Arg(512)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);

void BM_StepGlesFinished(benchmark::State& state) {
    auto device = glesDevice(state);
    if (!device) return;
    BenchSystem bench(static_cast<int>(state.range(0)), *device);
    for (auto _ : state) {
        bench.step();
        // One channel is enough to wait for, as a single pass writes both. bufferSrc() is asked
        // again each time because the step swaps the buffers. The transfer counts towards the
        // time.
        benchmark::DoNotOptimize(
            Platform::Graphics::readPixels(Platform::RenderTargetIdentifier(bench.system->channelRTs[0].bufferSrc())));
    }
}
BENCHMARK(BM_StepGlesFinished)->Arg(512)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);

void BM_DrawGlesFinished(benchmark::State& state) {
    auto device = glesDevice(state);
    if (!device) return;
    BenchSystem bench(static_cast<int>(state.range(0)), *device);
    for (auto _ : state) {
        bench.draw();
        // The read-back covers 320x180, or 57,600 pixels, whatever the particle count, so
        // differences between the sizes come from the draw.
        benchmark::DoNotOptimize(Platform::Graphics::readPixels(Platform::RenderTargetIdentifier::cameraTarget()));
    }
}
BENCHMARK(BM_DrawGlesFinished)->Arg(512)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);

}  // namespace
