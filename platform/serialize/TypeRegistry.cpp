/*
 * Keeps one process-wide table of registered types, searchable by name and by C++ type, and makes
 * objects from it. addType and remove change both maps together under an exclusive lock, while
 * find takes a shared one. create and createComponent go through find and run the factory after
 * the lock is released, so a factory may itself use the registry.
 */
#include "platform/serialize/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "platform/core/Log.h"

namespace Platform {
namespace {

struct Table {
    std::shared_mutex mutex;  // guards both maps
    // Owns the entries; byType points at the same ones, so an entry must enter and leave both maps
    // together. The heap allocation keeps the pointers given out by find() valid while other types
    // are added.
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::unordered_map<std::type_index, const TypeInfo*> byType;
};

Table& table() {
    // Built on first use, with thread-safe initialisation guaranteed by the language.
    static Table instance;
    return instance;
}

// Falls back to the mangled name when demangling fails. The buffer comes from malloc, so it is
// copied and then released with free, which accepts null.
std::string demangle(const char* mangled) {
    int status = 0;
    char* raw = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && raw ? raw : mangled;
    std::free(raw);
    return out;
}

}  // namespace

bool TypeRegistry::addType(TypeInfo info) {
    Table& t = table();
    std::unique_lock lock(t.mutex);
    if (auto it = t.byName.find(info.name); it != t.byName.end()) {
        if (it->second->type == info.type) return true;
        // Copied out while the lock is held, since another thread could remove the entry once it
        // is released.
        const std::string other = demangle(it->second->type.name());
        lock.unlock();
        Log::error("TypeRegistry: the name '" + info.name + "' is already taken by " + other + "; " +
                   demangle(info.type.name()) + " is not registered");
        return false;
    }
    if (auto it = t.byType.find(info.type); it != t.byType.end()) {
        const std::string existing = it->second->name;
        lock.unlock();
        Log::error("TypeRegistry: " + demangle(info.type.name()) + " is registered as '" + existing +
                   "' and cannot also be registered as '" + info.name + "'");
        return false;
    }
    auto entry = std::make_unique<TypeInfo>(std::move(info));
    // This must come first, because the next line moves entry into byName.
    t.byType.emplace(entry->type, entry.get());
    t.byName.emplace(entry->name, std::move(entry));
    return true;
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
    Table& t = table();
    std::shared_lock lock(t.mutex);
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(const std::type_info& type) {
    Table& t = table();
    std::shared_lock lock(t.mutex);
    auto it = t.byType.find(std::type_index(type));
    return it == t.byType.end() ? nullptr : it->second;
}

std::unique_ptr<Object> TypeRegistry::create(std::string_view name) {
    const TypeInfo* info = find(name);
    if (!info) return nullptr;
    auto object = info->factory();
    // A mismatch is only reported; the object is still returned.
    if (object && object->typeName() != info->name) {
        Log::assertion("TypeRegistry: '" + info->name + "' makes an object whose typeName() is '" + object->typeName() +
                       "'; files saved from it would name the wrong type");
    }
    return object;
}

std::unique_ptr<Component> TypeRegistry::createComponent(std::string_view name) {
    const TypeInfo* info = find(name);
    // The kind check is what makes the static_cast below valid, as add() marks only types derived
    // from Component with this kind.
    if (!info || info->kind != TypeKind::Component) return nullptr;
    auto object = create(name);
    return std::unique_ptr<Component>(static_cast<Component*>(object.release()));
}

void TypeRegistry::remove(std::string_view name) {
    Table& t = table();
    std::unique_lock lock(t.mutex);
    auto it = t.byName.find(name);
    if (it == t.byName.end()) return;
    // Erased first, because the key is read from the entry that the next line destroys.
    t.byType.erase(it->second->type);
    t.byName.erase(it);
}

std::string typeNameOf(const std::type_info& type) {
    if (const TypeInfo* info = TypeRegistry::find(type)) return info->name;
    std::string name = demangle(type.name());
    // Template names keep their namespaces: cutting "A::Box<B::Item>" at the last "::" would leave
    // "Item>".
    if (name.find('<') == std::string::npos) {
        if (const auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
    }
    return name;
}

std::string describeObject(const Object& object) {
    std::string out = object.typeName();
    if (!object.name().empty()) out += " '" + object.name() + "'";
    return out;
}

}  // namespace Platform
