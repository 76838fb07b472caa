#pragma once
// Process-wide interning of shader property names ("_MainTex", "_Color", ...) into small integers, so
// materials, property blocks and globals store and look up values by id instead of by text.
// Ids are dense, starting at 0, in the order names were first interned; a name keeps its id for the life
// of the process. Every member is safe to call from any thread, also during static initialisation, so
// tables can write `static const int id = PropertyId::of("_MainTex");`.

#include <string>
#include <string_view>

namespace Platform {

class PropertyId {
public:
    PropertyId() = delete;

    // The id of `name`, interning it on first use.
    static int of(std::string_view name);
    // The id of `name` if it was interned, else -1. Does not intern, so untrusted names cannot grow the table.
    static int find(std::string_view name);
    // The name of `id`, or an empty string for an id that was never handed out. The reference stays valid
    // for the life of the process.
    static const std::string& name(int id);
    // Number of interned names; every id handed out so far is below it.
    static int count();
};

}  // namespace Platform
