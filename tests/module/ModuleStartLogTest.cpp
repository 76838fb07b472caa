// A normal start of the module on llvmpipe (320x180) with a host that has every callback: the log holds
// no error and no failed callback, and the host receives the listener and "onGameReady" (not the
// default view that the root's reset reaches before the listener exists).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "LogCapture.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "platform/host/InProcessHost.h"
#include "showroom/controller_app/API_Bridge.h"
#include "showroom/module/ShowroomModule.h"

namespace ModuleTest {
namespace {

namespace fs = std::filesystem;

TEST(ModuleStart, LogsNoErrorAndNoFailedCallback) {
    TestSupport::LogCapture log;
    std::string error;
    Platform::Gfx::Gles::GlesDeviceConfig config;
    config.screenSize = {320, 180};
    auto device = Platform::Gfx::Gles::GlesDevice::create(config, error);
    ASSERT_TRUE(device) << error;
    auto host = std::make_shared<Platform::InProcessHost>();
    host->defineClass(std::string(Controller::App::API_Bridge::hostClassName),
                      {"setListenerAndroid_Lmuex", "onGameReady", "onLoadCarStart", "onLoadCarProgress", "onLoadCarFinish",
                       "onLoadCarError", "onRemoveCarFinish", "onCarAnimationFinish", "onSetViewFinish", "onClickCar",
                       "onClearCacheCallback", "onErrorLog"});
    const fs::path root = fs::temp_directory_path() / ("module-start-" + std::to_string(::getpid()));
    Platform::ModuleConfig moduleConfig;
    moduleConfig.dataFolder = root / "data";
    moduleConfig.cacheFolder = root / "cache";

    Showroom::ShowroomModule module;
    ASSERT_TRUE(module.start(moduleConfig, *device, host, error)) << error;
    for (int i = 0; i < 3; ++i) module.step(1.0f / 30.0f);
    module.stop();
    device.reset();
    fs::remove_all(root);

    EXPECT_EQ(log.errors(), std::vector<std::string>{});
    const auto warnings = log.warnings();
    EXPECT_TRUE(std::none_of(warnings.begin(), warnings.end(), [](const std::string& w) { return w.find("not found") != std::string::npos; }))
        << testing::PrintToString(warnings);
    std::vector<std::string> methods;
    for (const auto& call : host->calls()) methods.push_back(call.method);
    EXPECT_EQ(methods, (std::vector<std::string>{"setListenerAndroid_Lmuex", "onGameReady"}));
}

}  // namespace
}  // namespace ModuleTest
