// Every command's answer time through the listener against the real command interface, with the root
// started and the test car loaded: in-process (the host's call by name on the listener proxy) and through
// a JVM (a Java call on the listener the module registered with com.lumex.mynativeapp.API, its invocation
// handler, the native call and back). The command list is HostCommands.h; the arguments follow from each
// command's parameter types (texts per command). Each call is timed on its own; the counters give the
// median and the 99th percentile. The queued work is run (outside the timing) every 1000 calls so that
// the queues stay short.

#include <benchmark/benchmark.h>

#include <jni.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "CarContent.h"
#include "DispatcherFrames.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/host/HostProxy.h"
#include "platform/host/InProcessHost.h"
#include "platform/host/JniHost.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/serialize/Prefab.h"
#include "showroom/car_rp/CarPipelineAsset.h"
#include "showroom/controller/CarController.h"
#include "showroom/controller_app/API_Bridge.h"
#include "showroom/controller_app/HostCommands.h"
#include "showroom/controller_app/LoaderOuterController.h"
#include "showroom/controller_app/Main.h"
#include "showroom/x_input/CamControllerPreset.h"

namespace {

using Clock = std::chrono::steady_clock;
using Platform::HostValue;

// The text argument of the commands that take one: values they accept.
std::string textFor(std::string_view command) {
    if (command == "setCarType") return "纯电";
    if (command == "setLicense") return "京A123456";
    if (command == "setAssetBundlePath") return "http://127.0.0.1:9/b/";
    return "DemoCar";
}

// A command as both hosts call it: its arguments as host values and as JNI values with the method's
// signature. Numbers are 1 (an accepted index, view, page, scene, state or sample count), 0.5 and true.
struct Command {
    std::string name;
    std::vector<HostValue> args;
    std::string signature;
    bool returnsBool = false;
};

template <class T>
void addArgument(Command& c) {
    using A = std::decay_t<T>;
    if constexpr (std::is_same_v<A, int>) {
        c.args.emplace_back(std::int32_t{1});
        c.signature += "I";
    } else if constexpr (std::is_same_v<A, float>) {
        c.args.emplace_back(0.5f);
        c.signature += "F";
    } else if constexpr (std::is_same_v<A, bool>) {
        c.args.emplace_back(true);
        c.signature += "Z";
    } else {
        static_assert(std::is_same_v<A, std::string>);
        c.args.emplace_back(textFor(c.name));
        c.signature += "Ljava/lang/String;";
    }
}

template <class R, class... Args>
Command describe(const char* name, std::function<R(Args...)>*) {
    Command c{name, {}, "(", std::is_same_v<R, bool>};
    (addArgument<Args>(c), ...);
    c.signature += c.returnsBool ? ")Z" : ")Ljava/lang/String;";
    return c;
}

const std::vector<Command>& commands() {
#define SHOWROOM_BENCH_COMMAND(slot, R, name, D, P, A) describe(#name, static_cast<Controller::App::D*>(nullptr)),
    static const std::vector<Command> list{SHOWROOM_HOST_COMMANDS(SHOWROOM_BENCH_COMMAND)};
#undef SHOWROOM_BENCH_COMMAND
    return list;
}

enum class Host { InProcess, Jvm };

// The root with the orbit camera, the loader and 15 views in a scene stepped by hand, and the test car,
// registered with one host.
class App {
public:
    explicit App(std::shared_ptr<Platform::HostBridge> host) {
        Platform::Log::setConsoleOutput(false);
        Platform::HostBridge::setCurrent(std::move(host));
        pipelineAsset = std::make_shared<CarRP::CarPipelineAsset>();
        Platform::RenderPipelineManager::setActiveAsset(pipelineAsset);
        auto& scene = frames->scene();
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
        for (int i = 0; i < 15; ++i) {
            auto preset = i == 0 ? std::make_shared<XInput::CamControllerPreset>() : std::make_shared<XInput::CamPreset>();
            preset->yaw = 20.0f + 10.0f * static_cast<float>(i);
            main->views.push_back(preset);
        }
        frames->step(0.125f);
        loadCar();
    }
    ~App() {
        frames.reset();
        Platform::RenderPipelineManager::setActiveAsset(nullptr);
        Platform::HostBridge::setCurrent(nullptr);
        Platform::Runtime::current().reset();
    }
    // The test car, as the loader hands it over; again after a removeCar ran.
    void loadCar() {
        if (main->car()) return;
        auto* root = frames->scene().instantiate(prefab->root());
        root->setActive(false);
        main->setCar(root->getComponent<Controller::CarController>());
        frames->step(0.125f);
    }
    void frame() {
        frames->step(0.125f);
        loadCar();
    }

