#pragma once
// Shared set-up of the session benchmarks: the preview session as the runner starts it (default effect
// stack, built-in demo bundles, the checkout's content), at 1280x720.

#include <benchmark/benchmark.h>

#include <memory>
#include <ostream>
#include <string>

#include "apps/preview/PreviewSession.h"
#include "platform/gfx/gles/GlesDevice.h"

namespace SessionBench {

inline constexpr int width = 1280;
inline constexpr int height = 720;

// The offscreen GLES device at 1280x720, its renderer as the benchmark's label; null (the benchmark skipped)
// when there is none.
inline std::unique_ptr<Platform::Gfx::Gles::GlesDevice> makeGlesDevice(benchmark::State& state) {
    std::string error;
    Platform::Gfx::Gles::GlesDeviceConfig config;
    config.screenSize = {width, height};
    auto device = Platform::Gfx::Gles::GlesDevice::create(config, error);
    if (!device)
        state.SkipWithError(("no GLES device: " + error).c_str());
    else
        state.SetLabel(device->caps().name);
    return device;
}

// Starts `session` on `device` for `car`; false (the benchmark skipped with the reason) when it cannot.
inline bool start(benchmark::State& state, Showroom::Preview::PreviewSession& session, Platform::Gfx::GfxDevice& device,
                  const std::string& car, std::ostream& callbacks) {
    Showroom::Preview::PreviewSession::Setup setup;
    setup.car = car;
    setup.fx = "fxDefault";
    setup.bundleFolder = SHOWROOM_BENCH_BUNDLE_DIR;
    setup.module.contentFolder = SHOWROOM_BENCH_CONTENT_DIR;
    setup.out = &callbacks;
    std::string error;
    if (session.start(device, setup, error)) return true;
    state.SkipWithError(error.c_str());
    return false;
}

}  // namespace SessionBench
