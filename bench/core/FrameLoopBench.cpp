// Cost of the engine's frame loop and of weak-reference reads, the two things every frame pays for.
#include <benchmark/benchmark.h>

#include "platform/core/Log.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace {

class Spinner final : public Platform::Component {
public:
    void update() override { transform()->rotate({0, 1, 0}, 1.0f); }
};

// One frame of N updating components spread over a two-level hierarchy.
void BM_PlayerStep(benchmark::State& state) {
    Platform::Log::setConsoleOutput(false);
    Platform::Scene scene;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto parent = scene.createObject("parent" + std::to_string(i));
        scene.createObject("child", parent)->addComponent<Spinner>();
    }
    Platform::Player player(scene);
    for (auto _ : state) player.step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlayerStep)->Arg(100)->Arg(1000)->Arg(10000);

void BM_RefGet(benchmark::State& state) {
    Platform::Scene scene;
    Platform::Ref<Platform::SceneObject> ref(scene.createObject("target"));
    for (auto _ : state) benchmark::DoNotOptimize(ref.get());
}
BENCHMARK(BM_RefGet);

// Creating and destroying objects, including the end-of-frame sweep.
void BM_CreateDestroy(benchmark::State& state) {
    Platform::Scene scene;
    for (auto _ : state) {
        auto o = scene.createObject("temp");
        o->addComponent<Spinner>();
        scene.destroy(o);
        scene.flushDestroyed();
    }
}
BENCHMARK(BM_CreateDestroy);

}  // namespace
