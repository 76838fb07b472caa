/*
 * Lets the host call the commands by name with loosely typed values. The macro list
 * SHOWROOM_HOST_COMMANDS generates both the method bodies and the lookup table, so the two cannot
 * drift apart. A call goes from invoke through the table to a bound entry, which checks the
 * arguments, calls the typed method and wraps its answer as a HostValue.
 */
#include "showroom/controller_app/ListenerAndroid_Lmuex.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

#include "showroom/controller_app/API_Bridge.h"

namespace Controller::App {

namespace {

using Platform::HostValue;

template <class T>
const char* parameterTypeName() {
    if constexpr (std::is_same_v<T, int>) {
        return "int";
    } else if constexpr (std::is_same_v<T, float>) {
        return "float";
    } else if constexpr (std::is_same_v<T, bool>) {
        return "boolean";
    } else {
        return "String";
    }
}

// Types must match exactly: an integer passed for a float parameter throws and is not converted.
// Only a text parameter accepts an absent value.
template <class T>
T argument(std::string_view method, const HostValue& value, std::size_t index) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (std::holds_alternative<std::monostate>(value)) {
            return {};
        }
    }
    using Stored = std::conditional_t<std::is_same_v<T, int>, std::int32_t, T>;
    if (const auto* stored = std::get_if<Stored>(&value)) {
        return *stored;
    }
    throw Platform::HostError(std::string(method) + ": argument " + std::to_string(index) + " is " +
                              Platform::hostTypeName(value) + ", expected " + parameterTypeName<T>());
}

using Invoker = HostValue (*)(const ListenerAndroid_Lmuex&, std::string_view, std::span<const HostValue>);

struct Entry {
    std::string_view name;
    Invoker invoke;
};

// The count is checked before any args[I] is read, as the index sequence runs over the method's
// parameters and not over the span. One value for a two-parameter method fails with "1 arguments,
// expected 2".
template <class R, class... A, std::size_t... I>
HostValue call(R (ListenerAndroid_Lmuex::*method)(A...) const, const ListenerAndroid_Lmuex& self, std::string_view name,
               std::span<const HostValue> args, std::index_sequence<I...>) {
    if (args.size() != sizeof...(A)) {
        throw Platform::HostError(std::string(name) + ": " + std::to_string(args.size()) + " arguments, expected " +
                                  std::to_string(sizeof...(A)));
    }
    return HostValue{(self.*method)(argument<std::remove_cvref_t<A>>(name, args[I], I)...)};
}

// Method is a template argument, so the outer lambda captures nothing and converts to the plain
// function pointer in Entry. The inner lambda only serves to deduce R and A from the method's
// type.
template <auto Method>
constexpr Entry bind(std::string_view name) {
    return Entry{name, [](const ListenerAndroid_Lmuex& self, std::string_view method, std::span<const HostValue> args) {
        return [&]<class R, class... A>(R (ListenerAndroid_Lmuex::*m)(A...) const) {
            return call(m, self, method, args, std::index_sequence_for<A...>{});
        }(Method);
    }};
}

// Sorted by name once, then searched by binary search on every host call.
const std::array<Entry, 42>& entries() {
    // The static is initialised once even when several host threads arrive together, and is only
    // read afterwards. The size must equal the number of commands: a longer list does not compile,
    // and a shorter one leaves entries with an empty name and a null function.
    static const std::array<Entry, 42> table = [] {
#define SHOWROOM_BIND_COMMAND(slot, R, name, D, P, A) bind<&ListenerAndroid_Lmuex::name>(#name),
        std::array<Entry, 42> sorted{SHOWROOM_HOST_COMMANDS(SHOWROOM_BIND_COMMAND)};
#undef SHOWROOM_BIND_COMMAND
        std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
        return sorted;
    }();
    return table;
}

}  // namespace

namespace {

// The overload is picked by what the callable returns, which lets one macro body serve both kinds
// of answer.
std::string toHost(const APIBridgeBuilder::ResultMessage& result) { return result.ToString(); }
bool toHost(bool answer) { return answer; }

}  // namespace

ListenerAndroid_Lmuex::ListenerAndroid_Lmuex(ListenerFields fields)
    : Platform::HostProxy(std::string(API_Bridge::hostInterfaceName)), ListenerFields(std::move(fields)) {}

#define SHOWROOM_LISTENER_DEFINE(slot, R, name, D, P, A) \
    HostAnswer<R> ListenerAndroid_Lmuex::name P const { return toHost(_##name A); }
SHOWROOM_HOST_COMMANDS(SHOWROOM_LISTENER_DEFINE)
#undef SHOWROOM_LISTENER_DEFINE

HostValue ListenerAndroid_Lmuex::invoke(std::string_view method, std::span<const HostValue> args) {
    const auto& table = entries();
    // The comparison must use the same order as the sort in entries. The search yields the first
    // name not less than the one asked for, hence the equality test that follows.
    auto found = std::lower_bound(table.begin(), table.end(), method,
                                  [](const Entry& entry, std::string_view name) { return entry.name < name; });
    if (found == table.end() || found->name != method) {
        throw Platform::HostError(std::string(interfaceName()) + " has no method " + std::string(method));
    }
    return found->invoke(*this, method, args);
}

}  // namespace Controller::App
