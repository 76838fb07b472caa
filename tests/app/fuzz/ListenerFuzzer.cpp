// Host calls of any shape against the application root while its main loop steps. Each input is a run
// of steps: a host call through the listener (any method name, any argument count, any values: every
// float including NaN, infinities and denormals, every int, texts of any bytes up to 1 MiB, absent texts,
// values of the wrong kind), a frame of the main loop, or the test car loaded or removed. A call whose
// name and arguments fit a command must answer {"result":<bool>,"message":<string>} (isCarReady a
// boolean); any other call must raise the documented HostError; anything else aborts.
//
// The root is the app tests' fixture (recording side, manual clock). Downloads stay on the loopback
// interface: the loader points at a closed local port and setAssetBundlePath's texts are appended to it.

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "AppFixture.h"
#include "showroom/controller_app/HostCommands.h"
#include "showroom/controller_app/ListenerAndroid_Lmuex.h"

namespace {

using Controller::App::ListenerAndroid_Lmuex;
using Platform::HostValue;

constexpr const char* closedOrigin = "http://127.0.0.1:9/";

enum class Kind { Int, Float, Bool, String };

struct Signature {
    std::string_view name;
    bool answersBool;
    std::vector<Kind> params;
};

template <class T>
constexpr Kind kindOf() {
    if constexpr (std::is_same_v<T, int>) return Kind::Int;
    else if constexpr (std::is_same_v<T, float>) return Kind::Float;
    else if constexpr (std::is_same_v<T, bool>) return Kind::Bool;
    else return Kind::String;
}

template <class R, class... A>
Signature signature(std::string_view name, R (ListenerAndroid_Lmuex::*)(A...) const) {
    return {name, std::is_same_v<R, bool>, {kindOf<std::remove_cvref_t<A>>()...}};
}

const std::vector<Signature>& commands() {
    static const std::vector<Signature> list{
#define SHOWROOM_FUZZ_SIGNATURE(slot, R, name, D, P, A) signature(#name, &ListenerAndroid_Lmuex::name),
        SHOWROOM_HOST_COMMANDS(SHOWROOM_FUZZ_SIGNATURE)
#undef SHOWROOM_FUZZ_SIGNATURE
    };
    return list;
}

// What the listener accepts for a parameter: the exact kind; a text also as absent (a null String).
bool fits(const HostValue& value, Kind kind) {
    switch (kind) {
        case Kind::Int: return std::holds_alternative<std::int32_t>(value);
        case Kind::Float: return std::holds_alternative<float>(value);
        case Kind::Bool: return std::holds_alternative<bool>(value);
        case Kind::String: return std::holds_alternative<std::string>(value) || std::holds_alternative<std::monostate>(value);
    }
    return false;
}

float anyFloat(FuzzedDataProvider& in) {
    static constexpr float special[] = {std::numeric_limits<float>::quiet_NaN(),
                                        -std::numeric_limits<float>::quiet_NaN(),
                                        std::numeric_limits<float>::infinity(),
                                        -std::numeric_limits<float>::infinity(),
                                        std::numeric_limits<float>::max(),
                                        std::numeric_limits<float>::lowest(),
                                        std::numeric_limits<float>::denorm_min(),
                                        std::numeric_limits<float>::min(),
                                        -0.0f, 0.0f, 1.0f, 0.5f, -0.5f, 1.0000001f, 100.0f, 100.00001f, 60.0f, 20.0f};
    switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: return special[in.ConsumeIntegralInRange<std::size_t>(0, std::size(special) - 1)];
        case 1: return std::bit_cast<float>(in.ConsumeIntegral<std::uint32_t>());  // NaN payloads included
        case 2: return in.ConsumeFloatingPointInRange(-1.5f, 1.5f);
        default: return in.ConsumeFloatingPoint<float>();
    }
}

std::int32_t anyInt(FuzzedDataProvider& in) {
    static constexpr std::int32_t special[] = {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                                               -1, 0, 1, 2, 3, 4, 8, 14, 15, 16, 60, 61, 127, 128, -128, -129, 1 << 30};
    switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0: return special[in.ConsumeIntegralInRange<std::size_t>(0, std::size(special) - 1)];
        case 1: return in.ConsumeIntegralInRange(-2, 16);
        default: return in.ConsumeIntegral<std::int32_t>();
    }
}

std::string anyText(FuzzedDataProvider& in) {
    static const char* const known[] = {"", "纯电", "增程式", "纯电和增程式", "增程式,纯电", " 1 , 2 ", "-1", "127", "-129",
                                        "京A123456", "京A12", "青石小舟", "test_car", "DemoSedan", "../..", "%2e%2e/x",
                                        "\xED\xA0\x80", "\xC0\xAF"};
    switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0: return known[in.ConsumeIntegralInRange<std::size_t>(0, std::size(known) - 1)];
        case 1: return std::string(known[in.ConsumeIntegralInRange<std::size_t>(0, std::size(known) - 1)]) +
                       in.ConsumeRandomLengthString(16);
        case 2: {
            // Long: a fuzzed piece repeated up to 4 KiB, one time in eight up to 1 MiB.
            std::string piece = in.ConsumeRandomLengthString(8);
            if (piece.empty()) piece = "A";
            const std::size_t limit = in.ConsumeIntegralInRange(0, 7) == 0 ? std::size_t{1} << 20 : std::size_t{4} << 10;
            const auto length = in.ConsumeIntegralInRange<std::size_t>(0, limit);
            std::string text;
            text.reserve(length + piece.size());
            while (text.size() < length) text += piece;
            return text;
        }
        default: return in.ConsumeRandomLengthString(64);  // any bytes, UTF-8 or not
    }
}

