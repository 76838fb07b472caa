#pragma once
// An object of ours that the host sees as an implementation of one of its interfaces: the host calls its
// methods by name and the proxy answers them.

#include <span>
#include <string>
#include <string_view>

#include "platform/host/HostValue.h"

namespace Platform {

class HostProxy {
public:
    explicit HostProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}
    virtual ~HostProxy() = default;
    HostProxy(const HostProxy&) = delete;
    HostProxy& operator=(const HostProxy&) = delete;

    // The host interface's full name, e.g. "com.lumex.mynativeapp.Interface_Android_Lumex".
    const std::string& interfaceName() const { return interfaceName_; }

    // Runs one host call on the host's calling thread, possibly several at once. Throws HostError when the
    // interface has no such method or the arguments do not match its signature.
    virtual HostValue invoke(std::string_view method, std::span<const HostValue> args) = 0;

private:
    std::string interfaceName_;
};

}  // namespace Platform
