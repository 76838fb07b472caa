#pragma once
// Maps the type names that content files use ("Transform", "CarPipelineAsset", ...) to factories, so
// that loading and instantiate can make objects by name. One table per process, like a class registry.
//
// Types are registered explicitly, never by static initialisers (the linker drops unreferenced object
// files of a static library, and with them such registrations). Each subsystem offers one function that
// registers all of its types, e.g. registerCoreTypes(), and the module calls those at start; tests
// register their own types with TypeRegistry::add<T>("Name"). The registered name must be what the
// type's typeName() returns, because saving writes typeName().
//
// Any thread may call any member; registration normally happens once at start on the main thread.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "platform/core/Component.h"

namespace Platform {

class SceneObject;

enum class TypeKind {
    // Lives on a scene object, owned by it.
    Component,
    // A data object: stands alone in a content file and is shared through std::shared_ptr.
    Asset,
};

struct TypeInfo {
    std::string name;
    TypeKind kind;
    std::type_index type;
    std::function<std::unique_ptr<Object>()> factory;
};

class TypeRegistry {
public:
    // Registers T under `name`. Registering the same type under the same name again does nothing;
    // a name already taken by another type, or a type already registered under another name, is
    // refused with an error and returns false.
    template <class T>
    static bool add(std::string name) {
        static_assert(std::is_base_of_v<Object, T>, "registered types are Objects");
        static_assert(!std::is_abstract_v<T> && std::is_default_constructible_v<T>,
                      "registered types need a public default constructor");
        static_assert(!std::is_same_v<T, SceneObject>, "scene objects are not made by name");
        const TypeKind kind = std::is_base_of_v<Component, T> ? TypeKind::Component : TypeKind::Asset;
        return addType(TypeInfo{std::move(name), kind, std::type_index(typeid(T)), [] { return std::make_unique<T>(); }});
    }

    // As add, for an asset type without a default constructor: `factory` makes its empty objects.
    template <class T>
    static bool addAsset(std::string name, std::function<std::unique_ptr<Object>()> factory) {
        static_assert(std::is_base_of_v<Object, T> && !std::is_base_of_v<Component, T>, "an asset type");
        return addType(TypeInfo{std::move(name), TypeKind::Asset, std::type_index(typeid(T)), std::move(factory)});
    }

    // The entry for `name` (or C++ type), or nullptr. The pointer stays valid until remove(name).
    static const TypeInfo* find(std::string_view name);
    static const TypeInfo* find(const std::type_info& type);

    // A new object of the registered type, or nullptr when `name` is unknown.
    static std::unique_ptr<Object> create(std::string_view name);
    // As create, but nullptr also when the type is not a component.
    static std::unique_ptr<Component> createComponent(std::string_view name);

    // Forgets `name`; for tests that register throw-away types.
    static void remove(std::string_view name);

private:
    static bool addType(TypeInfo info);
};

// A readable name for a C++ type in messages: the registered name when there is one, else the
// demangled class name without its namespaces ("Transform", "SceneObject").
std::string typeNameOf(const std::type_info& type);

// An object in messages: its type name and, when it has one, its name ("SceneObject 'Door'").
std::string describeObject(const Object& object);

}  // namespace Platform
