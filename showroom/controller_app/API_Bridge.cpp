#include "showroom/controller_app/API_Bridge.h"

#include <atomic>
#include <memory>
#include <string_view>
#include <type_traits>

#include "showroom/controller_app/ListenerAndroid_Lmuex.h"
#include "platform/core/AtomicShared.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/host/HostBridge.h"

namespace Controller::App {

namespace {

// Written by setup on the main thread before the listener reaches the host; read by the host's threads
// (commands) and by any thread sending a callback.
std::atomic<API_Bridge_Interface*> api{nullptr};
std::atomic<std::shared_ptr<Platform::HostClass>> bridgeClass;

// True from setup until the runtime resets. Before setup the host has been given no listener yet, so a
// callback then (the default view that the root's reset reaches before its command interface exists) has
// nobody to reach: it is dropped with a plain message, not reported as a host that lacks the method.
std::atomic<bool> isSetUp{false};

// Set when no command interface is stored; the first command afterwards clears it and writes the error.
std::atomic<bool> reportNoInterface{false};

// A stopped module keeps neither the command set nor the host class (a JVM reference on a JNI host).
const bool resetHooked = Platform::Runtime::current().addResetHook([] {
    api.store(nullptr, std::memory_order_release);
    reportNoInterface.store(true, std::memory_order_release);
    bridgeClass.store(nullptr, std::memory_order_release);
    isSetUp.store(false, std::memory_order_release);
});

API_Bridge_Interface* target() { return api.load(std::memory_order_acquire); }


// What a command gets from a bridge without a command interface (setup(nullptr), or its owner released it):
// the error once, a failure every time, never a crash.
template <class R>
R noInterface(std::string_view command) {
    if (reportNoInterface.exchange(false, std::memory_order_acq_rel))
        Platform::Log::error("API_Bridge: no command interface; every command fails");
    if constexpr (std::is_same_v<R, bool>) {
        return false;
    } else {
        return R(false, std::string(command) + " : no command interface");
    }
}

void send(std::string_view callback, std::initializer_list<Platform::HostValue> args) {
    if (!isSetUp.load(std::memory_order_acquire)) {
        Platform::Log::message(std::string(callback) + " not sent: the host has no listener yet");
        return;
    }
    try {
        auto cls = Platform::loadShared(bridgeClass);
        if (!cls) {
            throw Platform::HostError("no host class");
        }
        cls->callStatic(callback, std::span<const Platform::HostValue>(args.begin(), args.size()));
    } catch (const std::exception&) {
        Platform::Log::warning(std::string(callback) + " not found");
    }
}

}  // namespace

void API_Bridge::release(API_Bridge_Interface* commands) {
    if (api.compare_exchange_strong(commands, nullptr, std::memory_order_acq_rel))
        reportNoInterface.store(true, std::memory_order_release);
}

void API_Bridge::setup(API_Bridge_Interface* commands) {
    api.store(commands, std::memory_order_release);
    reportNoInterface.store(commands == nullptr, std::memory_order_release);

    std::shared_ptr<Platform::HostClass> cls;
    if (auto host = Platform::HostBridge::current()) {
        try {
            cls = host->findClass(hostClassName);
        } catch (const std::exception&) {
            cls = nullptr;
        }
    }
    bridgeClass.store(cls, std::memory_order_release);
    isSetUp.store(true, std::memory_order_release);

#define SHOWROOM_BRIDGE_DELEGATE(slot, R, name, D, P, A) &API_Bridge::name,
    auto listener = std::make_shared<ListenerAndroid_Lmuex>(ListenerFields{SHOWROOM_HOST_COMMANDS(SHOWROOM_BRIDGE_DELEGATE)});
#undef SHOWROOM_BRIDGE_DELEGATE

    send("setListenerAndroid_Lmuex", {std::static_pointer_cast<Platform::HostProxy>(listener)});
}

#define SHOWROOM_DEFINE_FORWARDER(slot, R, name, D, P, A) \
    R API_Bridge::name P {                                       \
        if (auto* commands = target()) return commands->name A; \
        return noInterface<R>(#name);                           \
    }
SHOWROOM_HOST_COMMANDS(SHOWROOM_DEFINE_FORWARDER)
#undef SHOWROOM_DEFINE_FORWARDER

void API_Bridge::onGameReady() { send("onGameReady", {}); }

void API_Bridge::onLoadCarStart() { send("onLoadCarStart", {}); }

void API_Bridge::onLoadCarProgress(float progress) { send("onLoadCarProgress", {progress}); }

void API_Bridge::onLoadCarFinish() { send("onLoadCarFinish", {}); }

void API_Bridge::onLoadCarError(const std::string& error) { send("onLoadCarError", {error}); }

void API_Bridge::onRemoveCarFinish() { send("onRemoveCarFinish", {}); }

void API_Bridge::onCarAnimationFinish() { send("onCarAnimationFinish", {}); }

void API_Bridge::onSetViewFinish(int viewType) { send("onSetViewFinish", {std::int32_t{viewType}}); }

void API_Bridge::onClickCar() { send("onClickCar", {}); }

void API_Bridge::onClearCacheCallback(bool cleared) { send("onClearCacheCallback", {cleared}); }

void API_Bridge::onErrorLog(const std::string& message, const std::string& stackTrace) {
    send("onErrorLog", {message, stackTrace});
}

}  // namespace Controller::App
