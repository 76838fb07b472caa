// Resident memory over repeated module runs: 20 cycles, each starting the module (320x180), loading the
// demo sedan from the built-in bundles, drawing frames until the picture settles and stopping. Reports
// the resident set after the first and the last stop and the growth between them, with descriptors and
// threads after the last stop (they must equal the first's). Once on the GLES device (llvmpipe), once on
// the recording device, which keeps no driver state: the difference is what the GL driver keeps.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <system_error>

#include <malloc.h>
#include <unistd.h>

#include "apps/preview/PreviewSession.h"
#include "platform/core/Log.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "platform/gfx/recording/RecordingDevice.h"

namespace {

// VmRSS of /proc/self/status in KiB.
double residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            std::istringstream fields(line.substr(6));
            double kib = 0;
            fields >> kib;
            return kib;
        }
    }
    return 0;
}

std::size_t entries(const char* folder) {
    std::size_t n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) ++n;
    return n;
}

constexpr int cycles = 20;

void cycleModule(benchmark::State& state, Platform::Gfx::GfxDevice* device, const std::function<void()>& afterCycle) {
    Platform::Log::setConsoleOutput(false);
    std::string error;
    const auto work = std::filesystem::temp_directory_path() / ("module-bench-" + std::to_string(::getpid()));
    double first = 0, last = 0, peak = 0;
    std::size_t firstFds = 0, firstThreads = 0, lastFds = 0, lastThreads = 0;
    for (auto _ : state) {
        for (int i = 0; i < cycles; ++i) {
            {
                Showroom::Preview::PreviewSession session;
                Showroom::Preview::PreviewSession::Setup setup;
                setup.car = "DemoSedan";
                setup.bundleFolder = SHOWROOM_BENCH_BUNDLE_DIR;
                setup.module.cacheFolder = work / "cache";
                setup.module.dataFolder = work / "data";
                if (!session.start(*device, setup, error) || !session.loadCar(120.0f, error)) {
                    state.SkipWithError(error.c_str());
                    return;
                }
                session.settle(1.0f / 30.0f);
                peak = std::max(peak, residentKiB());
            }
            afterCycle();
            // Heap pages the allocator keeps for reuse are returned first, so that the figure shows what
            // the process still holds rather than how glibc caches freed memory.
            malloc_trim(0);
            const double rss = residentKiB();
            if (i == 0) {
                first = rss;
                firstFds = entries("/proc/self/fd");
                firstThreads = entries("/proc/self/task");
            }
            last = rss;
            if (i == 1 || i == 4 || i == 9) state.counters["rss_stop_" + std::to_string(i + 1) + "_KiB"] = rss;
            lastFds = entries("/proc/self/fd");
            lastThreads = entries("/proc/self/task");
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(work, ec);
    state.counters["rss_first_stop_KiB"] = first;
    state.counters["rss_last_stop_KiB"] = last;
    state.counters["rss_peak_running_KiB"] = peak;
    state.counters["rss_growth_pct"] = first > 0 ? 100.0 * (last - first) / first : 0.0;
    state.counters["fds_first"] = double(firstFds);
    state.counters["fds_last"] = double(lastFds);
    state.counters["threads_first"] = double(firstThreads);
    state.counters["threads_last"] = double(lastThreads);
}

void ModuleStartStopWithACar(benchmark::State& state) {
    std::string error;
    Platform::Gfx::Gles::GlesDeviceConfig config;
    config.screenSize = {320, 180};
    auto device = Platform::Gfx::Gles::GlesDevice::create(config, error);
    if (!device) {
        state.SkipWithError(("no GLES device: " + error).c_str());
        return;
    }
    cycleModule(state, device.get(), [] {});
}

void ModuleStartStopWithACarOnTheRecordingDevice(benchmark::State& state) {
    Platform::Gfx::RecordingDevice device({320, 180});
    // The records of a cycle are the test device's, not the module's: dropped after each stop.
    cycleModule(state, &device, [&] { device.clearRecords(); });
}

}  // namespace

BENCHMARK(ModuleStartStopWithACar)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(ModuleStartStopWithACarOnTheRecordingDevice)->Iterations(1)->Unit(benchmark::kSecond);
