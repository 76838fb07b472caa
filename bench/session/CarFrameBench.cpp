// One live frame of the car pipeline at 1280x720 with the default effect stack and a demo car, the camera
// turning a little every frame (so every frame is live): on the GLES device (llvmpipe here; each frame is
// read back to make the GPU finish it, and the read-back alone is measured too) and on the recording device
// (the module's own CPU work, no drawing).

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "SessionBench.h"
#include "apps/preview/PreviewSession.h"
#include "platform/core/Log.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderTargetIdentifier.h"

namespace {

using Showroom::Preview::PreviewSession;

const char* const cars[] = {"DemoSedan", "DemoSUV"};

std::unique_ptr<Platform::Gfx::GfxDevice> makeDevice(benchmark::State& state, bool gles) {
    if (!gles) return std::make_unique<Platform::Gfx::RecordingDevice>(glm::ivec2(SessionBench::width, SessionBench::height));
    return SessionBench::makeGlesDevice(state);
}

// range(0): 1 GLES, 0 recording; range(1): the car; range(2): 1 to read the frame back.
void BM_CarFrame(benchmark::State& state) {
    Platform::Log::setConsoleOutput(false);
    const bool gles = state.range(0) != 0;
    const bool readBack = state.range(2) != 0;
    auto device = makeDevice(state, gles);
    if (!device) return;
    std::ostringstream callbacks;
    PreviewSession session;
    if (!SessionBench::start(state, session, *device, cars[state.range(1)], callbacks)) return;
    std::string error;
    if (!session.loadCar(120.0f, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    session.settle(1.0f / 30.0f);
    const float yaw = session.carPreset().yaw;
    int i = 0;
    for (auto _ : state) {
        session.setYaw(yaw + float(++i % 360));
        session.step(1.0f / 30.0f);
        if (readBack) benchmark::DoNotOptimize(Platform::Graphics::readPixels(Platform::RenderTargetIdentifier::cameraTarget()));
    }
    state.counters["state_live"] = session.renderStateName() == "live" ? 1 : 0;
}
BENCHMARK(BM_CarFrame)->ArgNames({"gles", "car", "readback"})
    ->Args({1, 0, 1})->Args({1, 1, 1})->Args({0, 0, 0})->Args({0, 1, 0})
    ->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The read-back alone at 1280x720 (to subtract from the GLES frames).
void BM_ReadBack(benchmark::State& state) {
    Platform::Log::setConsoleOutput(false);
    auto device = makeDevice(state, true);
    if (!device) return;
    std::ostringstream callbacks;
    PreviewSession session;
    if (!SessionBench::start(state, session, *device, cars[0], callbacks)) return;
    session.step(1.0f / 30.0f);
    for (auto _ : state) benchmark::DoNotOptimize(Platform::Graphics::readPixels(Platform::RenderTargetIdentifier::cameraTarget()));
}
BENCHMARK(BM_ReadBack)->Unit(benchmark::kMillisecond);

}  // namespace
