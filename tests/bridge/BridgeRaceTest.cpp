// The bridge set up again (a module restart) while other threads send callbacks: under ThreadSanitizer the
// host class and the installed host were once read with atomic<shared_ptr>::load(), whose lock release
// libstdc++ 12 orders too weakly, and the race was reported.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/bridge/BridgeFixture.h"

namespace BridgeTest {
namespace {

using Controller::App::API_Bridge;

class BridgeRaceTest : public BridgeFixture {};

TEST_F(BridgeRaceTest, SetupAndHostChangesRaceWithCallbacksFromOtherThreads) {
    EchoApi api;
    std::atomic<bool> stop{false};
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([&] {
            while (!stop.load()) {
                API_Bridge::onLoadCarProgress(0.5f);
                API_Bridge::onErrorLog("race", "");
            }
        });
    for (int i = 0; i < 200; ++i) {
        API_Bridge::setup(&api);
        Platform::HostBridge::setCurrent(i % 2 ? host : nullptr);
    }
    stop = true;
    for (auto& t : senders) t.join();
    Platform::HostBridge::setCurrent(host);
    API_Bridge::setup(&api);
    host->clearCalls();
    API_Bridge::onLoadCarFinish();
    EXPECT_EQ(host->callCount("onLoadCarFinish"), 1u);
}

}  // namespace
}  // namespace BridgeTest
