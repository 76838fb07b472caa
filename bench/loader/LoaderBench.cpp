// Time to load a demo car (common, car and lighting bundles) through the loader from the loopback
// bundle server: cold (empty cache, nothing open) and from the download cache (nothing open).

#include <benchmark/benchmark.h>

#include <filesystem>

#include "apps/bundle-tool/PackCar.h"
#include "apps/bundle-tool/PackLighting.h"
#include "apps/bundle-tool/ToolRegistration.h"
#include "apps/demo-cars/DemoCars.h"
#include "showroom/controller_app/LoaderOuterController.h"
#include "platform/assets/server/BundleServer.h"
#include "platform/core/Log.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"

namespace fs = std::filesystem;

namespace {

// Packs the demo bundles once per process, serves them over loopback and times the loader from
// load() until isLoadingCar drops. The folder is a function static, so both variants share it, and
// the loader's cache lies inside it. Each iteration first unloads the car and its bundles with the
// clock paused; the cold variant also clears the cache there. The loop steps the Player by hand
// while it waits.
const fs::path& bundleFolder() {
    static const fs::path folder = [] {
        // The process id keeps runs going on at the same time out of each other's folders.
        const fs::path f = fs::temp_directory_path() / ("loader-bench-" + std::to_string(::getpid()));
        std::string error;
        // The order matters: the sources are written first and packed after. The chain stops at
        // the first failure, so `error` describes that one.
        const bool ok = DemoCars::writeDemoCars(f / "src", error) && BundleTool::packCommon("2025-1-1-1", f / "common.ab", error) &&
                        BundleTool::packCar(f / "src" / "DemoSedan.gltf", f / "src" / "DemoSedan.json", f / "demosedan.ab", error, "2025-1-1-1") &&
                        BundleTool::packLighting({"HDR_DemoSedan", "2025-1-1-1", f / "src" / "sky_demosedan.hdr", {}, 64}, f / "hdr_demosedan.ab", error);
        if (!ok) throw std::runtime_error(error);
        return f;
    }();
    return folder;
}

void loadDemoCar(benchmark::State& state) {
    const bool cached = state.range(0) != 0;
    Platform::Log::setConsoleOutput(false);
    BundleTool::registerToolTypes();
    Controller::App::registerLoaderTypes();
    Platform::BundleServer server;
    const std::string prefix = "/Orvanta/AssetBundles/" + Controller::App::LoaderOuterController::getPlatform() + "/";
    server.putFolder(prefix, bundleFolder());
    Platform::Scene scene;
    Platform::Player player(scene);
    auto* root = scene.createObject("Main");
    auto* main = root->addComponent<Common::AMain>();
    auto* loader = root->addComponent<Controller::App::LoaderOuterController>();
    loader->main = main;
    loader->versionAsset = std::make_shared<Controller::VersionAsset>();
    // The same version as the "2025-1-1-1" the bundles were packed with.
    loader->versionAsset->year = 2025, loader->versionAsset->month = 1, loader->versionAsset->day = 1, loader->versionAsset->version = 1;
    loader->setPath(server.origin() + "/Orvanta/AssetBundles/");
    const fs::path cache = bundleFolder() / "cache";
    loader->setCacheFolder(cache);
    player.step(0.0f);
    auto run = [&] {
        loader->load("DemoSedan");
        while (loader->isLoadingCar) player.step(0.02f);
    };
    // Fills the cache before timing starts; the cold variant has no use for it.
    if (cached) run();
    for (auto _ : state) {
        state.PauseTiming();
        loader->unload();
        loader->bundles().unloadAll(true);
        player.step(0.0f);
        std::string error;
        if (!cached) loader->cache().clear(error);
        state.ResumeTiming();
        run();
    }
    // Checked once, after the loop, so it speaks for the last load.
    if (!loader->goCar()) state.SkipWithError("the car did not load");
    // A total for the whole run, including the untimed load that fills the cache, not a figure per
    // iteration.
    state.counters["requests"] = static_cast<double>(server.requestCount());
}

}  // namespace

// Wall time, because waiting for the server would hardly show in this thread's CPU time.
BENCHMARK(loadDemoCar)->Arg(0)->Arg(1)->ArgName("cached")->Unit(benchmark::kMillisecond)->UseRealTime();
