#pragma once
// An in-process host with the host class and its twelve methods, the bridge set up on an EchoApi, the
// listener the host received, and the warnings the log wrote meanwhile.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "showroom/controller_app/API_Bridge.h"
#include "platform/core/Log.h"
#include "platform/host/HostProxy.h"
#include "platform/host/InProcessHost.h"
#include "tests/bridge/EchoApi.h"

namespace BridgeTest {

inline const std::vector<std::string> hostMethods = {
    "setListenerAndroid_Lmuex", "onGameReady",          "onLoadCarStart", "onLoadCarProgress",
    "onLoadCarFinish",          "onLoadCarError",       "onRemoveCarFinish", "onCarAnimationFinish",
    "onSetViewFinish",          "onClickCar",           "onClearCacheCallback", "onErrorLog"};

class BridgeFixture : public testing::Test {
protected:
    void SetUp() override {
        Platform::Log::setConsoleOutput(false);
        logListener_ = Platform::Log::addListener([this](const std::string& text, const std::string&, Platform::LogType type) {
            if (type == Platform::LogType::Warning) {
                std::lock_guard lock(mutex_);
                warnings_.push_back(text);
            }
        });
        host->defineClass(std::string(Controller::App::API_Bridge::hostClassName), hostMethods);
        Platform::HostBridge::setCurrent(host);
    }

    void TearDown() override {
        Platform::HostBridge::setCurrent(nullptr);
        Platform::Log::removeListener(logListener_);
    }

    // Runs setup and returns the listener the host received.
    std::shared_ptr<Platform::HostProxy> setUpBridge(EchoApi& target) {
        Controller::App::API_Bridge::setup(&target);
        auto registered = host->lastCall("setListenerAndroid_Lmuex");
        if (!registered || registered->args.size() != 1) {
            ADD_FAILURE() << "the host received no listener";
            return nullptr;
        }
        return std::get<std::shared_ptr<Platform::HostProxy>>(registered->args[0]);
    }

    std::vector<std::string> warnings() const {
        std::lock_guard lock(mutex_);
        return warnings_;
    }

    std::shared_ptr<Platform::InProcessHost> host = std::make_shared<Platform::InProcessHost>();
    EchoApi api;

private:
    std::uint64_t logListener_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> warnings_;
};

}  // namespace BridgeTest
