#pragma once
// An in-process host with the host class and its twelve methods, the bridge set up on an EchoApi, the
// listener the host received, and the warnings the log wrote meanwhile.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "RuntimeTest.h"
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

class BridgeFixture : public TestSupport::RuntimeTest {
protected:
    void SetUp() override {
        host->defineClass(std::string(Controller::App::API_Bridge::hostClassName), hostMethods);
        Platform::HostBridge::setCurrent(host);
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

    std::vector<std::string> warnings() const { return log_.warnings(); }

    std::shared_ptr<Platform::InProcessHost> host = std::make_shared<Platform::InProcessHost>();
    EchoApi api;

private:
    TestSupport::LogCapture log_;
};

}  // namespace BridgeTest
