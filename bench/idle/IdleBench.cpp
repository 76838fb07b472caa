// The real-clock loop in the still state, with the idle sleep on and off: wake-ups per second and CPU per
// second of the loop's thread, read from /proc/self/task/<tid>/ (context switches from "status", time on a
// CPU from "schedstat"), and how long a host post waits before it runs. The car pipeline runs lazily on the
// recording device with a camera and no objects: the loop's own cost, not drawing.
// SHOWROOM_IDLE_SECONDS sets the still window (10 s by default).

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <sys/syscall.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Application.h"
#include "platform/core/FrameWake.h"
#include "platform/core/Log.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderPipelineManager.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/car_rp/CarPipelineAsset.h"
#include "showroom/tools/Dispatcher.h"

namespace {

using Clock = std::chrono::steady_clock;

struct ThreadUse {
    long long switches = 0;  // voluntary + involuntary context switches: each is a wake-up
    long long cpuNs = 0;
};

ThreadUse readThread(long tid) {
    ThreadUse use;
    const std::string base = "/proc/self/task/" + std::to_string(tid) + "/";
    std::ifstream status(base + "status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            use.switches += std::stoll(line.substr(line.find(':') + 1));
    }
    std::ifstream schedstat(base + "schedstat");
    schedstat >> use.cpuNs;
    return use;
}

class StillLoop {
public:
    explicit StillLoop(bool sleep) {
        Platform::Log::setConsoleOutput(false);
        Platform::Runtime::current().reset();
        Platform::Screen::setSize(320, 180);
        scene_.createObject("Dispatcher")->addComponent<Tools::Dispatcher>();
        auto* camera = scene_.createObject(Platform::Camera::mainCameraName)->addComponent<Platform::Camera>();
        camera->setClearFlags(Platform::CameraClearFlags::SolidColor);
        auto asset = std::make_shared<CarRP::CarPipelineAsset>();
        asset->isLazyRender = true;
        Platform::RenderPipelineManager::setActiveAsset(asset);
        Platform::RenderPipelineManager::attach(player_, device_);
        player_.setIdleSleep(sleep);
        thread_ = std::thread([this] {
            tid_.store(static_cast<long>(::syscall(SYS_gettid)));
            player_.run();
        });
        // Until the pipeline is still (its start asks for 2 s of live frames), then a moment to settle.
        while (!CarRP::CarPipeline::Instance() || CarRP::CarPipeline::Instance()->renderState() != CarRP::ERenderState::Still)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ~StillLoop() {
        player_.requestQuit();
        thread_.join();
        Platform::Runtime::current().reset();
    }
    long tid() const { return tid_.load(); }

private:
    Platform::Scene scene_;
    Platform::Player player_{scene_};
    Platform::Gfx::RecordingDevice device_{{320, 180}};
    std::atomic<long> tid_{0};
    std::thread thread_;
};

double stillSeconds() {
    const char* value = std::getenv("SHOWROOM_IDLE_SECONDS");
    const double seconds = value ? std::atof(value) : 10.0;
    return seconds > 0.0 ? seconds : 10.0;
}

void BM_StillIdle(benchmark::State& state) {
    StillLoop loop(state.range(0) != 0);
    const double seconds = stillSeconds();
    ThreadUse before, after;
    for (auto _ : state) {
        before = readThread(loop.tid());
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        after = readThread(loop.tid());
    }
    state.counters["wakeups_per_s"] = double(after.switches - before.switches) / seconds;
    state.counters["cpu_pct_of_core"] = 100.0 * double(after.cpuNs - before.cpuNs) * 1e-9 / seconds;
    state.counters["window_s"] = seconds;
}
BENCHMARK(BM_StillIdle)->ArgName("sleep")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// A host post from another thread while the loop is still: the time until the posted work runs.
void BM_PostToRunStill(benchmark::State& state) {
    StillLoop loop(state.range(0) != 0);
    std::vector<double> waits;
    for (auto _ : state) {
        std::atomic<long long> ranAt{0};
        // Let the loop go back to sleep (or to its 15 fps pacing) after the previous post.
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        const auto posted = Clock::now();
        Tools::Dispatcher::BeginInvoke([&ranAt] { ranAt.store(Clock::now().time_since_epoch().count()); });
        while (ranAt.load() == 0) std::this_thread::yield();
        waits.push_back(std::chrono::duration<double, std::milli>(Clock::duration(ranAt.load()) - posted.time_since_epoch()).count());
    }
    std::sort(waits.begin(), waits.end());
    state.counters["median_ms"] = waits[waits.size() / 2];
    state.counters["max_ms"] = waits.back();
}
BENCHMARK(BM_PostToRunStill)->ArgName("sleep")->Arg(0)->Arg(1)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
