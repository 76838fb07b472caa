#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/dispatcher/DispatcherWorld.h"

namespace DispatcherTest {
namespace {

using Tools::Dispatcher;

// A per-frame callback that a producer registers and removes again while the main thread steps.
struct Ticker {
    std::atomic<int>* ticks;
    void tick() { ticks->fetch_add(1, std::memory_order_relaxed); }
};

TEST(DispatcherStress, FourHostThreadsQueueWhileTheMainThreadSteps) {
    constexpr int producers = 4;
    constexpr int perProducer = 25000;  // 100 000 actions in all, half plain and half keyed.
    DispatcherWorld world;
    std::vector<Platform::SceneObject*> targets;
    for (int p = 0; p < producers; ++p) {
        targets.push_back(world.scene.createObject("target" + std::to_string(p)));
    }

    // Written by the actions, on the main thread only.
    std::vector<std::vector<int>> plainRuns(producers);
    std::vector<std::vector<int>> keyedRuns(producers);
    int ran = 0;
    std::atomic<int> ticks{0};
    std::atomic<int> finishedProducers{0};
    // Outlive the threads: a step under way may still run a callback its producer has just removed.
    std::vector<Ticker> tickers(producers, Ticker{&ticks});

    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&, p] {
            const Tools::Callback callback(&tickers[static_cast<std::size_t>(p)], &Ticker::tick);
            const Platform::SceneObject* target = targets[static_cast<std::size_t>(p)];
            for (int i = 0; i < perProducer; ++i) {
                if (i % 2 == 0) {
                    Dispatcher::BeginInvoke([&, p, i] {
                        plainRuns[static_cast<std::size_t>(p)].push_back(i);
                        ++ran;
                    });
                } else {
                    Dispatcher::BeginInvokeWithObj(target, [&, p, i, target](std::int32_t code) {
                        if (Dispatcher::CheckWithObj(target, code)) {
                            keyedRuns[static_cast<std::size_t>(p)].push_back(i);
                        }
                        ++ran;
                    });
                }
                if (i % 1000 == 0) {
                    Dispatcher::addUpdateCallback(callback);
                } else if (i % 1000 == 500) {
                    Dispatcher::removeUpdateCallback(callback);
                }
            }
            finishedProducers.fetch_add(1);
        });
    }

    const int total = producers * perProducer;
    int frames = 0;
    while (finishedProducers.load() < producers || ran < total) {
        world.step();
        ++frames;
        ASSERT_LT(frames, 10'000'000) << "the queues never drained";
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // One more frame: nothing is left to run, and no callback is registered any more.
    const int ticksBefore = ticks.load();
    world.step();

    EXPECT_EQ(ran, total);
    EXPECT_EQ(ticks.load(), ticksBefore);
    for (int p = 0; p < producers; ++p) {
        std::vector<int> expectedPlain;
        std::vector<int> expectedKeyed;
        for (int i = 0; i < perProducer; ++i) {
            (i % 2 == 0 ? expectedPlain : expectedKeyed).push_back(i);
        }
        EXPECT_EQ(plainRuns[static_cast<std::size_t>(p)], expectedPlain) << "producer " << p;
        EXPECT_EQ(keyedRuns[static_cast<std::size_t>(p)], expectedKeyed) << "producer " << p;
    }
    EXPECT_TRUE(world.errors.empty());
}

}  // namespace
}  // namespace DispatcherTest
