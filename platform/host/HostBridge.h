#pragma once
// The transport between the module and its host application: finds the host's classes, calls their static
// methods and hands proxies of ours to them. InProcessHost serves C++ hosts and tests, JniHost a JVM.

#include <memory>
#include <span>
#include <string_view>

#include "platform/host/HostValue.h"

namespace Platform {

// A handle to one host class; usable from any thread for as long as it is held.
class HostClass {
public:
    virtual ~HostClass() = default;

    // Calls the class's static void method `method` with the arguments as the host's int, float, boolean,
    // String or interface types. Throws HostError when the method is missing or the host's code failed;
    // the transport is left usable either way.
    virtual void callStatic(std::string_view method, std::span<const HostValue> args) = 0;
};

class HostBridge {
public:
    virtual ~HostBridge() = default;

    // Looks a class up by its full name ("com.lumex.mynativeapp.API"). Throws HostError when it is missing.
    virtual std::shared_ptr<HostClass> findClass(std::string_view name) = 0;

    // The process's host, installed by the app or the native entry point before the module starts; empty
    // when the module runs without a host; a part of the Runtime, so reset() drops it. Safe from any thread.
    static std::shared_ptr<HostBridge> current();
    static void setCurrent(std::shared_ptr<HostBridge> host);
};

}  // namespace Platform
