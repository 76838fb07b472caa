#pragma once
// Each serialisable type lists its fields once, by name, in `void fields(FieldVisitor&)`; the same list
// is walked to load from JSON, save to JSON, print, and copy during instantiate. A visitor sees every
// field in declaration order and may read or write it. Types list fields with `field(v, "name", member)`.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Object.h"

namespace Platform {

struct Color;

// Type-erased access to one reference field. Weak fields are `Ref<T>` (scene objects, components, or
// assets someone else keeps alive); owning fields are `std::shared_ptr<T>` (assets that the referrer
// keeps alive).
class RefSlot {
public:
    virtual ~RefSlot() = default;
    virtual Object* get() const = 0;
    // The owning pointer of an owning field; empty for weak fields.
    virtual std::shared_ptr<Object> getShared() const = 0;
    // Both return false, changing nothing, when the object is not of the field's type. `set` cannot
    // fill an owning field with anything but nullptr.
    virtual bool set(Object* object) = 0;
    virtual bool setShared(std::shared_ptr<Object> object) = 0;
    virtual bool owning() const = 0;
    // The C++ type the field accepts; typeNameOf (TypeRegistry.h) turns it into a name for messages.
    virtual const std::type_info& expected() const = 0;
    bool accepts(Object* object) const { return object == nullptr || acceptsType(*object); }

protected:
    virtual bool acceptsType(Object& object) const = 0;
};

// One named member of an enumeration, for text formats.
struct EnumName {
    std::int64_t value;
    std::string_view name;
};

// What a visitor knows about an enumeration field: its C++ type and, when the enumeration declares them,
// its members' names. An enumeration declares names with a function found by argument-dependent lookup:
//     std::span<const EnumName> enumNames(MyEnum);
struct EnumInfo {
    const std::type_info& type;
    std::span<const EnumName> names;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void visit(std::string_view name, bool& value) = 0;
    virtual void visit(std::string_view name, std::int32_t& value) = 0;
    virtual void visit(std::string_view name, std::uint32_t& value) = 0;
    virtual void visit(std::string_view name, std::int64_t& value) = 0;
    virtual void visit(std::string_view name, std::uint64_t& value) = 0;
    virtual void visit(std::string_view name, float& value) = 0;
    virtual void visit(std::string_view name, double& value) = 0;
    virtual void visit(std::string_view name, std::string& value) = 0;
    virtual void visit(std::string_view name, glm::vec2& value) = 0;
    virtual void visit(std::string_view name, glm::vec3& value) = 0;
    virtual void visit(std::string_view name, glm::vec4& value) = 0;
    virtual void visit(std::string_view name, glm::quat& value) = 0;
    virtual void visit(std::string_view name, glm::mat4& value) = 0;
    virtual void visit(std::string_view name, Color& value) = 0;
    virtual void visitRef(std::string_view name, RefSlot& slot) = 0;

    // Enumerations travel as their integer value; text formats use the member names where declared.
    virtual void visitEnum(std::string_view name, std::int64_t& value, const EnumInfo& info) = 0;

    // A nested record or a list. `beginArray` gets the current size and may change it (a loader sets the
    // size found in the file); the caller resizes and then visits each element with an empty name.
    // With `fixedSize` (std::array) the size cannot change: a loader reports a different size as an error.
    // Either returns false when the field is absent or unusable and must be left as it is; only after
    // true does the caller call the matching end.
    virtual bool beginObject(std::string_view name) = 0;
    virtual void endObject() = 0;
    virtual bool beginArray(std::string_view name, std::size_t& size, bool fixedSize) = 0;
    virtual void endArray() = 0;

