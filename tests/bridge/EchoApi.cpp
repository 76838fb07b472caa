/*
 * Funnels each host command into one path. The overrides generated by the macro pack their
 * arguments into HostValues and call respond, which goes through receive to answer and echo. The
 * mutex guards only last_, which receive writes and last copies out.
 */
#include "tests/bridge/EchoApi.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <type_traits>

namespace BridgeTest {

using APIBridgeBuilder::ResultMessage;
using Platform::HostValue;

std::string EchoApi::echo(std::string_view command, std::span<const HostValue> args) {
    std::string text(command);
    for (const HostValue& arg : args) {
        // Written before the type is known, so an empty text still shows: setCar with "" gives
        // "setCar|".
        text += '|';
        if (const auto* i = std::get_if<std::int32_t>(&arg)) {
            text += std::to_string(*i);
        } else if (const auto* f = std::get_if<float>(&arg)) {
            // Hex bits keep apart what decimals may blur: 0.0f is f00000000, -0.0f is f80000000.
            char bits[16];
            std::snprintf(bits, sizeof bits, "f%08x", static_cast<unsigned>(std::bit_cast<std::uint32_t>(*f)));
            text += bits;
        } else if (const auto* b = std::get_if<bool>(&arg)) {
            text += *b ? "true" : "false";
        } else if (const auto* s = std::get_if<std::string>(&arg)) {
            text += *s;
        }
    }
    return text;
}

ResultMessage EchoApi::answer(int slot, std::string_view command, std::span<const HostValue> args) {
    return ResultMessage(slot % 2 == 0, echo(command, args));
}

std::optional<EchoApi::Received> EchoApi::last() const {
    std::lock_guard lock(mutex_);
    return last_;
}

ResultMessage EchoApi::receive(int slot, std::string_view command, std::vector<HostValue> args) {
    // Must come before args is moved into last_. It also runs outside the lock.
    ResultMessage result = answer(slot, command, args);
    std::lock_guard lock(mutex_);
    last_ = Received{slot, std::move(args)};
    return result;
}

namespace {

template <class... T>
std::vector<HostValue> values(const T&... v) {
    return {HostValue(v)...};
}

}  // namespace

template <class R>
R EchoApi::respond(int slot, std::string_view command, std::vector<HostValue> args) {
    if constexpr (std::is_same_v<R, bool>) {
        // Read before args is moved away; at() throws if there is no argument.
        const bool ready = std::get<std::string>(args.at(0)) == "ready";
        receive(slot, command, std::move(args));
        return ready;
    } else {
        return receive(slot, command, std::move(args));
    }
}

// A brings its own parentheses, so "values A" becomes the call that packs the arguments.
#define SHOWROOM_ECHO_DEFINE(slot, R, name, D, P, A) \
    R EchoApi::name P { return respond<R>(slot, #name, values A); }
SHOWROOM_HOST_COMMANDS(SHOWROOM_ECHO_DEFINE)
#undef SHOWROOM_ECHO_DEFINE

}  // namespace BridgeTest