    CarTest::CarContent content;
    std::shared_ptr<Platform::Prefab> prefab = content.load<Platform::Prefab>("cars/test_car.json");
    std::unique_ptr<TestSupport::DispatcherFrames> frames = std::make_unique<TestSupport::DispatcherFrames>(0.125f);
    std::shared_ptr<CarRP::CarPipelineAsset> pipelineAsset;
    Controller::App::Main* main = nullptr;
};

// The JVM of the process: one per process, kept to the end (a JVM cannot be started twice).
std::shared_ptr<Platform::JniHost> jvm(std::string& error) {
    static std::shared_ptr<Platform::JniHost> host;
    static std::string why;
    static bool tried = false;
    if (!tried) {
        tried = true;
        try {
            host = Platform::JniHost::create({"-Djava.class.path=" SHOWROOM_GLUE_JAR ":" SHOWROOM_TESTHOST_JAR, "-Xrs"});
        } catch (const Platform::HostError& e) {
            why = e.what();
        }
    }
    error = why;
    return host;
}

// The app of the host the current benchmark needs; the other one is taken down first. The last one is left
// to the process's end (the JVM outlives every static destructor's order).
App* app(Host host, std::string& error) {
    static App* current = nullptr;
    static Host currentHost = Host::InProcess;
    if (current && currentHost == host) return current;
    delete current;
    current = nullptr;
    currentHost = host;
    if (host == Host::InProcess) {
        auto inProcess = std::make_shared<Platform::InProcessHost>();
        inProcess->defineClass(std::string(Controller::App::API_Bridge::hostClassName),
                               {"setListenerAndroid_Lmuex", "onGameReady", "onSetViewFinish", "onRemoveCarFinish", "onClearCacheCallback",
                                "onCarAnimationFinish", "onErrorLog"});
        current = new App(inProcess);
    } else {
        auto java = jvm(error);
        if (!java) return nullptr;
        current = new App(java);
    }
    return current;
}

// The label: the command and whether the car and the arguments made it accepted or refused.
void label(benchmark::State& state, const Command& command, const std::string& answer) {
    const bool accepted = command.returnsBool ? answer == "true" : answer.find("\"result\":true") != std::string::npos;
    state.SetLabel(command.name + (accepted ? "" : " (refused)"));
}

void report(benchmark::State& state, std::vector<double>& samples) {
    std::sort(samples.begin(), samples.end());
    if (samples.empty()) return;
    state.counters["p50_ns"] = samples[samples.size() / 2];
    state.counters["p99_ns"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

void BM_CommandInProcess(benchmark::State& state) {
    std::string error;
    App* a = app(Host::InProcess, error);
    const Command& command = commands()[static_cast<std::size_t>(state.range(0))];
    auto* inProcess = dynamic_cast<Platform::InProcessHost*>(Platform::HostBridge::current().get());
    auto listener = std::get<std::shared_ptr<Platform::HostProxy>>(inProcess->lastCall("setListenerAndroid_Lmuex")->args[0]);
    std::vector<double> samples;
    samples.reserve(1 << 16);
    std::size_t calls = 0;
    a->frame();
    const HostValue first = listener->invoke(command.name, command.args);
    if (const auto* b = std::get_if<bool>(&first)) label(state, command, *b ? "true" : "false");
    if (const auto* t = std::get_if<std::string>(&first)) label(state, command, *t);
    for (auto _ : state) {
        const auto start = Clock::now();
        auto answer = listener->invoke(command.name, command.args);
        const auto end = Clock::now();
        benchmark::DoNotOptimize(answer);
        if (samples.size() < samples.capacity()) samples.push_back(std::chrono::duration<double, std::nano>(end - start).count());
        if (++calls % 1000 == 0) {
            state.PauseTiming();
            a->frame();
            state.ResumeTiming();
        }
    }
    report(state, samples);
}
BENCHMARK(BM_CommandInProcess)->DenseRange(0, 41)->Iterations(20000);

void BM_CommandThroughJvm(benchmark::State& state) {
    std::string error;
    App* a = app(Host::Jvm, error);
    const Command& command = commands()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(command.name);
    if (!a) {
        state.SkipWithError(error.c_str());
        return;
    }
    JNIEnv* env = Platform::JniHost::environment(jvm(error)->vm());
    jclass api = env->FindClass("com/lumex/mynativeapp/API");
    jclass iface = env->FindClass("com/lumex/mynativeapp/Interface_Android_Lumex");
    jmethodID listenerOf = api ? env->GetStaticMethodID(api, "listener", "()Lcom/lumex/mynativeapp/Interface_Android_Lumex;") : nullptr;
    jmethodID method = iface ? env->GetMethodID(iface, command.name.c_str(), command.signature.c_str()) : nullptr;
    jobject listener = listenerOf ? env->CallStaticObjectMethod(api, listenerOf) : nullptr;
    if (!listener || !method) {
        env->ExceptionClear();
        state.SkipWithError(("the JVM host has no listener or no method " + command.name + command.signature).c_str());
        return;
    }
    std::vector<jvalue> args(command.args.size());
    std::vector<jobject> texts;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const HostValue& v = command.args[i];
        if (const auto* n = std::get_if<std::int32_t>(&v)) args[i].i = *n;
        if (const auto* f = std::get_if<float>(&v)) args[i].f = *f;
        if (const auto* b = std::get_if<bool>(&v)) args[i].z = *b ? JNI_TRUE : JNI_FALSE;
        if (const auto* s = std::get_if<std::string>(&v)) texts.push_back(args[i].l = env->NewStringUTF(s->c_str()));
    }

    std::vector<double> samples;
    samples.reserve(1 << 16);
    std::size_t calls = 0;
    a->frame();
    if (command.returnsBool) {
        label(state, command, env->CallBooleanMethodA(listener, method, args.data()) ? "true" : "false");
    } else {
        auto first = static_cast<jstring>(env->CallObjectMethodA(listener, method, args.data()));
        const char* chars = first ? env->GetStringUTFChars(first, nullptr) : nullptr;
        label(state, command, chars ? chars : "");
        if (chars) env->ReleaseStringUTFChars(first, chars);
        env->DeleteLocalRef(first);
    }
    for (auto _ : state) {
        const auto start = Clock::now();
        if (command.returnsBool) {
            benchmark::DoNotOptimize(env->CallBooleanMethodA(listener, method, args.data()));
        } else {
            jobject answer = env->CallObjectMethodA(listener, method, args.data());
            env->DeleteLocalRef(answer);
        }
        const auto end = Clock::now();
        if (samples.size() < samples.capacity()) samples.push_back(std::chrono::duration<double, std::nano>(end - start).count());
        if (++calls % 1000 == 0) {
            state.PauseTiming();
            a->frame();
            // The stand-in host records every callback; the bench keeps its log short.
            env->CallStaticVoidMethod(env->FindClass("com/lumex/mynativeapp/HostLog"),
                                      env->GetStaticMethodID(env->FindClass("com/lumex/mynativeapp/HostLog"), "clear", "()V"));
            state.ResumeTiming();
        }
    }
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        state.SkipWithError("a call threw");
    }
    for (jobject t : texts) env->DeleteLocalRef(t);
    env->DeleteLocalRef(listener);
    report(state, samples);
}
BENCHMARK(BM_CommandThroughJvm)->DenseRange(0, 41)->Iterations(20000);

}  // namespace
