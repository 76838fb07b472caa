/*
 * Pairs each host command's name with a function that draws its arguments, and judges the answer
 * that comes back. A caller picks an entry from commands(), calls its args with a random
 * generator, sends both to the host interface and hands the method name and the answer to
 * validAnswer(). The three small helpers draw the values, partly outside the range a command would
 * expect. The only shared state is the constant table, so threads can use it together as long as
 * each brings its own generator.
 */
#pragma once
// A random mix of the host commands with plausible and out-of-range arguments: every command but those
// that load, unload or clear (whoever drives the test owns the car), for host threads to send, and the
// check of an answer as the host receives it.

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/host/HostValue.h"

namespace AppTest {

using Platform::HostValue;

// The args member is a plain function pointer, so a generator in the table cannot capture
// anything: its randomness must come from the rng passed in. The same seed and the same order of
// picks therefore give the same arguments within one standard library.
struct Command {
    const char* method;
    std::vector<HostValue> (*args)(std::mt19937& rng);
};

// The range is 1.5 wide with 0.25 beyond either end of 0 to 1, so about one draw in three is out
// of range.
inline float unit(std::mt19937& rng) { return std::uniform_real_distribution<float>(-0.25f, 1.25f)(rng); }
// Both bounds are included: six equally likely values, with -1 as the negative index.
inline int small(std::mt19937& rng) { return std::uniform_int_distribution<int>(-1, 4)(rng); }
// Uses just the lowest bit of one draw.
inline bool coin(std::mt19937& rng) { return (rng() & 1u) != 0; }

inline const std::vector<Command>& commands() {
    // Built once, on the first call, and the language makes that safe even when several threads
    // arrive together. Shifts give powers of two: setMSAA draws 1, 2, 4 or 8 and setConfigExtra 1
    // to 64. Scaled draws keep their overshoot: setDrivingSpeed spans -25 to 125 and the setLayout
    // offsets -0.75 to 0.75. Braced lists evaluate from left to right, so arguments drawn from one
    // generator have a fixed order.
    static const std::vector<Command> list{
        {"setCarType", [](std::mt19937& r) -> std::vector<HostValue> { return {std::string(coin(r) ? "纯电" : "增程式,纯电")}; }},
        {"setCarPaint", [](std::mt19937& r) -> std::vector<HostValue> { return {small(r)}; }},
        {"setWheelType", [](std::mt19937& r) -> std::vector<HostValue> { return {small(r)}; }},
        {"setInteriorMaterial", [](std::mt19937& r) -> std::vector<HostValue> { return {small(r)}; }},
        {"setMSAA", [](std::mt19937& r) -> std::vector<HostValue> { return {1 << (r() % 4)}; }},
        {"setTargetFPS", [](std::mt19937& r) -> std::vector<HostValue> { return {static_cast<int>(r() % 70)}; }},
        {"setFX", [](std::mt19937& r) -> std::vector<HostValue> { return {coin(r)}; }},
        {"setConfigExtra", [](std::mt19937& r) -> std::vector<HostValue> { return {1 << (r() % 7), unit(r)}; }},
        {"setAssetBundlePath", [](std::mt19937& r) -> std::vector<HostValue> { return {std::string(coin(r) ? "http://127.0.0.1:9/" : "")}; }},
        {"showCar", [](std::mt19937&) -> std::vector<HostValue> { return {}; }},
        {"isCarReady", [](std::mt19937&) -> std::vector<HostValue> { return {std::string("car")}; }},
        {"setView", [](std::mt19937& r) -> std::vector<HostValue> { return {static_cast<int>(r() % 16)}; }},
        {"setDriving", [](std::mt19937& r) -> std::vector<HostValue> { return {coin(r)}; }},
        {"setOTA", [](std::mt19937& r) -> std::vector<HostValue> { return {coin(r)}; }},
        {"setSentryMode", [](std::mt19937& r) -> std::vector<HostValue> { return {coin(r)}; }},
        {"setDrivingSpeed", [](std::mt19937& r) -> std::vector<HostValue> { return {unit(r) * 100.0f}; }},
        {"setLayout", [](std::mt19937& r) -> std::vector<HostValue> { return {small(r), unit(r) - 0.5f, unit(r) - 0.5f, 40.0f}; }},
        {"setDefaultScene", [](std::mt19937& r) -> std::vector<HostValue> { return {small(r)}; }},
        {"setDoor", [](std::mt19937& r) -> std::vector<HostValue> { return {small(r), unit(r)}; }},
        {"setDoorWindow", [](std::mt19937& r) -> std::vector<HostValue> { return {small(r), unit(r)}; }},
        {"setTrunk", [](std::mt19937& r) -> std::vector<HostValue> { return {unit(r)}; }},
        {"setTirePressure", [](std::mt19937& r) -> std::vector<HostValue> { return {small(r), coin(r)}; }},
        {"setCharger", [](std::mt19937& r) -> std::vector<HostValue> { return {small(r), small(r)}; }},
        {"setTime", [](std::mt19937& r) -> std::vector<HostValue> { return {unit(r), coin(r)}; }},
        {"setRainy", [](std::mt19937& r) -> std::vector<HostValue> { return {unit(r), coin(r)}; }},
        {"setSnowy", [](std::mt19937& r) -> std::vector<HostValue> { return {unit(r), coin(r)}; }},
        {"setCloudy", [](std::mt19937& r) -> std::vector<HostValue> { return {unit(r), coin(r)}; }},
        {"setYin", [](std::mt19937& r) -> std::vector<HostValue> { return {unit(r), coin(r)}; }},
        {"setRenderExtraTime", [](std::mt19937& r) -> std::vector<HostValue> { return {unit(r), unit(r) * 30.0f}; }},
        {"setFloorReflection", [](std::mt19937& r) -> std::vector<HostValue> { return {coin(r)}; }},
        {"setSkySystem", [](std::mt19937& r) -> std::vector<HostValue> { return {coin(r)}; }},
        {"setLight", [](std::mt19937& r) -> std::vector<HostValue> { return {coin(r)}; }},
        {"setLicense", [](std::mt19937& r) -> std::vector<HostValue> { return {std::string(coin(r) ? "京A123456" : "京A12")}; }},
        {"setSun", [](std::mt19937& r) -> std::vector<HostValue> { return {coin(r)}; }},
        {"setDarkTheme", [](std::mt19937& r) -> std::vector<HostValue> { return {coin(r)}; }},
        {"setLightFlash", [](std::mt19937& r) -> std::vector<HostValue> { return {coin(r)}; }},
        {"setSeatHeat", [](std::mt19937& r) -> std::vector<HostValue> { return {small(r), small(r)}; }},
        {"setAirFlow", [](std::mt19937& r) -> std::vector<HostValue> { return {small(r)}; }},
        {"setAmbientScent", [](std::mt19937& r) -> std::vector<HostValue> { return {coin(r)}; }},
    };
    return list;
}

// True when `answer` is what the host must receive from `method`: isCarReady a boolean, every other
// command {"result":<bool>,"message":<string>}.
inline bool validAnswer(std::string_view method, const HostValue& answer) {
    // Decided first because this answer is a bare boolean; the JSON checks below would reject it.
    if (method == "isCarReady") return std::holds_alternative<bool>(answer);
    // Gives null when the answer holds another type, which makes a bare boolean from any other
    // command invalid.
    const auto* text = std::get_if<std::string>(&answer);
    if (!text) return false;
    // With exceptions turned off, malformed text yields a discarded value instead of a throw that
    // would end the calling thread.
    const auto parsed = nlohmann::json::parse(*text, nullptr, false);
    // The order matters: contains() guards each lookup, because reading a missing key from a
    // constant JSON object is undefined. The value of result is not judged, so a refused command
    // with false is as valid as a success, and extra keys are accepted.
    return !parsed.is_discarded() && parsed.is_object() && parsed.contains("result") && parsed["result"].is_boolean() &&
           parsed.contains("message") && parsed["message"].is_string();
}

}  // namespace AppTest
