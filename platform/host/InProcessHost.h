#pragma once
// A host written in C++: a set of named classes with static methods that record every call with its
// arguments and the calling thread. Used by the tests and by the desktop apps, which print the calls. A
// method can be declared missing or failing to exercise the module's handling of a broken host.

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/HostBridge.h"

namespace Platform {

class InProcessHost : public HostBridge, public std::enable_shared_from_this<InProcessHost> {
public:
    struct Call {
        std::string className;
        std::string method;
        std::vector<HostValue> args;
        std::thread::id thread;
    };
    enum class MethodState { Present, Missing, Throws };
    // Runs on the calling thread for every delivered call, after it was recorded.
    using Observer = std::function<void(const Call&)>;

    // Adds (or replaces) a class whose static methods are `methods`, all present.
    void defineClass(const std::string& className, const std::vector<std::string>& methods);
    // A Missing method behaves as if the class never declared it; a Throws method fails every call.
    void setMethodState(const std::string& className, const std::string& method, MethodState state);
    void setObserver(Observer observer);

    // Delivered calls in arrival order; safe to read while calls arrive.
    std::vector<Call> calls() const;
    std::optional<Call> lastCall(const std::string& method) const;
    std::size_t callCount(const std::string& method) const;
    void clearCalls();

    std::shared_ptr<HostClass> findClass(std::string_view name) override;

private:
    class Class;
    void deliver(const std::string& className, std::string_view method, std::span<const HostValue> args);

    mutable std::mutex mutex_;
    std::map<std::string, std::map<std::string, MethodState, std::less<>>, std::less<>> classes_;
    std::vector<Call> calls_;
    Observer observer_;
};

}  // namespace Platform
