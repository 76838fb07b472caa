#pragma once
// A value crossing between the module and its host: the argument and result types the host's methods use
// (int, float, boolean, String) plus a proxy object of ours handed to the host.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>

namespace Platform {

class HostProxy;

// std::monostate stands for "no value": a void result or an absent argument.
using HostValue = std::variant<std::monostate, std::int32_t, float, bool, std::string, std::shared_ptr<HostProxy>>;

// Raised by a host transport when a class or method is missing, arguments do not fit, or the host's code
// failed; what() names the method and the reason.
class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The host-side type name of a value ("int", "float", "boolean", "String", "proxy", "void").
const char* hostTypeName(const HostValue& value);

}  // namespace Platform
