#pragma once
// Component base that publishes the most recently created component of its type T (T derives from
// ASingleton<T>). The slot is process-wide per T and is not reset to an earlier instance; once the stored
// component is destroyed the slot reads as none instead of naming a dead object. Main thread only.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace Tools {

template <class T>
class ASingleton : public Platform::Component {
public:
    // The component created last, or none before the first one or after it was destroyed.
    static T* instance() { return static_cast<T*>(slot().get()); }

protected:
    ASingleton() { slot().reset(this); }
    // A copy is a new component and becomes the instance like any other.
    ASingleton(const ASingleton& other) : Platform::Component(other) { slot().reset(this); }
    ASingleton& operator=(const ASingleton&) = default;
    ~ASingleton() override = default;

private:
    // Holds the base type so that the slot is filled while T is still being constructed; the downcast
    // happens only when it is read.
    static Platform::Ref<ASingleton>& slot() {
        static Platform::Ref<ASingleton> stored;
        return stored;
    }
};

}  // namespace Tools