    // True when the visitor writes into the fields (loading, copying into a new object).
    virtual bool writes() const = 0;
};

// Routes every plain value to one template `Derived::value(name, T&)`, for visitors that treat all
// value types alike (copying, printing, collecting references).
template <class Derived>
class UniformFieldVisitor : public FieldVisitor {
public:
    void visit(std::string_view name, bool& value) override { self().value(name, value); }
    void visit(std::string_view name, std::int32_t& value) override { self().value(name, value); }
    void visit(std::string_view name, std::uint32_t& value) override { self().value(name, value); }
    void visit(std::string_view name, std::int64_t& value) override { self().value(name, value); }
    void visit(std::string_view name, std::uint64_t& value) override { self().value(name, value); }
    void visit(std::string_view name, float& value) override { self().value(name, value); }
    void visit(std::string_view name, double& value) override { self().value(name, value); }
    void visit(std::string_view name, std::string& value) override { self().value(name, value); }
    void visit(std::string_view name, glm::vec2& value) override { self().value(name, value); }
    void visit(std::string_view name, glm::vec3& value) override { self().value(name, value); }
    void visit(std::string_view name, glm::vec4& value) override { self().value(name, value); }
    void visit(std::string_view name, glm::quat& value) override { self().value(name, value); }
    void visit(std::string_view name, glm::mat4& value) override { self().value(name, value); }
    void visit(std::string_view name, Color& value) override { self().value(name, value); }

private:
    Derived& self() { return static_cast<Derived&>(*this); }
};

template <class T>
class RefSlotWeak final : public RefSlot {
public:
    explicit RefSlotWeak(Ref<T>& ref) : ref_(ref) {}
    Object* get() const override { return ref_.get(); }
    std::shared_ptr<Object> getShared() const override { return nullptr; }
    bool set(Object* object) override {
        if (!object) {
            ref_.reset();
            return true;
        }
        auto typed = dynamic_cast<T*>(object);
        if (!typed) return false;
        ref_.reset(typed);
        return true;
    }
    bool setShared(std::shared_ptr<Object> object) override { return set(object.get()); }
    bool owning() const override { return false; }
    const std::type_info& expected() const override { return typeid(T); }

protected:
    bool acceptsType(Object& object) const override {
        // Every object is an Object; the cast's null test would compare a reference's address.
        if constexpr (std::is_same_v<T, Object>) {
            return true;
        } else {
            return dynamic_cast<T*>(&object) != nullptr;
        }
    }

private:
    Ref<T>& ref_;
};

template <class T>
class RefSlotShared final : public RefSlot {
public:
    explicit RefSlotShared(std::shared_ptr<T>& ptr) : ptr_(ptr) {}
    Object* get() const override { return ptr_.get(); }
    std::shared_ptr<Object> getShared() const override { return ptr_; }
    bool set(Object* object) override {
        if (object) return false;
        ptr_.reset();
        return true;
    }
    bool setShared(std::shared_ptr<Object> object) override {
        if (!object) {
            ptr_.reset();
            return true;
        }
        auto typed = std::dynamic_pointer_cast<T>(object);
        if (!typed) return false;
        ptr_ = std::move(typed);
        return true;
    }
    bool owning() const override { return true; }
    const std::type_info& expected() const override { return typeid(T); }

protected:
    bool acceptsType(Object& object) const override {
        // Every object is an Object; the cast's null test would compare a reference's address.
        if constexpr (std::is_same_v<T, Object>) {
            return true;
        } else {
            return dynamic_cast<T*>(&object) != nullptr;
        }
    }

private:
    std::shared_ptr<T>& ptr_;
};

namespace detail {
template <class T, class = void>
struct HasFields : std::false_type {};
template <class T>
struct HasFields<T, std::void_t<decltype(std::declval<T&>().fields(std::declval<FieldVisitor&>()))>> : std::true_type {};

// Stops ordinary lookup; enumerations provide their own overload found by argument-dependent lookup.
void enumNames() = delete;
template <class T, class = void>
struct HasEnumNames : std::false_type {};
template <class T>
struct HasEnumNames<T, std::void_t<decltype(std::span<const EnumName>(enumNames(std::declval<T>())))>> : std::true_type {};
}  // namespace detail

// The one entry point types use: `field(v, "speed", speed);`
template <class T>
void field(FieldVisitor& v, std::string_view name, T& value) {
    if constexpr (std::is_enum_v<T>) {
        std::span<const EnumName> names;
        if constexpr (detail::HasEnumNames<T>::value) names = enumNames(value);
        auto raw = static_cast<std::int64_t>(value);
        v.visitEnum(name, raw, EnumInfo{typeid(T), names});
        if (v.writes()) value = static_cast<T>(raw);
    } else if constexpr (detail::HasFields<T>::value) {
        if (v.beginObject(name)) {
            value.fields(v);
            v.endObject();
        }
    } else {
        v.visit(name, value);
    }
}

template <class T>
void field(FieldVisitor& v, std::string_view name, Ref<T>& ref) {
    RefSlotWeak<T> slot(ref);
    v.visitRef(name, slot);
}

template <class T>
void field(FieldVisitor& v, std::string_view name, std::shared_ptr<T>& ptr) {
    RefSlotShared<T> slot(ptr);
    v.visitRef(name, slot);
}

template <class T>
void field(FieldVisitor& v, std::string_view name, std::vector<T>& values) {
    std::size_t size = values.size();
    if (!v.beginArray(name, size, false)) return;
    if (v.writes()) values.resize(size);
    for (auto& element : values) field(v, {}, element);
    v.endArray();
}

inline void field(FieldVisitor& v, std::string_view name, std::vector<bool>& values) {
    std::size_t size = values.size();
    if (!v.beginArray(name, size, false)) return;
    if (v.writes()) values.resize(size);
    for (std::size_t i = 0; i < values.size(); ++i) {
        bool b = values[i];
        v.visit({}, b);
        values[i] = b;
    }
    v.endArray();
}

template <class T, std::size_t N>
void field(FieldVisitor& v, std::string_view name, std::array<T, N>& values) {
    std::size_t size = N;
    if (!v.beginArray(name, size, true)) return;
    for (auto& element : values) field(v, {}, element);
    v.endArray();
}

}  // namespace Platform
