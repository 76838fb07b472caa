// Load to the first frame showing the car, as the runner does it: the preview session on the GLES device at
// 1280x720 with the default effect stack, the demo sedan from the loopback bundle server; cold (empty
// download cache, nothing open) and cached (the same session loads it again from its download cache). The
// time is up to the end of the first frame drawn with the car active and the loader done (the car then
// drives in); "driven_in_ms" is up to the end of the drive-in, where the runner starts writing frames. The
// frames the load took are counted too. Wall time, one session per iteration (llvmpipe is shared).

#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>
#include <sstream>
#include <string>

#include "SessionBench.h"
#include "apps/preview/PreviewSession.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "showroom/controller_app/LoaderOuterController.h"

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
    double drivenInMs = 0.0;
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
        auto shown = Clock::time_point{};
        auto showFrameStart = Clock::time_point{};
        int shownCount = 0;
        const auto begin = Clock::now();
        session.setBeforeInput([&] {
            // Before each frame: did the previous one draw the car?
            const auto* car = session.loader().goCar();
            if (shown == Clock::time_point{} && count > 0 && car && car->activeInHierarchy() && !session.loader().isLoadingCar &&
                session.loader().runningTasks() == 0) {
                shown = Clock::now();
                showFrameStart = frameStart;
                shownCount = count;
            }
            ++count;
            frameStart = Clock::now();
        });
        if (!session.loadCar(120.0f, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const auto end = Clock::now();
        if (shown == Clock::time_point{}) shown = end, showFrameStart = frameStart, shownCount = count;
        state.SetIterationTime(std::chrono::duration<double>(shown - begin).count());
        frames += shownCount;
        carFrameMs += std::chrono::duration<double, std::milli>(shown - showFrameStart).count();
        drivenInMs += std::chrono::duration<double, std::milli>(end - begin).count();
    }
    state.counters["frames"] = frames / double(state.iterations());
    state.counters["car_frame_ms"] = carFrameMs / double(state.iterations());
    state.counters["driven_in_ms"] = drivenInMs / double(state.iterations());
}
BENCHMARK(BM_LoadToFirstCarFrame)->ArgName("cached")->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
