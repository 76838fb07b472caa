/*
 * Makes the in-process host that receives the module's callbacks and turns its calls into text.
 * makePrintingHost defines the host class from the hostMethods list and, when it has a stream,
 * installs an observer that sends each call through describeCall. The observer owns a share of the
 * mutex but holds the stream as a plain pointer.
 */
#include "apps/preview/PrintingHost.h"

#include <mutex>
#include <sstream>
#include <variant>

#include "showroom/controller_app/API_Bridge.h"

namespace Showroom::Preview {

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference.
const std::vector<std::string>& hostMethods() {
    static const std::vector<std::string> methods = {
        "setListenerAndroid_Lmuex", "onGameReady",      "onLoadCarStart",       "onLoadCarProgress",
        "onLoadCarFinish",          "onLoadCarError",   "onRemoveCarFinish",    "onCarAnimationFinish",
        "onSetViewFinish",          "onClickCar",       "onClearCacheCallback", "onErrorLog",
    };
    return methods;
}

std::string describeCall(const Platform::InProcessHost::Call& call) {
    std::ostringstream text;
    text << call.method << '(';
    bool first = true;
    for (const auto& arg : call.args) {
        if (!first) text << ", ";
        first = false;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // monostate has no stream operator and a bool would print as 1 or 0, so both need
                // a branch of their own. Strings are quoted but not escaped: a quote inside one
                // appears as it is.
                if constexpr (std::is_same_v<T, std::monostate>)
                    text << "void";
                else if constexpr (std::is_same_v<T, bool>)
                    text << (v ? "true" : "false");
                else if constexpr (std::is_same_v<T, std::string>)
                    text << '"' << v << '"';
                else if constexpr (std::is_same_v<T, std::shared_ptr<Platform::HostProxy>>)
                    text << "<listener>";
                else
                    text << v;
            },
            arg);
    }
    text << ')';
    return text.str();
}

std::shared_ptr<Platform::InProcessHost> makePrintingHost(std::ostream* out) {
    auto host = std::make_shared<Platform::InProcessHost>();
    host->defineClass(std::string(Controller::App::API_Bridge::hostClassName), hostMethods());
    // The class is defined before this return, so a silent host knows the same methods as a
    // printing one.
    if (!out) return host;
    // Held through a shared_ptr because a mutex cannot be copied, and a lambda that owned one
    // directly could not be copied either.
    auto lock = std::make_shared<std::mutex>();
    host->setObserver([out, lock](const Platform::InProcessHost::Call& call) {
        std::lock_guard guard(*lock);
        *out << "host: " << describeCall(call) << std::endl;
    });
    return host;
}

}  // namespace Showroom::Preview
