#pragma once
// A callback without arguments that has an identity: the target object together with the operation it
// calls (a member function of that object, or a free function). Two callbacks made from the same object
// and the same member function are equal, so a registration can be found again and removed.

#include <cstring>
#include <typeinfo>

namespace Tools {

class Callback {
public:
    Callback() = default;
    Callback(void (*function)()) : function_(function), thunk_(&callFunction) {}

    template <class T>
    Callback(T* target, void (T::*method)()) : target_(target), type_(&typeid(T)), thunk_(&callMethod<T, void (T::*)()>) {
        store(method);
    }

    template <class T>
    Callback(const T* target, void (T::*method)() const)
        : target_(const_cast<T*>(target)), type_(&typeid(const T)), thunk_(&callMethod<const T, void (T::*)() const>) {
        store(method);
    }

    // Precondition: the callback is set and its target still exists.
    void operator()() const { thunk_(*this); }

    explicit operator bool() const { return thunk_ != nullptr; }

    bool operator==(const Callback& other) const {
        const bool sameType = type_ == other.type_ || (type_ && other.type_ && *type_ == *other.type_);
        return target_ == other.target_ && sameType && function_ == other.function_ &&
               std::memcmp(method_, other.method_, sizeof method_) == 0;
    }

private:
    struct Any {};
    using AnyMethod = void (Any::*)();
    using Thunk = void (*)(const Callback&);

    template <class M>
    void store(M method) {
        static_assert(sizeof(M) == sizeof(AnyMethod), "member function pointers of one size");
        std::memcpy(method_, &method, sizeof(M));
    }

    static void callFunction(const Callback& self) { self.function_(); }

    template <class T, class M>
    static void callMethod(const Callback& self) {
        M method;
        std::memcpy(&method, self.method_, sizeof(M));
        (static_cast<T*>(self.target_)->*method)();
    }

    void* target_ = nullptr;
    const std::type_info* type_ = nullptr;
    alignas(AnyMethod) unsigned char method_[sizeof(AnyMethod)] = {};
    void (*function_)() = nullptr;
    Thunk thunk_ = nullptr;
};

}  // namespace Tools
