/*
 * Plays the host inside the process from tables of class and method names. A class handle holds
 * its host weakly and passes each call to deliver(), which checks the tables, records the call and
 * then tells the observer. Tables, recorded calls and observer share one mutex, so calls may come
 * from several threads.
 */
#include "platform/host/InProcessHost.h"

#include <algorithm>

namespace Platform {

// A handle stays valid after the host was redefined; each call looks the method up afresh.
class InProcessHost::Class : public HostClass {
public:
    Class(std::weak_ptr<InProcessHost> host, std::string name) : host_(std::move(host)), name_(std::move(name)) {}

    void callStatic(std::string_view method, std::span<const HostValue> args) override {
        // The locked pointer keeps the host alive until the call returns, even if its last owner
        // lets go meanwhile.
        auto host = host_.lock();
        if (!host) {
            throw HostError("host of class " + name_ + " is gone");
        }
        host->deliver(name_, method, args);
    }

private:
    std::weak_ptr<InProcessHost> host_;
    std::string name_;
};

void InProcessHost::defineClass(const std::string& className, const std::vector<std::string>& methods) {
    std::map<std::string, MethodState, std::less<>> table;
    for (const auto& method : methods) {
        table.emplace(method, MethodState::Present);
    }
    std::lock_guard lock(mutex_);
    // Replaces the whole table, so methods and states set earlier for this class are gone.
    classes_[className] = std::move(table);
}

void InProcessHost::setMethodState(const std::string& className, const std::string& method, MethodState state) {
    std::lock_guard lock(mutex_);
    // Creates the class and the method if they are not there yet, so findClass() succeeds for that
    // name afterwards.
    classes_[className][method] = state;
}

void InProcessHost::setObserver(Observer observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

std::vector<InProcessHost::Call> InProcessHost::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::optional<InProcessHost::Call> InProcessHost::lastCall(const std::string& method) const {
    std::lock_guard lock(mutex_);
    // Searches from the back, so the newest matching call is found first.
    auto found = std::find_if(calls_.rbegin(), calls_.rend(), [&](const Call& call) { return call.method == method; });
    if (found == calls_.rend()) {
        return std::nullopt;
    }
    return *found;
}

std::size_t InProcessHost::callCount(const std::string& method) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& call) { return call.method == method; }));
}

void InProcessHost::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

std::shared_ptr<HostClass> InProcessHost::findClass(std::string_view name) {
    {
        std::lock_guard lock(mutex_);
        if (classes_.find(name) == classes_.end()) {
            throw HostError("ClassNotFoundException: " + std::string(name));
        }
    }
    // The host must be owned by a shared_ptr; otherwise the weak pointer is empty and callStatic()
    // reports the host as gone.
    return std::make_shared<Class>(weak_from_this(), std::string(name));
}

void InProcessHost::deliver(const std::string& className, std::string_view method, std::span<const HostValue> args) {
    // Copies the arguments, because the span refers to the caller's storage and the record
    // outlives the call.
    Call call{className, std::string(method), std::vector<HostValue>(args.begin(), args.end()), std::this_thread::get_id()};
    Observer observer;
    {
        std::lock_guard lock(mutex_);
        auto cls = classes_.find(className);
        if (cls == classes_.end()) {
            throw HostError("NoClassDefFoundError: " + className);
        }
        auto entry = cls->second.find(method);
        if (entry == cls->second.end() || entry->second == MethodState::Missing) {
            throw HostError("NoSuchMethodError: " + className + "." + call.method);
        }
        if (entry->second == MethodState::Throws) {
            throw HostError("exception in " + className + "." + call.method);
        }
        // Reached only by calls that succeed; a missing or throwing method leaves no record.
        calls_.push_back(call);
        observer = observer_;
    }
    // Runs on a copy after the lock is released, so the observer can call back into this host
    // without blocking on the mutex.
    if (observer) {
        observer(call);
    }
}

}  // namespace Platform
