#include "platform/core/PropertyId.h"

#include <deque>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace Platform {
namespace {

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

struct Registry {
    std::shared_mutex mutex;
    // A deque never moves its elements on push_back, so references returned by name() stay valid.
    std::deque<std::string> names;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
};

// Built on first use, so interning works from other translation units' static initialisers, and never
// destroyed, so it also works from their static destructors.
Registry& registry() {
    static Registry* const instance = new Registry;
    return *instance;
}

int findLocked(const Registry& r, std::string_view name) {
    const auto it = r.ids.find(name);
    return it == r.ids.end() ? -1 : it->second;
}

}  // namespace

int PropertyId::of(std::string_view name) {
    Registry& r = registry();
    {
        std::shared_lock lock(r.mutex);
        if (const int id = findLocked(r, name); id >= 0) return id;
    }
    std::unique_lock lock(r.mutex);
    // Another thread may have interned the name between the two locks.
    if (const int id = findLocked(r, name); id >= 0) return id;
    const int id = static_cast<int>(r.names.size());
    r.names.emplace_back(name);
    r.ids.emplace(r.names.back(), id);
    return id;
}

int PropertyId::find(std::string_view name) {
    Registry& r = registry();
    std::shared_lock lock(r.mutex);
    return findLocked(r, name);
}

const std::string& PropertyId::name(int id) {
    static const std::string none;
    Registry& r = registry();
    std::shared_lock lock(r.mutex);
    if (id < 0 || static_cast<std::size_t>(id) >= r.names.size()) return none;
    return r.names[static_cast<std::size_t>(id)];
}

int PropertyId::count() {
    Registry& r = registry();
    std::shared_lock lock(r.mutex);
    return static_cast<int>(r.names.size());
}

}  // namespace Platform
