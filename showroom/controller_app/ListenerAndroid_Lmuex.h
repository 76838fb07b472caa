#pragma once
// The listener the host keeps: an implementation of the host interface
// "com.lumex.mynativeapp.Interface_Android_Lumex" holding one callable per command. Each method calls its
// callable with the arguments unchanged and returns the answer's JSON text (isCarReady: the boolean).
// The callables are fixed at construction, so the host's threads may call any methods at once.

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "showroom/controller_app/API_Bridge_Delegates.h"
#include "showroom/controller_app/HostCommands.h"
#include "platform/host/HostProxy.h"

namespace Controller::App {

// The callables the listener holds, one per command in slot order, named after the command with a
// leading underscore. Fixed at construction.
struct ListenerFields {
#define SHOWROOM_LISTENER_FIELD(slot, R, name, D, P, A) const D _##name;
    SHOWROOM_HOST_COMMANDS(SHOWROOM_LISTENER_FIELD)
#undef SHOWROOM_LISTENER_FIELD
};

// What the host receives: the JSON text of a ResultMessage, or isCarReady's boolean.
template <class R>
using HostAnswer = std::conditional_t<std::is_same_v<R, bool>, bool, std::string>;

class ListenerAndroid_Lmuex : public Platform::HostProxy, public ListenerFields {
public:
    // Implements "com.lumex.mynativeapp.Interface_Android_Lumex".
    explicit ListenerAndroid_Lmuex(ListenerFields fields);

#define SHOWROOM_LISTENER_METHOD(slot, R, name, D, P, A) HostAnswer<R> name P const;
    SHOWROOM_HOST_COMMANDS(SHOWROOM_LISTENER_METHOD)
#undef SHOWROOM_LISTENER_METHOD

    // The host's call by method name. Text arguments may be absent (a null String), read as the empty text.
    // Throws Platform::HostError for an unknown method or arguments that do not match its signature.
    Platform::HostValue invoke(std::string_view method, std::span<const Platform::HostValue> args) override;
};

}  // namespace Controller::App
