#pragma once
// The running scene: owns its root objects, drives their life cycle, and frees destroyed objects at the
// end of the frame. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SceneObject.h"

namespace Platform {

class Scene {
public:
    explicit Scene(std::string name = "Scene");
    // Destroys every object: onDisable and onDestroy run for all awoken components.
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }

    // A new root (or child of `parent`) at the origin, active.
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    // Takes a detached hierarchy into the scene as the last root; its components wake up as usual.
    SceneObject* addRoot(std::unique_ptr<SceneObject> root);
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

    // By path from the roots: "Root/Child/Grandchild".
    SceneObject* find(std::string_view path) const;

    // Deep copy of `original` (which may live in a prefab outside any scene) with its components; references
    // inside the copy that point into the original hierarchy are remapped to the copied objects. The copy
    // becomes the last child of `parent`, or the last root, and initialises as usual.
    // Components are made through the TypeRegistry and only their declared fields are copied; an
    // unregistered component type is logged and left out. `parent` must be in this scene, else nothing is
    // made and nullptr returned. Defined in platform/serialize/Instantiate.cpp.
    SceneObject* instantiate(const SceneObject& original, SceneObject* parent = nullptr);

    // Data objects that belong to the scene (read with its file and saved with it); kept alive as long as
    // the scene. Adding an object twice keeps one entry.
    void addAsset(std::shared_ptr<Object> asset);
    const std::vector<std::shared_ptr<Object>>& assets() const { return assets_; }

    // onDisable/onDestroy run at once and references read empty from now on; the memory is freed by
    // flushDestroyed at the end of the frame. Safe during updates. Destroying twice does nothing.
    void destroy(SceneObject* object);
    void destroy(Component* component);
    void flushDestroyed();

    // Every active and enabled component in hierarchy order, sorted by execution order (stable).
    std::vector<Component*> activeComponents() const;

    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (const auto& root : roots_)
            if (!root->destroyed())
                if (auto found = root->getComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& root : roots_)
            if (!root->destroyed())
                for (auto c : root->getComponentsInChildren<T>(includeInactive)) out.push_back(c);
        return out;
    }

private:
    friend class SceneObject;
    friend class Transform;

    void destroyRecursive(SceneObject& object);
    void destroyComponent(Component& component);
    std::unique_ptr<SceneObject> detachRoot(SceneObject* root);

    std::string name_;
    std::vector<std::shared_ptr<Object>> assets_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    bool pendingDestroy_ = false;
};

// Destroys a scene object or a component through its scene; objects outside a scene are refused.
void destroy(Object* object);

}  // namespace Platform
