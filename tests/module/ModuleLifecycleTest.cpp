// The module stopped and started again in one process: every start loads a car, draws frames and
// stops; afterwards no engine object, nothing on the device and no runtime part is left of the module,
// and the process has the same file descriptors and threads as after the first cycle (which may make
// one-time process state such as libcurl's).

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

#include "ProcessCounts.h"
#include "apps/preview/PreviewSession.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "showroom/controller_app/LoaderOuterController.h"
#include "showroom/module/ShowroomModule.h"
#include "tests/apps/PreviewBundles.h"

namespace ModuleTest {
namespace {

namespace fs = std::filesystem;
using Showroom::Preview::PreviewSession;

constexpr float frameTime = 1.0f / 30.0f;

struct Held {
    std::size_t objects, textures, buffers, programs, fds, threads, parts;
    friend bool operator==(const Held&, const Held&) = default;
};

std::ostream& operator<<(std::ostream& out, const Held& h) {
    return out << "{objects " << h.objects << ", textures " << h.textures << ", buffers " << h.buffers << ", programs " << h.programs << ", fds "
               << h.fds << ", threads " << h.threads << ", runtime parts " << h.parts << "}";
}

Held held(Platform::Gfx::GfxDevice& device) {
    return {Platform::Object::liveCount(), device.aliveTextures(), device.aliveBuffers(), device.alivePrograms(), TestSupport::openFileDescriptors(),
            TestSupport::threads(), Platform::Runtime::current().partCount()};
}

class ModuleLifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Log::setConsoleOutput(false);
        AppsTest::registerTestCar();
        fs::remove_all(root);
        AppsTest::writeCarBundles(root / "bundles", "PreviewCar", "previewcar");
        std::string error;
        Platform::Gfx::Gles::GlesDeviceConfig config;
        config.screenSize = {320, 180};
        device = Platform::Gfx::Gles::GlesDevice::create(config, error);
        ASSERT_TRUE(device) << error;
    }
    void TearDown() override {
        device.reset();
        fs::remove_all(root);
    }

    // One run of the module with the car loaded and a few frames drawn.
    void cycle() {
        PreviewSession session;
        PreviewSession::Setup setup;
        setup.car = "PreviewCar";
        setup.bundleFolder = root / "bundles";
        setup.out = &printed;
        setup.module.cacheFolder = root / "cache";
        setup.module.dataFolder = root / "data";
        std::string error;
        ASSERT_TRUE(session.start(*device, setup, error)) << error;
        ASSERT_TRUE(session.loadCar(60.0f, error)) << error;
        for (int i = 0; i < 3; ++i) session.step(frameTime);
        EXPECT_GT(device->aliveTextures() + device->aliveBuffers(), 0u) << "the running module holds device objects";
    }

    const fs::path root = fs::temp_directory_path() / ("module-test-" + std::to_string(::getpid()));
    std::ostringstream printed;
    std::unique_ptr<Platform::Gfx::Gles::GlesDevice> device;
};

TEST_F(ModuleLifecycle, EveryStopGivesBackWhatTheStartTook) {
    const Held fresh = held(*device);
    cycle();
    const Held first = held(*device);
    EXPECT_EQ(first.objects, fresh.objects);
    EXPECT_EQ(first.textures, fresh.textures);
    EXPECT_EQ(first.buffers, fresh.buffers);
    EXPECT_EQ(first.programs, fresh.programs);
    EXPECT_EQ(first.parts, 0u);
    for (int i = 0; i < 3; ++i) {
        cycle();
        EXPECT_EQ(held(*device), first) << "after cycle " << i + 2;
    }
    EXPECT_NE(printed.str().find("onLoadCarFinish"), std::string::npos) << printed.str();
}

}  // namespace
}  // namespace ModuleTest
