// The dispatcher's cost per queued action: queueing a batch and draining it in one step, for plain and
// keyed work, and the cost of stepping registered per-frame callbacks.

#include <benchmark/benchmark.h>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "showroom/tools/Dispatcher.h"

namespace {

using Tools::Dispatcher;

// The lambda captures ran by reference and is queued through a static call, so the Dispatcher must
// already exist and update() must drain the batch before ran goes out of scope.
void BM_PlainActionQueuedAndRun(benchmark::State& state) {
    const auto batch = state.range(0);
    Dispatcher dispatcher;
    std::int64_t ran = 0;
    for (auto _ : state) {
        for (std::int64_t i = 0; i < batch; ++i) {
            Dispatcher::BeginInvoke([&ran] { ++ran; });
        }
        dispatcher.update();
    }
    benchmark::DoNotOptimize(ran);
    // Counts actions, not loop passes: 1000 iterations at Arg(64) report 64000 items, so rates
    // compare across batch sizes.
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PlainActionQueuedAndRun)->Arg(1)->Arg(64)->Arg(4096);

void BM_KeyedActionQueuedAndRun(benchmark::State& state) {
    const auto batch = state.range(0);
    Dispatcher dispatcher;
    Platform::SceneObject target("target");
    std::int64_t ran = 0;
    for (auto _ : state) {
        for (std::int64_t i = 0; i < batch; ++i) {
            // The action is handed a code and checks it against the same target, so the measured
            // cost includes that check; ran rises only when it passes.
            Dispatcher::BeginInvokeWithObj(&target, [&ran, &target](std::int32_t code) {
                ran += Dispatcher::CheckWithObj(&target, code) ? 1 : 0;
            });
        }
        dispatcher.update();
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_KeyedActionQueuedAndRun)->Arg(1)->Arg(64)->Arg(4096);

struct Counter {
    std::int64_t ticks = 0;
    void tick() { ++ticks; }
};

void BM_StepWithCallbacks(benchmark::State& state) {
    Dispatcher dispatcher;
    // Sized once and never grown, because each registered callback holds the address of an element
    // and a reallocation would leave it dangling.
    std::vector<Counter> counters(static_cast<std::size_t>(state.range(0)));
    for (auto& counter : counters) {
        Dispatcher::addUpdateCallback(Tools::Callback(&counter, &Counter::tick));
    }
    for (auto _ : state) {
        dispatcher.update();
    }
    // Unregisters with an equal object and method pair while the counters are still alive; they
    // are destroyed before the dispatcher.
    for (auto& counter : counters) {
        Dispatcher::removeUpdateCallback(Tools::Callback(&counter, &Counter::tick));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Arg(0) gives the cost of a step with nothing registered, the baseline for Arg(16).
BENCHMARK(BM_StepWithCallbacks)->Arg(0)->Arg(16);

}  // namespace
