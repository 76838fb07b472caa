/*
 * Sends the bridge's host callbacks and checks what an in-process host records and what the log
 * warns. One table pairs a callback's name with a function that sends it and the arguments the
 * host should see; the parameterised tests run once per name in it, and the plain tests loop over
 * it or call the bridge directly. The host must be installed before the bridge is set up, because
 * setup is where the host class is looked up. Setup is itself a recorded host call, so tests that
 * count calls clear the record after it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "tests/bridge/BridgeFixture.h"

namespace BridgeTest {
namespace {

using Controller::App::API_Bridge;
using Platform::HostValue;
using Platform::InProcessHost;

struct CallbackCase {
    std::string name;
    std::function<void()> send;
    std::vector<HostValue> args;
};

// The table is a function-local static, built on first use, so it is ready even when the parameter
// list asks for it early, and references into it stay valid. A new entry joins the parameterised
// tests by itself, but its name must also be in hostMethods or the host will not find it.
const std::vector<CallbackCase>& callbackCases() {
    // Arguments are compared by held type as well as value, hence the explicit std::string and
    // std::int32_t. 0.375 is 1/4 + 1/8, exact in a float, so plain equality works.
    static const std::vector<CallbackCase> cases = {
        {"onGameReady", [] { API_Bridge::onGameReady(); }, {}},
        {"onLoadCarStart", [] { API_Bridge::onLoadCarStart(); }, {}},
        {"onLoadCarProgress", [] { API_Bridge::onLoadCarProgress(0.375f); }, {0.375f}},
        {"onLoadCarFinish", [] { API_Bridge::onLoadCarFinish(); }, {}},
        {"onLoadCarError", [] { API_Bridge::onLoadCarError("download \"car\" failed"); },
         {std::string("download \"car\" failed")}},
        {"onRemoveCarFinish", [] { API_Bridge::onRemoveCarFinish(); }, {}},
        {"onCarAnimationFinish", [] { API_Bridge::onCarAnimationFinish(); }, {}},
        {"onSetViewFinish", [] { API_Bridge::onSetViewFinish(14); }, {std::int32_t{14}}},
        {"onClickCar", [] { API_Bridge::onClickCar(); }, {}},
        {"onClearCacheCallback", [] { API_Bridge::onClearCacheCallback(false); }, {false}},
        {"onErrorLog", [] { API_Bridge::onErrorLog("错误", "at Main.start\n"); },
         {std::string("错误"), std::string("at Main.start\n")}},
    };
    return cases;
}

std::vector<std::string> callbackNames() {
    std::vector<std::string> names;
    for (const auto& c : callbackCases()) {
        names.push_back(c.name);
    }
    return names;
}

const CallbackCase& callbackCase(const std::string& name) {
    for (const auto& c : callbackCases()) {
        if (c.name == name) {
            return c;
        }
    }
    throw std::logic_error("no callback " + name);
}

class Callbacks : public BridgeFixture, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        setUpBridge(api);
        // Drops the listener registration that setup just recorded; otherwise the single-call
        // check below would see two calls.
        host->clearCalls();
    }

    void sendAll() {
        for (const auto& c : callbackCases()) {
            c.send();
        }
    }
};

TEST_P(Callbacks, ArriveWithTheirArgumentsOnTheSendingThread) {
    const CallbackCase& c = callbackCase(GetParam());
    std::thread sender(c.send);
    // Read before the join: a joined std::thread reports the empty id, which would match no call.
    const auto senderId = sender.get_id();
    sender.join();

    const auto calls = host->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].className, "com.lumex.mynativeapp.API");
    EXPECT_EQ(calls[0].method, c.name);
    EXPECT_EQ(calls[0].args, c.args);
    EXPECT_EQ(calls[0].thread, senderId);
    EXPECT_TRUE(warnings().empty());
}

TEST_P(Callbacks, AMissingMethodWritesOnlyItsWarningAndTheOthersStillArrive) {
    host->setMethodState("com.lumex.mynativeapp.API", GetParam(), InProcessHost::MethodState::Missing);
    sendAll();

    EXPECT_EQ(warnings(), std::vector<std::string>{GetParam() + " not found"});
    std::vector<std::string> expected = callbackNames();
    // Erasing keeps the order of the rest, so the comparison also proves that the others arrive in
    // the order sent.
    std::erase(expected, GetParam());
    std::vector<std::string> arrived;
    for (const auto& call : host->calls()) {
        arrived.push_back(call.method);
    }
    EXPECT_EQ(arrived, expected);
}

TEST_P(Callbacks, AFailingHostMethodWritesOnlyItsWarning) {
    host->setMethodState("com.lumex.mynativeapp.API", GetParam(), InProcessHost::MethodState::Throws);
    sendAll();
    EXPECT_EQ(warnings(), std::vector<std::string>{GetParam() + " not found"});
    // The throwing call is not recorded: 11 callbacks sent leave 10 calls.
    EXPECT_EQ(host->calls().size(), callbackCases().size() - 1);
}

// The callback's name becomes the test's suffix, so names must be unique and hold only characters
// valid in a test name.
INSTANTIATE_TEST_SUITE_P(EveryCallback, Callbacks, testing::ValuesIn(callbackNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST_F(BridgeFixture, WithoutTheHostClassEveryCallbackOnlyWarns) {
    auto bare = std::make_shared<InProcessHost>();
    Platform::HostBridge::setCurrent(bare);
    API_Bridge::setup(&api);

    for (const auto& c : callbackCases()) {
        c.send();
    }

    // Setup fails to register the listener first, so its warning comes before those of the
    // callbacks.
    std::vector<std::string> expected{"setListenerAndroid_Lmuex not found"};
    for (const auto& name : callbackNames()) {
        expected.push_back(name + " not found");
    }
    EXPECT_EQ(warnings(), expected);
    EXPECT_TRUE(bare->calls().empty());
}

TEST_F(BridgeFixture, WithoutAnyHostSetupAndCallbacksOnlyWarn) {
    Platform::HostBridge::setCurrent(nullptr);
    API_Bridge::setup(&api);
    API_Bridge::onGameReady();
    EXPECT_EQ(warnings(), (std::vector<std::string>{"setListenerAndroid_Lmuex not found", "onGameReady not found"}));
    EXPECT_TRUE(host->calls().empty());
}

// The root's reset reaches the default view before its command interface registers the listener: such a
// callback has nobody to reach yet and is no failure of the host, so it writes no warning.
TEST_F(BridgeFixture, BeforeSetupACallbackIsDroppedWithoutAWarning) {
    for (const auto& c : callbackCases()) c.send();
    EXPECT_TRUE(host->calls().empty());
    EXPECT_TRUE(warnings().empty()) << testing::PrintToString(warnings());

    setUpBridge(api);
    host->clearCalls();
    API_Bridge::onSetViewFinish(0);
    ASSERT_EQ(host->calls().size(), 1u);
    EXPECT_EQ(host->calls()[0].method, "onSetViewFinish");
}

TEST_F(BridgeFixture, TheHostClassIsLookedUpOnceBySetup) {
    setUpBridge(api);
    // A host replaced after setup does not change where callbacks go.
    auto later = std::make_shared<InProcessHost>();
    // The later host defines the same class and methods, so a fresh lookup would succeed there and
    // the call would show up in its record.
    later->defineClass("com.lumex.mynativeapp.API", hostMethods);
    Platform::HostBridge::setCurrent(later);

    API_Bridge::onClickCar();

    EXPECT_EQ(host->callCount("onClickCar"), 1u);
    EXPECT_TRUE(later->calls().empty());
}

}  // namespace
}  // namespace BridgeTest
