// Command round trips through the listener: in-process by method name, and through a JVM (a Java call on
// the listener proxy, its invocation handler, the native call and back). Each call is timed on its own;
// the counters give the median and the 99th percentile per call.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "showroom/controller_app/API_Bridge.h"
#include "platform/core/Log.h"
#include "platform/host/HostProxy.h"
#include "platform/host/InProcessHost.h"
#include "platform/host/JniHost.h"
#include "tests/bridge/EchoApi.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sorts the caller's samples in place, so their call order is lost, then reads both figures by
// index: 1000 samples give 500 and 990, 100 samples give 50 and 99, the largest.
void reportPercentiles(benchmark::State& state, std::vector<double>& samples) {
    // Without samples, size() - 1 would wrap round and the reads would go past the end; the
    // counters are then left out.
    if (samples.empty()) {
        return;
    }
    std::sort(samples.begin(), samples.end());
    state.counters["p50_ns"] = samples[samples.size() / 2];
    state.counters["p99_ns"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

// Answers setDoor as an accepted command does, so that the figures are the bridge's own cost.
struct AcceptingApi : BridgeTest::EchoApi {
    APIBridgeBuilder::ResultMessage setDoor(int, float) override {
        return APIBridgeBuilder::ResultMessage(true, "setDoor LF Success");
    }
};

// At namespace scope because setup takes its address and both benchmarks share it.
AcceptingApi acceptingApi;

// Needs no scene: setup registers the API with the current host, and the listener is taken from
// the call that host recorded. The class is therefore defined and the host made current before
// setup, and lastCall comes after it.
void BM_RoundTripInProcess(benchmark::State& state) {
    Platform::Log::setConsoleOutput(false);
    auto host = std::make_shared<Platform::InProcessHost>();
    host->defineClass("com.lumex.mynativeapp.API", {"setListenerAndroid_Lmuex"});
    Platform::HostBridge::setCurrent(host);
    Controller::App::API_Bridge::setup(&acceptingApi);
    auto listener = std::get<std::shared_ptr<Platform::HostProxy>>(host->lastCall("setListenerAndroid_Lmuex")->args[0]);
    // Built once, so that making the host values is not measured.
    const std::vector<Platform::HostValue> args{std::int32_t{0}, 1.0f};

    std::vector<double> samples;
    // Room for 1048576 samples. The library chooses the iteration count, so calls beyond that
    // still enter its own mean but not the percentiles.
    samples.reserve(1 << 20);
    for (auto _ : state) {
        const auto start = Clock::now();
        auto answer = listener->invoke("setDoor", args);
        const auto end = Clock::now();
        benchmark::DoNotOptimize(answer);
        if (samples.size() < samples.capacity()) {
            samples.push_back(std::chrono::duration<double, std::nano>(end - start).count());
        }
    }
    reportPercentiles(state, samples);
    Platform::HostBridge::setCurrent(nullptr);
}
BENCHMARK(BM_RoundTripInProcess);

void BM_RoundTripThroughJvm(benchmark::State& state) {
    Platform::Log::setConsoleOutput(false);
    std::shared_ptr<Platform::JniHost> host;
    try {
        // The two jar macros are string literals joined with ':' at compile time. -Xrs reduces the
        // JVM's use of operating system signals.
        host = Platform::JniHost::create({"-Djava.class.path=" SHOWROOM_GLUE_JAR ":" SHOWROOM_TESTHOST_JAR, "-Xrs"});
    } catch (const Platform::HostError& error) {
        state.SkipWithError(error.what());
        return;
    }
    Platform::HostBridge::setCurrent(host);
    Controller::App::API_Bridge::setup(&acceptingApi);

    JNIEnv* env = Platform::JniHost::environment(host->vm());
    jclass api = env->FindClass("com/lumex/mynativeapp/API");
    jclass iface = env->FindClass("com/lumex/mynativeapp/Interface_Android_Lumex");
    jmethodID listenerOf = env->GetStaticMethodID(api, "listener", "()Lcom/lumex/mynativeapp/Interface_Android_Lumex;");
    jmethodID setDoor = env->GetMethodID(iface, "setDoor", "(IF)Ljava/lang/String;");
    jobject listener = api && iface && listenerOf ? env->CallStaticObjectMethod(api, listenerOf) : nullptr;
    if (!listener || !setDoor) {
        // A failed class or method lookup leaves a Java exception pending, which has to be cleared
        // before ordinary JNI calls go on.
        env->ExceptionClear();
        state.SkipWithError("the JVM host has no listener");
        return;
    }

    std::vector<double> samples;
    samples.reserve(1 << 20);
    for (auto _ : state) {
        const auto start = Clock::now();
        // C varargs promote a float to double, so the double 1.0 is what the F parameter expects.
        auto answer = static_cast<jstring>(env->CallObjectMethod(listener, setDoor, 0, 1.0));
        const auto end = Clock::now();
        // Each call returns a new local reference, and they would pile up over the loop. Deleting
        // it after `end` keeps that cost out of the sample, though not out of the library's own
        // time.
        env->DeleteLocalRef(answer);
        if (samples.size() < samples.capacity()) {
            samples.push_back(std::chrono::duration<double, std::nano>(end - start).count());
        }
    }
    reportPercentiles(state, samples);
    env->DeleteLocalRef(listener);
    Platform::HostBridge::setCurrent(nullptr);
}
BENCHMARK(BM_RoundTripThroughJvm);

}  // namespace
