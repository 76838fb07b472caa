// Load to the first frame showing the car, as the runner does it: the preview session on the GLES device at
// 1280x720 with the default effect stack, the demo sedan from the loopback bundle server; cold (empty
// download cache, nothing open) and cached (the same session loads it again from its download cache). The
// frames the load took are counted too. Wall time, one session per iteration (llvmpipe is shared).

#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>
#include <sstream>
#include <string>

#include "SessionBench.h"
#include "apps/preview/PreviewSession.h"
#include "platform/core/Log.h"

namespace {

using Clock = std::chrono::steady_clock;
using Showroom::Preview::PreviewSession;

void BM_LoadToFirstCarFrame(benchmark::State& state) {
    const bool cached = state.range(0) != 0;
    Platform::Log::setConsoleOutput(false);
    auto device = SessionBench::makeGlesDevice(state);
    if (!device) return;
    double frames = 0.0;
    double carFrameMs = 0.0;  // the frame that showed the car
    for (auto _ : state) {
        std::ostringstream callbacks;
        PreviewSession session;
        if (!SessionBench::start(state, session, *device, "DemoSedan", callbacks)) return;
        std::string error;
        if (cached && !session.loadCar(120.0f, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        int count = 0;
        auto frameStart = Clock::now();
        session.setBeforeInput([&] {
            ++count;
            frameStart = Clock::now();
        });
        const auto begin = Clock::now();
        if (!session.loadCar(120.0f, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        frames += count;
        carFrameMs += std::chrono::duration<double, std::milli>(end - frameStart).count();
    }
    state.counters["frames"] = frames / double(state.iterations());
    state.counters["car_frame_ms"] = carFrameMs / double(state.iterations());
}
BENCHMARK(BM_LoadToFirstCarFrame)->ArgName("cached")->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
