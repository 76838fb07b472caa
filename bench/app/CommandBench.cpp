// Every command's answer time through the listener, in-process, against the real command interface
// with the root started and the test car loaded: the host's call by name, the checks, the queueing and
// the JSON text. Each call is timed on its own; the counters give the median and the 99th percentile.
// The queued work is run (outside the timing) every 1000 calls so that the queues stay short.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "CarContent.h"
#include "DispatcherFrames.h"
#include "platform/core/Log.h"
#include "platform/host/HostProxy.h"
#include "platform/host/InProcessHost.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/serialize/Prefab.h"
#include "showroom/car_rp/CarPipelineAsset.h"
#include "showroom/controller/CarController.h"
#include "showroom/controller_app/API_Bridge.h"
#include "showroom/controller_app/LoaderOuterController.h"
#include "showroom/controller_app/Main.h"
#include "showroom/x_input/CamControllerPreset.h"

namespace {

using Clock = std::chrono::steady_clock;
using Platform::HostValue;

// One row of the table below: the host method's name and the arguments sent with it. BM_Command
// passes the same row on each call, so building the arguments is not part of a sample.
struct Command {
    const char* method;
    std::vector<HostValue> args;
};

// The literal decides which alternative a HostValue holds: 1 is an int, 1.0f a float, true a bool,
// and texts are spelled out as std::string. A row's position is the benchmark's argument, so these
// 42 rows and the range 0 to 41 at the registration have to change together.
const std::vector<Command> commands{
    {"setCarType", {std::string("纯电")}}, {"setCarPaint", {1}}, {"setWheelType", {1}}, {"setInteriorMaterial", {1}},
    {"setMSAA", {4}}, {"setTargetFPS", {60}}, {"setFX", {true}}, {"setConfigExtra", {1, 1.0f}},
    {"setAssetBundlePath", {std::string("http://127.0.0.1:9/b/")}}, {"clearCache", {}}, {"setCar", {std::string("DemoCar")}},
    {"showCar", {}}, {"removeCar", {}}, {"isCarReady", {std::string("DemoCar")}}, {"setView", {3}}, {"setDriving", {true}},
    {"setOTA", {false}}, {"setSentryMode", {false}}, {"setDrivingSpeed", {20.0f}}, {"setLayout", {1, 0.1f, 0.0f, 30.0f}},
    {"setDefaultScene", {0}}, {"setDoor", {0, 1.0f}}, {"setDoorWindow", {0, 0.5f}}, {"setTrunk", {1.0f}},
    {"setTirePressure", {0, true}}, {"setCharger", {1, 2}}, {"setTime", {0.5f, true}}, {"setRainy", {0.5f, true}},
    {"setSnowy", {0.5f, true}}, {"setCloudy", {0.5f, true}}, {"setYin", {0.5f, true}}, {"setRenderExtraTime", {0.0f, 30.0f}},
    {"setFloorReflection", {true}}, {"setSkySystem", {true}}, {"setLight", {true}}, {"setLicense", {std::string("京A123456")}},
    {"setSun", {true}}, {"setDarkTheme", {false}}, {"setLightFlash", {false}}, {"setSeatHeat", {0, 1}}, {"setAirFlow", {1}},
    {"setAmbientScent", {true}},
};

// The root with the orbit camera, the loader and 15 views in a scene stepped by hand, and the test car.
class App {
public:
    // The host is made current and the camera, pipeline asset, loader and views are wired into
    // main before the first step, since that step already runs the scene with them.
    App() {
        Platform::Log::setConsoleOutput(false);
        host->defineClass(std::string(Controller::App::API_Bridge::hostClassName),
                          {"setListenerAndroid_Lmuex", "onGameReady", "onSetViewFinish", "onRemoveCarFinish",
                           "onClearCacheCallback", "onCarAnimationFinish", "onErrorLog"});
        Platform::HostBridge::setCurrent(host);
        pipelineAsset = std::make_shared<CarRP::CarPipelineAsset>();
        Platform::RenderPipelineManager::setActiveAsset(pipelineAsset);
        auto& scene = frames.scene();
        auto* camObject = scene.createObject(Platform::Camera::mainCameraName);
        auto* camera = camObject->addComponent<Platform::Camera>();
        auto* cam = camObject->addComponent<XInput::CamController>();
        cam->cam = camera;
        main = scene.createObject("Main")->addComponent<Controller::App::Main>();
        main->camController = cam;
        main->carPipelineAsset = pipelineAsset;
        auto* loader = scene.createObject("Loader")->addComponent<Controller::App::LoaderOuterController>();
        loader->main = main;
        main->loaderOuter = loader;
        // The yaws rise by 10, from 20 for view 0 to 160 for view 14; view 0 alone is a
        // CamControllerPreset.
        for (int i = 0; i < 15; ++i) {
            auto preset = i == 0 ? std::make_shared<XInput::CamControllerPreset>() : std::make_shared<XInput::CamPreset>();
            preset->yaw = 20.0f + 10.0f * static_cast<float>(i);
            main->views.push_back(preset);
        }
        frames.step(0.125f);
        // The listener is the first argument of the registration call the host recorded. It is
        // read after the step above, which brings that call; earlier there would be no record to
        // dereference.
        listener = std::get<std::shared_ptr<Platform::HostProxy>>(host->lastCall("setListenerAndroid_Lmuex")->args[0]);
        loadCar();
    }
    // The body runs before the members are destroyed, so the host and the pipeline asset are
    // unregistered while both still exist, and the scene in frames goes after that.
    ~App() {
        Platform::HostBridge::setCurrent(nullptr);
        Platform::RenderPipelineManager::setActiveAsset(nullptr);
    }
    // The test car, as the loader hands it over; again after a removeCar ran.
    void loadCar() {
        // A car still in place is kept, so frame() can call this every time.
        if (main->car()) return;
        auto* root = frames.scene().instantiate(prefab->root());
        root->setActive(false);
        main->setCar(root->getComponent<Controller::CarController>());
        frames.step(0.125f);
    }
    // The step comes first so that a queued removeCar takes effect and loadCar sees the car gone;
    // the other way round, the next batch of calls would start without a car.
    void frame() {
        frames.step(0.125f);
        loadCar();
    }

