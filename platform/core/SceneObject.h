#pragma once
// A node of the scene: name, activation, layer, a Transform and components, and its ordered children,
// which it owns. Roots are owned by their Scene, or by a prefab when the object is not in a scene.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace Platform {

class Scene;
class Transform;

class SceneObject final : public Object {
public:
    explicit SceneObject(std::string name = "SceneObject");
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string typeName() const override { return "SceneObject"; }

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Activation propagates to the children: components of objects that become active in the hierarchy
    // get awake/onEnable, those that stop being active get onDisable.
    void setActive(bool active);

    int layer() const { return layer_; }
    // Layers are 0-31; other values are refused with an error.
    void setLayer(int layer);

    // Adds a component; on an object active in a scene it is awoken and enabled at once.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        addComponent(std::move(component));
        return raw;
    }
    Component* addComponent(std::unique_ptr<Component> component);

    // Live components in order; index 0 is the Transform.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto typed = dynamic_cast<T*>(c.get())) return typed;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto typed = dynamic_cast<T*>(c.get())) out.push_back(typed);
        return out;
    }
    // Depth first, this object first. Inactive objects are searched only with includeInactive.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto found = getComponent<T>()) return found;
        for (const auto& child : children_)
            if (!child->destroyed_)
                if (auto found = child->getComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then its ancestors.
    template <class T>
    T* getComponentInParent() const {
        for (auto o = this; o; o = o->parent_)
            if (auto found = o->getComponent<T>()) return found;
        return nullptr;
    }

    SceneObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    SceneObject* child(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }

    // Creates a child at the end of the child list, at the local origin.
    SceneObject* createChild(std::string name);
    // Appends an existing detached hierarchy as the last child.
    SceneObject* addChild(std::unique_ptr<SceneObject> child);
    // Takes the child out of this object, detached from any scene, without life-cycle calls.
    std::unique_ptr<SceneObject> detachChild(SceneObject* child);

    // Descendant by relative path "A/B/C" (each step the first child of that name), or nullptr.
    SceneObject* find(std::string_view path) const;
    // Names from the root down, joined by "/".
    std::string path() const;

    // True once destroy was called; the memory goes at the end of the frame.
    bool destroyed() const { return destroyed_; }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto typed = dynamic_cast<T*>(c.get())) out.push_back(typed);
        for (const auto& child : children_)
            if (!child->destroyed_) child->collectInChildren<T>(out, includeInactive);
    }

    void setSceneRecursive(Scene* scene);
    // Brings the life cycle of this subtree in line with its activation (awake/onEnable/onDisable).
    void refreshActivation();
    void activateComponent(Component& c);

    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    Transform* transform_ = nullptr;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyed_ = false;
};

template <class T>
T* Component::getComponent() const { return owner_ ? owner_->getComponent<T>() : nullptr; }
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return owner_ ? owner_->getComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::getComponentsInChildren(bool includeInactive) const {
    return owner_ ? owner_->getComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
template <class T>
T* Component::getComponentInParent() const { return owner_ ? owner_->getComponentInParent<T>() : nullptr; }

}  // namespace Platform
