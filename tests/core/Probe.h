#pragma once
// A component that records its life-cycle calls as "object.hook" and can be told to misbehave.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace CoreTest {

class Probe : public Platform::Component {
public:
    Probe(std::vector<std::string>& events, int order = 0) : events_(events), order_(order) {}
    ~Probe() override {
        if (freed) *freed = true;
    }

    std::string typeName() const override { return "Probe"; }
    int executionOrder() const override { return order_; }

    void awake() override { record("awake"); }
    void onEnable() override { record("onEnable"); }
    void start() override { record("start"); }
    void update() override {
        record("update");
        if (onUpdate) onUpdate();
        if (throwInUpdate) throw std::runtime_error("boom");
    }
    void lateUpdate() override { record("lateUpdate"); }
    void onDisable() override { record("onDisable"); }
    void onDestroy() override { record("onDestroy"); }

    // Runs inside update, before any throw.
    std::function<void()> onUpdate;
    bool throwInUpdate = false;
    // Set to true by the destructor.
    bool* freed = nullptr;

private:
    void record(const char* hook) { events_.push_back(sceneObject()->name() + "." + hook); }

    std::vector<std::string>& events_;
    int order_;
};

}  // namespace CoreTest
