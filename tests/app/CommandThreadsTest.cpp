// Eight host threads send a random mix of all commands (100 000 in all) while the main loop replaces
// the car every few frames: every answer is valid JSON (isCarReady a boolean), and no keyed work reaches
// a car after it was replaced. Runs under ThreadSanitizer in CI.

#include <atomic>
#include <thread>

#include "AppFixture.h"
#include "RandomCommands.h"

namespace AppTest {
namespace {

class CommandThreads : public AppFixture {};

TEST_F(CommandThreads, RandomCommandsFromEightThreadsWhileCarsComeAndGo) {
    constexpr int threads = 8;
    constexpr int perThread = 12500;
    // Each replaced car stays in the scene, inactive, so that a late keyed write to it would be seen.
    struct Replaced {
        Controller::CarController* car;
        int paint, wheel, interior;
        float doorTarget;
    };
    std::vector<Replaced> replaced;
    std::vector<Platform::SceneObject*> roots;
    const auto swapCar = [&] {
        if (auto* old = main->carController()) {
            replaced.push_back({old, old->indexCarPaint(), old->indexWheel(), old->indexInterior(),
                                old->animDoor(Common::Car::DoorID::LF)->progressTarget()});
        }
        carRoot = nullptr;
        if (roots.size() % 3 == 2) {
            main->setCar(nullptr);
            roots.push_back(nullptr);
            return;
        }
        auto* car = loadTestCar();
        roots.push_back(carRoot);
        (void)car;
    };
    swapCar();
    frame();

    std::atomic<int> running{threads};
    // Workers send in bursts of 250 and wait for the next frame between bursts, so that commands keep
    // arriving across many car swaps instead of all landing in the first frames.
    std::atomic<int> frameNo{0};
    std::atomic<int> invalid{0};
    std::vector<std::thread> workers;
    auto proxy = listener();
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            std::mt19937 rng(1234u + static_cast<unsigned>(t));
            const auto& list = commands();
            for (int i = 0; i < perThread; ++i) {
                if (i % 250 == 249) {
                    const int seen = frameNo.load();
                    while (frameNo.load() == seen) std::this_thread::yield();
                }
                const Command& c = list[rng() % list.size()];
                if (!validAnswer(c.method, proxy->invoke(c.method, c.args(rng)))) ++invalid;
            }
            --running;
        });
    }
    int frameCount = 0;
    while (running.load() > 0) {
        frame();
        ++frameCount;
        swapCar();
        ++frameNo;
    }
    for (auto& w : workers) w.join();
    frame(2);

    EXPECT_EQ(invalid.load(), 0);
    EXPECT_GT(replaced.size(), 2u) << "the car was replaced while commands arrived; frames: " << frameCount;
    for (const Replaced& r : replaced) {
        EXPECT_EQ(r.car->indexCarPaint(), r.paint);
        EXPECT_EQ(r.car->indexWheel(), r.wheel);
        EXPECT_EQ(r.car->indexInterior(), r.interior);
        EXPECT_EQ(r.car->animDoor(Common::Car::DoorID::LF)->progressTarget(), r.doorTarget);
    }
    main->setCar(nullptr);
    for (auto* root : roots)
        if (root) Platform::destroy(root);
    carRoot = nullptr;
}

}  // namespace
}  // namespace AppTest