    std::shared_ptr<Platform::InProcessHost> host = std::make_shared<Platform::InProcessHost>();
    CarTest::CarContent content;
    // The initialiser uses content, so content has to stay declared above it.
    std::shared_ptr<Platform::Prefab> prefab = content.load<Platform::Prefab>("cars/test_car.json");
    TestSupport::DispatcherFrames frames{0.125f};
    std::shared_ptr<CarRP::CarPipelineAsset> pipelineAsset;
    Controller::App::Main* main = nullptr;
    std::shared_ptr<Platform::HostProxy> listener;
};

// Built on first use, before that benchmark's loop, and shared by all rows: what one command
// changes in the scene carries over into the next benchmark.
App& app() {
    static App instance;
    return instance;
}

void BM_Command(benchmark::State& state) {
    App& a = app();
    const Command& command = commands[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(command.method);
    std::vector<double> samples;
    // Room for 65536 samples, more than the 20000 iterations registered below, so none is dropped
    // and push_back does not reallocate during the loop.
    samples.reserve(1 << 16);
    std::size_t calls = 0;
    a.frame();
    for (auto _ : state) {
        const auto start = Clock::now();
        auto answer = a.listener->invoke(command.method, command.args);
        const auto end = Clock::now();
        // The answer is kept from being optimised away but not examined, so a refused command is
        // sampled like an accepted one.
        benchmark::DoNotOptimize(answer);
        if (samples.size() < samples.capacity()) samples.push_back(std::chrono::duration<double, std::nano>(end - start).count());
        // Over 20000 calls this happens 20 times. The pause is for the library's own clock; the
        // samples span only the invoke and leave the frame out anyway.
        if (++calls % 1000 == 0) {
            state.PauseTiming();
            a.frame();
            state.ResumeTiming();
        }
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["p50_ns"] = samples[samples.size() / 2];
        // 20000 samples give index 10000 for the median and 19800 for the 99th percentile.
        state.counters["p99_ns"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    }
}
// DenseRange includes both ends. A row added past index 41 would not run, and with fewer rows the
// index would read beyond the vector.
BENCHMARK(BM_Command)->DenseRange(0, 41)->Iterations(20000);

}  // namespace
