/*
 * Maps whichever alternative a HostValue holds to a string literal, so callers never have to free
 * the name.
 */
#include "platform/host/HostValue.h"

namespace Platform {

const char* hostTypeName(const HostValue& value) {
    struct Names {
        const char* operator()(std::monostate) const { return "void"; }
        const char* operator()(std::int32_t) const { return "int"; }
        const char* operator()(float) const { return "float"; }
        const char* operator()(bool) const { return "boolean"; }
        const char* operator()(const std::string&) const { return "String"; }
        const char* operator()(const std::shared_ptr<HostProxy>&) const { return "proxy"; }
    };
    // std::visit needs a call operator for every alternative; one that no overload accepts stops
    // the build.
    return std::visit(Names{}, value);
}

}  // namespace Platform
