#pragma once
// Behaviour attached to a scene object. The scene drives the life cycle:
// awake -> onEnable -> start (once, before the first update) -> update -> lateUpdate -> onDisable ->
// onDestroy. Components run on the main thread only.

#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace Platform {

class SceneObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject* sceneObject() const { return owner_; }
    Transform* transform() const;

    bool enabled() const { return enabled_; }
    // Runs onEnable/onDisable at once when the object is active in the hierarchy.
    void setEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy of a scene, and not destroyed.
    bool isActiveAndEnabled() const;

    // Components with a lower order run their updates first; equal orders keep hierarchy order.
    virtual int executionOrder() const { return 0; }

    std::string typeName() const override { return "Component"; }

    // Life-cycle hooks; the scene and the player call them, never other code.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

private:
    friend class SceneObject;
    friend class Scene;
    friend class Player;

    // Calls a life-cycle hook; an exception escaping it is logged and swallowed.
    void invoke(void (Component::*hook)(), const char* phase);

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    // True between the onEnable and onDisable calls.
    bool live_ = false;
    bool destroyed_ = false;
};

}  // namespace Platform

// The lookup templates are defined after SceneObject, which needs Component complete.
#include "platform/core/SceneObject.h"
