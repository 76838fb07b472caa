// The real-clock loop in the plain still state: it sleeps instead of drawing nothing at the still rate,
// every wake source brings the next frame, the frame after a sleep moves the clock by one still-rate frame,
// and a scripted session (host posts, a sequential queue, a keyed post, a per-frame tween) gives the same
// callbacks and pictures with the sleep on and off.

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PipelineFixture.h"
#include "platform/core/FrameWake.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "showroom/tools/Callback.h"
#include "showroom/tools/Dispatcher.h"

namespace PipelineTest {
namespace {

using CarRP::CarPipeline;
using CarRP::ERenderState;
using Clock = std::chrono::steady_clock;

// Waits on the test thread (wall clock) until `done`; false after a generous limit (sanitizer builds on a
// loaded machine).
bool waitUntil(const std::function<bool()>& done) {
    const auto limit = Clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (Clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class IdleLoop : public PipelineFixture {
public:
    void SetUp() override {
        PipelineFixture::SetUp();
        cubeRenderer = place("Mover", {0.0f, 0.0f, 6.0f}, material("MoverMat"));
        scene.createObject("Dispatcher")->addComponent<Tools::Dispatcher>();
        asset->isLazyRender = true;
        activate();
        // Every frame: the pipeline draws, then the frame's pictures are noted (what was drawn, where the
        // mover stood), a frame drawing nothing as such.
        player->setRenderHook([this] {
            device.clearRecords();
            Platform::RenderPipelineManager::renderFrame(device);
            std::string picture;
            for (const auto& d : device.draws()) {
                picture += d.material + ">" + d.target;
                if (auto m = d.matrixValue("_ObjectToWorld")) picture.append("@").append(std::to_string(int(std::lround((*m)[3][0] * 100.0f))));
                picture += ";";
            }
            std::lock_guard lock(mutex);
            if (picture.empty())
                ++emptyFrames;
            else if (pictures.empty() || pictures.back() != picture)
                pictures.push_back(picture);
            frames.fetch_add(1);
        });
    }
    void TearDown() override {
        if (loop.joinable()) {
            player->requestQuit();
            loop.join();
        }
        Tools::Dispatcher::removeUpdateCallback(Tools::Callback(this, &IdleLoop::tween));
        PipelineFixture::TearDown();
    }

    void startLoop(bool sleep) {
        player->setIdleSleep(sleep);
        loop = std::thread([this] { player->run(); });
    }
    void stopLoop() {
        player->requestQuit();
        loop.join();
    }
    ERenderState state() const {
        auto* p = CarPipeline::Instance();
        return p ? p->renderState() : ERenderState::Dynamic;
    }
    // Until the loop has gone to sleep in the plain still state (and stays there).
    bool waitAsleep() {
        return waitUntil([&] { return Platform::FrameWake::asleep() && state() == ERenderState::Still; });
    }
    void note(const std::string& text) {
        std::lock_guard lock(mutex);
        callbacks.push_back(text);
    }
    // Main loop: a command that moves the mover and asks for a moment of live frames.
    void move(const std::string& name, float x) {
        note(name + " dt=" + std::to_string(Platform::Time::deltaTime()));
        cubeRenderer->sceneObject()->transform().setPosition({x, 0.0f, 6.0f});
        CarPipeline::startRender(0.05f);
    }
    // A per-frame callback that ticks a few frames and then takes itself off, without asking for live frames.
    void tween() {
        note("tween " + std::to_string(tweenTicks));
        if (++tweenTicks == 4) Tools::Dispatcher::removeUpdateCallback(Tools::Callback(this, &IdleLoop::tween));
    }

    // The scripted session: each step waits for the plain still state, idles a while, then acts from this
    // (host) thread.
    void session() {
        const auto idle = [this] {
            ASSERT_TRUE(waitUntil([this] { return state() == ERenderState::Still; }));
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        };
        // Both runs start from the same picture, whatever the last one left.
        Tools::Dispatcher::BeginInvoke([this] { move("start", 0.0f); });
        idle();
        Tools::Dispatcher::BeginInvoke([this] { move("post", 1.0f); });
        idle();
        Tools::Dispatcher::BeginInvokeQueue([this] { move("queue 1", 2.0f); });
        Tools::Dispatcher::BeginInvokeQueue([this] { move("queue 2", 3.0f); });
        idle();
        Tools::Dispatcher::BeginInvokeWithObj(cubeRenderer, [this](std::int32_t code) {
            move(Tools::Dispatcher::CheckWithObj(cubeRenderer, code) ? "keyed" : "keyed (gone)", 4.0f);
        });
        idle();
        Tools::Dispatcher::addUpdateCallback(Tools::Callback(this, &IdleLoop::tween));
        ASSERT_TRUE(waitUntil([this] { return tweenTicks.load() >= 4; }));
        idle();
    }

    struct Record {
        std::vector<std::string> callbacks;
        std::vector<std::string> pictures;
        int emptyFrames;
    };
    Record record() {
        std::lock_guard lock(mutex);
        return {callbacks, pictures, emptyFrames};
    }

    Platform::MeshRenderer* cubeRenderer = nullptr;
    std::thread loop;
    std::atomic<int> frames{0};
    std::atomic<int> tweenTicks{0};
    std::mutex mutex;
    std::vector<std::string> callbacks;
    std::vector<std::string> pictures;
    int emptyFrames = 0;
};

// The session's callbacks, with the clock step each command's frame saw blanked out (it is the loop's
// wall-clock step without the sleep).
std::vector<std::string> withoutSteps(std::vector<std::string> lines) {
    for (auto& line : lines)
        if (auto at = line.find(" dt="); at != std::string::npos) line.resize(at);
    return lines;
}

TEST_F(IdleLoop, SessionIsTheSameWithTheSleepOnAndOff) {
    Record runs[2];
    for (int sleep = 0; sleep < 2; ++sleep) {
        SCOPED_TRACE(sleep ? "sleep on" : "sleep off");
        {
            std::lock_guard lock(mutex);
            callbacks.clear();
            pictures.clear();
            emptyFrames = 0;
        }
        tweenTicks = 0;
        startLoop(sleep == 1);
        session();
        stopLoop();
        runs[sleep] = record();
        if (HasFatalFailure()) return;
    }
    const Record& off = runs[0];
    const Record& on = runs[1];
    EXPECT_EQ(withoutSteps(on.callbacks), withoutSteps(off.callbacks));
    EXPECT_EQ(on.pictures, off.pictures);
    const std::vector<std::string> expected{"start", "post", "queue 1", "queue 2", "keyed", "tween 0", "tween 1", "tween 2", "tween 3"};
    EXPECT_EQ(withoutSteps(on.callbacks), expected);
    // Each command moved the mover into a new picture.
    EXPECT_GE(on.pictures.size(), 5u);
    // Asleep, the loop ran only the frames that had something to do: the tween's and the command frames
    // whose picture was still (the second queued command runs in the frame after the first).
    EXPECT_LE(on.emptyFrames, 6);
    // Awake, five idle stretches of 250 ms at 15 frames a second draw nothing many times over.
    EXPECT_GT(off.emptyFrames, on.emptyFrames + 5);
    // The first frame after a sleep moved the clock by one frame at the still rate, not by the sleep.
    const std::string stillStep = std::to_string(1.0f / 15.0f);
    for (const std::string name : {"post", "queue 1", "keyed"}) {
        const auto it = std::find_if(on.callbacks.begin(), on.callbacks.end(),
                                     [&](const std::string& line) { return line.rfind(name + " dt=", 0) == 0; });
        ASSERT_NE(it, on.callbacks.end()) << name;
        EXPECT_EQ(*it, name + " dt=" + stillStep);
    }
}

struct WakeCase {
    const char* name;
    std::function<void(IdleLoop&)> wake;
};

TEST_F(IdleLoop, EveryWakeSourceBringsTheNextFrame) {
    const WakeCase cases[] = {
        {"host post", [](IdleLoop&) { Tools::Dispatcher::BeginInvoke([] {}); }},
        {"sequential post", [](IdleLoop&) { Tools::Dispatcher::BeginInvokeQueue([] {}); }},
        {"touch", [](IdleLoop&) {
             Platform::Input::main().injectTouch(1, Platform::TouchPhase::Began, {10.0f, 10.0f});
             Platform::Input::main().injectTouch(1, Platform::TouchPhase::Ended, {10.0f, 10.0f});
         }},
        {"mouse", [](IdleLoop&) { Platform::Input::main().injectMousePosition({20.0f, 30.0f}); }},
        {"render request", [](IdleLoop&) { CarPipeline::startRender(0.0f); }},
        {"per-frame callback", [](IdleLoop& t) {
             t.tweenTicks = 3;  // one tick, then it takes itself off
             Tools::Dispatcher::addUpdateCallback(Tools::Callback(&t, &IdleLoop::tween));
         }},
    };
    player->setFrameStartHook([] { Platform::Input::main().sample(); });
    startLoop(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(waitAsleep());
        const int before = frames.load();
        // Asleep means no frames at all.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(frames.load(), before);
        c.wake(*this);
        EXPECT_TRUE(waitUntil([&] { return frames.load() > before; }));
    }
    ASSERT_TRUE(waitAsleep());
    // Quitting wakes the loop too: run() returns.
    stopLoop();
}

TEST_F(IdleLoop, HeldFingerKeepsTheFramesComing) {
    player->setFrameStartHook([] { Platform::Input::main().sample(); });
    startLoop(true);
    ASSERT_TRUE(waitAsleep());
    Platform::Input::main().injectTouch(7, Platform::TouchPhase::Began, {5.0f, 5.0f});
    // The finger stays down: the loop keeps running frames although the picture is still.
    int before = frames.load();
    EXPECT_TRUE(waitUntil([&] { return frames.load() > before + 5; }));
    Platform::Input::main().injectTouch(7, Platform::TouchPhase::Ended, {5.0f, 5.0f});
    EXPECT_TRUE(waitAsleep());
    stopLoop();
    Platform::Input::main().reset();
}

}  // namespace
}  // namespace PipelineTest
