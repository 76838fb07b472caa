#pragma once
// Base of everything the engine hands out by identity: scene objects, components, materials, meshes,
// textures and assets. Each object gets a 32-bit identity code from one process-wide counter; codes are
// never reused, so a code read earlier can never name a different, newer object.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Platform {

class FieldVisitor;

class Object {
public:
    Object();
    explicit Object(std::string name);
    // A copy is a new object: it gets its own identity code and starts alive.
    Object(const Object& other);
    Object& operator=(const Object& other);
    virtual ~Object();

    std::uint32_t instanceId() const { return id_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // False once the object was destroyed, even while its memory still waits for the end of the frame.
    bool alive() const { return *liveness_ != nullptr; }

    // The type name that content files and messages use ("Material", "CarController", ...).
    virtual std::string typeName() const { return "Object"; }

    // The fields that content files set, saving writes and instantiate copies; see FieldVisitor.
    virtual void fields(FieldVisitor&) {}

    // The next identity code that will be handed out; for tests and diagnostics.
    static std::uint32_t peekNextId();
    // Objects (scene objects, components, assets) whose memory exists now, in the whole process; for
    // leak checks such as a module's stop.
    static std::size_t liveCount();

protected:
    // Makes every Ref to this object read empty. Called by the owner when the object is destroyed.
    void markDestroyed() { *liveness_ = nullptr; }

private:
    template <class T>
    friend class Ref;

    std::uint32_t id_;
    std::string name_;
    // Points back at this object until it is destroyed; Refs hold it weakly.
    std::shared_ptr<Object*> liveness_;
};

// A weak reference: reads as empty once its object was destroyed or freed. Main thread only, like the
// objects it names.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { reset(object); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) { reset(other.get()); }

    T* get() const {
        auto token = liveness_.lock();
        return token && *token ? object_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    void reset(T* object = nullptr) {
        object_ = object;
        if (object) {
            liveness_ = static_cast<const Object*>(object)->liveness_;
        } else {
            liveness_.reset();
        }
    }

    // True when both name the same live object, or both are empty.
    template <class U>
    bool operator==(const Ref<U>& other) const { return static_cast<const Object*>(get()) == static_cast<const Object*>(other.get()); }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    T* object_ = nullptr;
    std::weak_ptr<Object*> liveness_;
};

}  // namespace Platform
