/*
 * Drives commands through the listener that setUpBridge returns and checks both ends: the value
 * the host gets back, and the slot and arguments EchoApi recorded. The table commandCases feeds
 * one parameterised test and is walked again with no command interface set. The remaining tests
 * cover registration, the boolean command, a replaced interface, absent text, refused calls and
 * parallel calls.
 */
#include <gtest/gtest.h>

#include <thread>

#include "showroom/controller_app/ListenerAndroid_Lmuex.h"
#include "tests/bridge/BridgeFixture.h"

namespace BridgeTest {
namespace {

using Platform::HostValue;

// One row of the command table. The method also serves as the test name, so it has to be unique
// and hold only letters, digits or underscores.
struct CommandCase {
    std::string method;
    int slot;
    std::vector<HostValue> args;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CommandCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.method; }

// Every command with arguments that differ from each other, in the host interface's slot order.
const std::vector<CommandCase> commandCases = {
    {"setCarType", 0, {std::string("纯电")}},
    {"setCarPaint", 1, {std::int32_t{3}}},
    {"setWheelType", 2, {std::int32_t{-1}}},
    {"setInteriorMaterial", 3, {std::int32_t{2147483647}}},
    {"setMSAA", 4, {std::int32_t{8}}},
    {"setTargetFPS", 5, {std::int32_t{60}}},
    {"setFX", 6, {true}},
    {"setConfigExtra", 7, {std::int32_t{4}, 0.25f}},
    {"setAssetBundlePath", 8, {std::string(R"(C:\bundles\"x")")}},
    {"clearCache", 9, {}},
    {"setCar", 10, {std::string("car\n01")}},
    {"showCar", 11, {}},
    {"removeCar", 12, {}},
    {"setView", 14, {std::int32_t{14}}},
    {"setDriving", 15, {false}},
    {"setOTA", 16, {true}},
    {"setSentryMode", 17, {false}},
    {"setDrivingSpeed", 18, {99.5f}},
    {"setLayout", 19, {std::int32_t{2}, -0.5f, 0.5f, 47.125f}},
    {"setDefaultScene", 20, {std::int32_t{1}}},
    {"setDoor", 21, {std::int32_t{0}, 1.0f}},
    {"setDoorWindow", 22, {std::int32_t{3}, 0.0f}},
    {"setTrunk", 23, {-0.0f}},
    {"setTirePressure", 24, {std::int32_t{1}, true}},
    {"setCharger", 25, {std::int32_t{1}, std::int32_t{2}}},
    {"setTime", 26, {0.75f, true}},
    {"setRainy", 27, {0.1f, false}},
    {"setSnowy", 28, {1e-30f, true}},
    {"setCloudy", 29, {3.4e38f, false}},
    {"setYin", 30, {0.5f, true}},
    {"setRenderExtraTime", 31, {1.5f, 2.5f}},
    {"setFloorReflection", 32, {true}},
    {"setSkySystem", 33, {false}},
    {"setLight", 34, {true}},
    {"setLicense", 35, {std::string("青石小舟")}},
    {"setSun", 36, {false}},
    {"setDarkTheme", 37, {true}},
    {"setLightFlash", 38, {false}},
    {"setSeatHeat", 39, {std::int32_t{1}, std::int32_t{3}}},
    {"setAirFlow", 40, {std::int32_t{5}}},
    {"setAmbientScent", 41, {true}},
};

// BridgeFixture already brings testing::Test, so only the parameter interface is added;
// TestWithParam would bring a second copy of that base.
class ListenerCommands : public BridgeFixture, public testing::WithParamInterface<CommandCase> {};

TEST_P(ListenerCommands, ReachesItsSlotAndAnswersTheJsonText) {
    const CommandCase& c = GetParam();
    auto listener = setUpBridge(api);
    ASSERT_TRUE(listener);

    const HostValue answer = listener->invoke(c.method, c.args);

    ASSERT_TRUE(std::holds_alternative<std::string>(answer));
    // The expected text comes from the same function EchoApi answers with, fed from the table. For
    // setDoor, slot 21 is odd and the arguments are 0 and 1.0f, so the result is false and the
    // message "setDoor|0|f3f800000".
    EXPECT_EQ(std::get<std::string>(answer), EchoApi::answer(c.slot, c.method, c.args).ToString());
    const auto received = api.last();
    ASSERT_TRUE(received);
    EXPECT_EQ(received->slot, c.slot);
    // Compares types and values, but -0.0f equals 0.0f here. A sign lost on setTrunk's argument
    // shows only in the text compared above.
    EXPECT_EQ(received->args, c.args);
}

INSTANTIATE_TEST_SUITE_P(AllCommands, ListenerCommands, testing::ValuesIn(commandCases),
                         [](const testing::TestParamInfo<CommandCase>& info) { return info.param.method; });

TEST_F(BridgeFixture, ListenerImplementsTheHostInterface) {
    auto listener = setUpBridge(api);
    ASSERT_TRUE(listener);
    EXPECT_EQ(listener->interfaceName(), "com.lumex.mynativeapp.Interface_Android_Lumex");
    EXPECT_EQ(host->calls().front().method, "setListenerAndroid_Lmuex");
}

TEST_F(BridgeFixture, IsCarReadyAnswersABareBoolean) {
    auto listener = setUpBridge(api);
    ASSERT_TRUE(listener);
    const std::vector<HostValue> ready{std::string("ready")};
    // A JSON text that says true is still not "ready", so this expects false.
    const std::vector<HostValue> other{std::string("{\"result\":true}")};
    EXPECT_EQ(listener->invoke("isCarReady", ready), HostValue(true));
    EXPECT_EQ(listener->invoke("isCarReady", other), HostValue(false));
    // Slot 13 is the gap in commandCases: a bare boolean would fail that test's check for a string
    // answer.
    EXPECT_EQ(api.last()->slot, 13);
}

TEST_F(BridgeFixture, CommandsGoThroughTheInterfaceStoredAtCallTime) {
    auto listener = setUpBridge(api);
    ASSERT_TRUE(listener);
    EchoApi replacement;
    // The listener obtained before the swap is used again after it. If it had kept the interface
    // from its registration, the call would land in api and the first check below would fail.
    Controller::App::API_Bridge::setup(&replacement);

    listener->invoke("showCar", {});

    EXPECT_FALSE(api.last());
    ASSERT_TRUE(replacement.last());
    EXPECT_EQ(replacement.last()->slot, 11);
}

TEST_F(BridgeFixture, WithoutACommandInterfaceEveryCommandFailsAndTheErrorIsLoggedOnce) {
    std::vector<std::string> errors;
    // The callback holds a reference to errors, so it has to be removed before that vector goes
    // out of scope.
    const auto errorListener = Platform::Log::addListener([&](const std::string& text, const std::string&, Platform::LogType type) {
        if (type == Platform::LogType::Error) errors.push_back(text);
    });
    Controller::App::API_Bridge::setup(nullptr);
    // Even a setup with null registers a listener with the host. It is taken from the recorded
    // call, as the first argument.
    auto registered = host->lastCall("setListenerAndroid_Lmuex");
    ASSERT_TRUE(registered);
    auto listener = std::get<std::shared_ptr<Platform::HostProxy>>(registered->args.at(0));
    for (const CommandCase& c : commandCases) {
        const HostValue answer = listener->invoke(c.method, c.args);
        ASSERT_TRUE(std::holds_alternative<std::string>(answer)) << c.method;
        // The message names the command that failed, for example "showCar : no command interface",
        // and the result is false whatever the slot.
        EXPECT_EQ(std::get<std::string>(answer), R"({"result":false,"message":")" + c.method + R"( : no command interface"})");
    }
    const std::vector<HostValue> car{std::string("car")};
    EXPECT_EQ(listener->invoke("isCarReady", car), HostValue(false));
    Platform::Log::removeListener(errorListener);
    // The 41 commands of the table and isCarReady were all refused, yet a single error is expected
    // for the whole run.
    EXPECT_EQ(errors.size(), 1u);

    // A later setup with an interface serves the commands again.
    auto served = setUpBridge(api);
    ASSERT_TRUE(served);
    served->invoke("showCar", {});
    ASSERT_TRUE(api.last());
    EXPECT_EQ(api.last()->slot, 11);
}

TEST_F(BridgeFixture, AbsentTextArrivesAsEmptyText) {
    auto listener = setUpBridge(api);
    ASSERT_TRUE(listener);
    // The empty alternative stands for a text the host left out. The command still runs, with "",
    // so the echo ends in a bare separator; a number left out is refused instead (see absentNumber
    // below).
    const std::vector<HostValue> absent{std::monostate{}};
    EXPECT_EQ(std::get<std::string>(listener->invoke("setCar", absent)), R"({"result":true,"message":"setCar|"})");
}

// A call the listener has to refuse. The reason is only a part of the error text, so the wording
// around it may change without breaking the test.
struct BadCall {
    const char* name;
    std::string method;
    std::vector<HostValue> args;
    std::string reason;
};

void PrintTo(const BadCall& c, std::ostream* os) { *os << c.name; }

class ListenerBadCalls : public BridgeFixture, public testing::WithParamInterface<BadCall> {};

TEST_P(ListenerBadCalls, AreRefusedWithAClearErrorAndReachNoCommand) {
    const BadCall& c = GetParam();
    auto listener = setUpBridge(api);
    ASSERT_TRUE(listener);
    try {
        listener->invoke(c.method, c.args);
        // FAIL returns from the test body, so an accepted call is reported here. An exception of
        // another type is not caught below, and GoogleTest reports it as a failure.
        FAIL() << "the call was accepted";
    } catch (const Platform::HostError& error) {
        EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
    // Shows that the refusal comes before the command: EchoApi would have recorded even a call
    // with wrong arguments.
    EXPECT_FALSE(api.last());
}

// Together the rows fix the strictness of the check: names match by case, the argument count is
// exact, and no value is converted, neither 1.0f to int nor "true" to boolean.
INSTANTIATE_TEST_SUITE_P(
    ByName, ListenerBadCalls,
    testing::Values(BadCall{"unknownMethod", "setRoof", {}, "has no method setRoof"},
                    BadCall{"caseMatters", "setdoor", {std::int32_t{0}, 1.0f}, "has no method setdoor"},
                    BadCall{"tooFewArguments", "setDoor", {std::int32_t{0}}, "setDoor: 1 arguments, expected 2"},
                    BadCall{"tooManyArguments", "clearCache", {true}, "clearCache: 1 arguments, expected 0"},
                    BadCall{"floatForInt", "setDoor", {1.0f, 1.0f}, "argument 0 is float, expected int"},
                    BadCall{"textForBoolean", "setFX", {std::string("true")}, "argument 0 is String, expected boolean"},
                    BadCall{"absentNumber", "setTrunk", {std::monostate{}}, "argument 0 is void, expected float"}),
    [](const testing::TestParamInfo<BadCall>& info) { return std::string(info.param.name); });

TEST_F(BridgeFixture, CommandsFromFourThreadsAtOnceEachGetTheirOwnAnswer) {
    auto listener = setUpBridge(api);
    ASSERT_TRUE(listener);
    constexpr int threads = 4;
    constexpr int callsPerThread = 2000;
    // One counter per thread, each written by its own worker only, so no lock is needed. They are
    // read after the joins.
    std::vector<int> mismatches(threads, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop changes it while workers run. The rest is
        // captured by reference, so the workers have to be joined before those locals end.
        workers.emplace_back([&, t] {
            for (int i = 0; i < callsPerThread; ++i) {
                // The pair of thread number and call number is unique, so an answer handed to the
                // wrong call differs. Thread 2 in call 1 expects "setDoor|2|f3f800000".
                const std::vector<HostValue> args{std::int32_t{t}, static_cast<float>(i)};
                const HostValue answer = listener->invoke("setDoor", args);
                if (answer != HostValue(EchoApi::answer(21, "setDoor", args).ToString())) {
                    ++mismatches[static_cast<std::size_t>(t)];
                }
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    // Comparing the whole vector makes a failure print the mismatches of each thread.
    EXPECT_EQ(mismatches, std::vector<int>(threads, 0));
}

}  // namespace
}  // namespace BridgeTest