HostValue anyValue(FuzzedDataProvider& in, Kind expected) {
    // Mostly the expected kind, so the commands' own checks are reached; sometimes any kind at all.
    const Kind kind = in.ConsumeIntegralInRange(0, 7) != 0 ? expected : static_cast<Kind>(in.ConsumeIntegralInRange(0, 5));
    switch (static_cast<int>(kind)) {
        case static_cast<int>(Kind::Int): return anyInt(in);
        case static_cast<int>(Kind::Float): return anyFloat(in);
        case static_cast<int>(Kind::Bool): return in.ConsumeBool();
        case static_cast<int>(Kind::String): return anyText(in);
        case 4: return std::monostate{};
        default: return std::shared_ptr<Platform::HostProxy>{};
    }
}

[[noreturn]] void fail(std::string_view method, const std::string& what) {
    std::fprintf(stderr, "listener_fuzzer: %.*s: %s\n", static_cast<int>(method.size()), method.data(), what.c_str());
    std::abort();
}

void checkAnswer(const Signature& command, const HostValue& answer) {
    if (command.answersBool) {
        if (!std::holds_alternative<bool>(answer)) fail(command.name, std::string("answered a ") + Platform::hostTypeName(answer));
        return;
    }
    const auto* text = std::get_if<std::string>(&answer);
    if (!text) fail(command.name, std::string("answered a ") + Platform::hostTypeName(answer));
    const auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || parsed.size() != 2 || !parsed.contains("result") ||
        !parsed["result"].is_boolean() || !parsed.contains("message") || !parsed["message"].is_string())
        fail(command.name, "answered no valid result JSON: " + text->substr(0, 200));
}

class FuzzedApp : public AppTest::AppFixture {
public:
    void TestBody() override {}

    void start() {
        SetUp();
        cacheFolder = std::filesystem::temp_directory_path() / ("showroom-listener-fuzz-" + std::to_string(::getpid()));
        loader->setCacheFolder(cacheFolder);
        loader->setPath(closedOrigin);
        proxy = listener();
        if (!proxy) fail("setListenerAndroid_Lmuex", "the host received no listener");
    }

    void toggleCar() {
        if (carRoot) {
            removeCarNow();
        } else {
            loadTestCar();
        }
    }

    void call(FuzzedDataProvider& in) {
        const auto& list = commands();
        const Signature* command = nullptr;
        std::string name;
        if (in.ConsumeIntegralInRange(0, 15) != 0) {
            command = &list[in.ConsumeIntegralInRange<std::size_t>(0, list.size() - 1)];
            name = command->name;
        } else {
            name = in.ConsumeRandomLengthString(48);
            for (const auto& c : list)
                if (c.name == name) command = &c;
        }
        std::size_t count = command ? command->params.size() : 0;
        if (!command || in.ConsumeIntegralInRange(0, 15) == 0) count = in.ConsumeIntegralInRange<std::size_t>(0, 6);
        std::vector<HostValue> args;
        bool matches = command && count == command->params.size();
        for (std::size_t i = 0; i < count; ++i) {
            const Kind expected = command && i < command->params.size() ? command->params[i] : static_cast<Kind>(i % 4);
            args.push_back(anyValue(in, expected));
            if (command && i < command->params.size()) matches = matches && fits(args.back(), expected);
        }
        // Bundle paths stay on the loopback interface (an empty one keeps its own error).
        if (name == "setAssetBundlePath" && !args.empty())
            if (auto* path = std::get_if<std::string>(&args[0]); path && !path->empty()) *path = closedOrigin + *path;

        HostValue answer;
        try {
            answer = proxy->invoke(name, args);
        } catch (const Platform::HostError& error) {
            if (matches) fail(name, std::string("raised HostError for fitting arguments: ") + error.what());
            return;
        }
        if (!matches) fail(name, "accepted arguments that do not fit its signature");
        checkAnswer(*command, answer);
    }

    void endInput() {
        frame();
        host->clearCalls();
        trace.clear();
    }

    std::shared_ptr<Platform::HostProxy> proxy;
    std::filesystem::path cacheFolder;
};

FuzzedApp* app = nullptr;

}  // namespace

// The leak check after each input can catch libcurl half way through a transfer on a download thread
// (a connection's host name not yet linked where the scan finds it); such a report does not repeat when
// the input runs again, so allocations made by libcurl are not reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:libcurl.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    app = new FuzzedApp;  // lives for the whole run, as the module does in its host
    app->start();
    app->loadTestCar();
    app->frame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // At most one car change per input: copying the car into the scene costs far more than a call.
    bool toggled = false;
    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
        const int op = in.ConsumeIntegralInRange(0, 15);
        if (op == 0) {
            app->frame();
        } else if (op == 1 && !toggled) {
            app->toggleCar();
            toggled = true;
        } else {
            app->call(in);
        }
    }
    app->endInput();
    return 0;
}
