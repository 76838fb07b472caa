// Touches and mouse events from a host thread while the module starts, runs and stops: taken while it
// runs, dropped while it is stopped, never raced with the runtime's reset (ThreadSanitizer suite; on
// the recording device, so that no GL driver runs under the sanitizer).

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

#include "RuntimeTest.h"
#include "platform/core/Runtime.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/input/Input.h"
#include "showroom/module/ShowroomModule.h"

namespace ModuleTest {
namespace {

namespace fs = std::filesystem;

class ModuleInput : public TestSupport::RuntimeTest {
protected:
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
        RuntimeTest::TearDown();
    }
    const fs::path root = fs::temp_directory_path() / ("module-input-" + std::to_string(::getpid()));
};

TEST_F(ModuleInput, HostThreadInputDuringStartsAndStopsIsTakenOrDropped) {
    Platform::Gfx::RecordingDevice device({320, 180});
    Showroom::ShowroomModule module;
    std::atomic<bool> done{false};
    std::thread host([&] {
        int i = 0;
        while (!done.load()) {
            module.touch(0, i % 2 ? Platform::TouchPhase::Ended : Platform::TouchPhase::Began, {10.0f, 10.0f});
            module.mousePosition({float(i % 300), 20.0f});
            module.scroll(1.0f);
            ++i;
        }
    });
    Platform::ModuleConfig config;
    config.cacheFolder = root / "cache";
    config.dataFolder = root / "data";
    for (int i = 0; i < 3; ++i) {
        std::string error;
        ASSERT_TRUE(module.start(config, device, nullptr, error)) << error;
        std::string again;
        EXPECT_FALSE(module.start(config, device, nullptr, again));
        EXPECT_EQ(again, "the module is running already");
        // The host's events reach the frames' input while the module runs.
        for (int f = 0; f < 200 && Platform::Input::main().mouse().position.y != 20.0f; ++f) module.step(1.0f / 30.0f);
        EXPECT_EQ(Platform::Input::main().mouse().position.y, 20.0f);
        module.stop();
        EXPECT_FALSE(module.running());
        EXPECT_EQ(Platform::Runtime::current().partCount(), 0u) << "input while stopped makes no part";
        device.clearRecords();
    }
    done.store(true);
    host.join();
}

}  // namespace
}  // namespace ModuleTest
