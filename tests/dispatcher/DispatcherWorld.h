#pragma once
// A scene with the Dispatcher component, a manual frame clock and a trace of what ran in which frame
// ("<frame>:<what>"), plus the errors the log wrote; on a fresh runtime.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RuntimeTest.h"
#include "platform/core/Log.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"
#include "showroom/tools/Dispatcher.h"

namespace DispatcherTest {

class DispatcherWorld {
public:
    DispatcherWorld() {
        logListener_ = Platform::Log::addListener([this](const std::string& text, const std::string&, Platform::LogType type) {
            if (type == Platform::LogType::Error || type == Platform::LogType::Exception) {
                errors.push_back(text);
            }
        });
        dispatcherObject = scene.createObject("Dispatcher");
        dispatcher = dispatcherObject->addComponent<Tools::Dispatcher>();
    }

    ~DispatcherWorld() { Platform::Log::removeListener(logListener_); }

    DispatcherWorld(const DispatcherWorld&) = delete;
    DispatcherWorld& operator=(const DispatcherWorld&) = delete;

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            player.step(1.0f / 60.0f);
        }
    }

    void record(const std::string& what) { trace.push_back(std::to_string(frame) + ":" + what); }

    // An action that records `what` when it runs.
    Tools::Dispatcher::Action recorder(std::string what) {
        return [this, what] { record(what); };
    }

    // First, so that the world starts on a fresh runtime and ends after everything else went.
    TestSupport::RuntimeScope runtime;
    Platform::Scene scene;
    Platform::Player player{scene};
    Platform::SceneObject* dispatcherObject = nullptr;
    Tools::Dispatcher* dispatcher = nullptr;
    int frame = 0;
    std::vector<std::string> trace;
    std::vector<std::string> errors;

private:
    std::uint64_t logListener_ = 0;
};

}  // namespace DispatcherTest
