// Eight host threads send a random mix of all commands (100 000 in all) while the main loop replaces
// the car every few frames: every answer is valid JSON (isCarReady a boolean), and no keyed work reaches
// a car after it was replaced. Runs under ThreadSanitizer in CI.

#include <atomic>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "AppFixture.h"

namespace AppTest {
namespace {

using Platform::HostValue;

struct Command {
    const char* method;
    std::vector<HostValue> (*args)(std::mt19937& rng);
};

float unit(std::mt19937& rng) { return std::uniform_real_distribution<float>(-0.25f, 1.25f)(rng); }
int small(std::mt19937& rng) { return std::uniform_int_distribution<int>(-1, 4)(rng); }
bool coin(std::mt19937& rng) { return (rng() & 1u) != 0; }

// Every command but those that load, unload or clear (the main loop owns the car here).
const std::vector<Command>& commands() {
    static const std::vector<Command> list{
        {"setCarType", [](std::mt19937& r) -> std::vector<HostValue> { return {std::string(coin(r) ? "纯电" : "增程式,纯电")}; }},
        {"setCarPaint", [](std::mt19937& r) -> std::vector<HostValue> { return {small(r)}; }},
        {"setWheelType", [](std::mt19937& r) -> std::vector<HostValue> { return {small(r)}; }},
        {"setInteriorMaterial", [](std::mt19937& r) -> std::vector<HostValue> { return {small(r)}; }},
        {"setMSAA", [](std::mt19937& r) -> std::vector<HostValue> { return {1 << (r() % 4)}; }},
        {"setTargetFPS", [](std::mt19937& r) -> std::vector<HostValue> { return {static_cast<int>(r() % 70)}; }},
        {"setFX", [](std::mt19937& r) -> std::vector<HostValue> { return {coin(r)}; }},
        {"setConfigExtra", [](std::mt19937& r) -> std::vector<HostValue> { return {1 << (r() % 7), unit(r)}; }},
        {"setAssetBundlePath", [](std::mt19937& r) -> std::vector<HostValue> { return {std::string(coin(r) ? "http://127.0.0.1:9/" : "")}; }},
        {"showCar", [](std::mt19937&) -> std::vector<HostValue> { return {}; }},
        {"isCarReady", [](std::mt19937&) -> std::vector<HostValue> { return {std::string("car")}; }},
        {"setView", [](std::mt19937& r) -> std::vector<HostValue> { return {static_cast<int>(r() % 16)}; }},
        {"setDriving", [](std::mt19937& r) -> std::vector<HostValue> { return {coin(r)}; }},
        {"setOTA", [](std::mt19937& r) -> std::vector<HostValue> { return {coin(r)}; }},
        {"setSentryMode", [](std::mt19937& r) -> std::vector<HostValue> { return {coin(r)}; }},
        {"setDrivingSpeed", [](std::mt19937& r) -> std::vector<HostValue> { return {unit(r) * 100.0f}; }},
        {"setLayout", [](std::mt19937& r) -> std::vector<HostValue> { return {small(r), unit(r) - 0.5f, unit(r) - 0.5f, 40.0f}; }},
        {"setDefaultScene", [](std::mt19937& r) -> std::vector<HostValue> { return {small(r)}; }},
        {"setDoor", [](std::mt19937& r) -> std::vector<HostValue> { return {small(r), unit(r)}; }},
        {"setDoorWindow", [](std::mt19937& r) -> std::vector<HostValue> { return {small(r), unit(r)}; }},
        {"setTrunk", [](std::mt19937& r) -> std::vector<HostValue> { return {unit(r)}; }},
        {"setTirePressure", [](std::mt19937& r) -> std::vector<HostValue> { return {small(r), coin(r)}; }},
        {"setCharger", [](std::mt19937& r) -> std::vector<HostValue> { return {small(r), small(r)}; }},
        {"setTime", [](std::mt19937& r) -> std::vector<HostValue> { return {unit(r), coin(r)}; }},
        {"setRainy", [](std::mt19937& r) -> std::vector<HostValue> { return {unit(r), coin(r)}; }},
        {"setSnowy", [](std::mt19937& r) -> std::vector<HostValue> { return {unit(r), coin(r)}; }},
        {"setCloudy", [](std::mt19937& r) -> std::vector<HostValue> { return {unit(r), coin(r)}; }},
        {"setYin", [](std::mt19937& r) -> std::vector<HostValue> { return {unit(r), coin(r)}; }},
        {"setRenderExtraTime", [](std::mt19937& r) -> std::vector<HostValue> { return {unit(r), unit(r) * 30.0f}; }},
        {"setFloorReflection", [](std::mt19937& r) -> std::vector<HostValue> { return {coin(r)}; }},
        {"setSkySystem", [](std::mt19937& r) -> std::vector<HostValue> { return {coin(r)}; }},
        {"setLight", [](std::mt19937& r) -> std::vector<HostValue> { return {coin(r)}; }},
        {"setLicense", [](std::mt19937& r) -> std::vector<HostValue> { return {std::string(coin(r) ? "京A123456" : "京A12")}; }},
        {"setSun", [](std::mt19937& r) -> std::vector<HostValue> { return {coin(r)}; }},
        {"setDarkTheme", [](std::mt19937& r) -> std::vector<HostValue> { return {coin(r)}; }},
        {"setLightFlash", [](std::mt19937& r) -> std::vector<HostValue> { return {coin(r)}; }},
        {"setSeatHeat", [](std::mt19937& r) -> std::vector<HostValue> { return {small(r), small(r)}; }},
        {"setAirFlow", [](std::mt19937& r) -> std::vector<HostValue> { return {small(r)}; }},
        {"setAmbientScent", [](std::mt19937& r) -> std::vector<HostValue> { return {coin(r)}; }},
    };
    return list;
}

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
                const HostValue answer = proxy->invoke(c.method, c.args(rng));
                if (std::string_view(c.method) == "isCarReady") {
                    if (!std::holds_alternative<bool>(answer)) ++invalid;
                    continue;
                }
                const auto* text = std::get_if<std::string>(&answer);
                const auto parsed = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
                if (!text || parsed.is_discarded() || !parsed.contains("result") || !parsed["result"].is_boolean() ||
                    !parsed.contains("message") || !parsed["message"].is_string())
                    ++invalid;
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
