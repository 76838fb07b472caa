/*
 * Builds the object tree and keeps the hooks of components in step with whether their object is
 * active in a scene. setActive and addChild change the state first and then call
 * refreshActivation, which walks the subtree and compares the wanted state with each component's
 * live_ flag, so a repeated call fires no hook twice. Hooks can call back into this code, which is
 * why flags are set before a hook runs and conditions are tested again after it.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace Platform {

SceneObject::SceneObject(std::string name) : Object(std::move(name)) {
    // The Transform is made before anything else can be added, which gives it index 0 and lets
    // transform() skip a null check.
    auto transform = std::make_unique<Transform>();
    transform->owner_ = this;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

SceneObject::~SceneObject() {
    // Children first, so that no child outlives the parent it points at.
    children_.clear();
    components_.clear();
}

// Walks up to the root, so one inactive or destroyed ancestor is enough for false. Whether there
// is a scene is not considered; callers that need one test scene_ as well.
bool SceneObject::activeInHierarchy() const {
    for (auto o = this; o; o = o->parent_)
        if (!o->activeSelf_ || o->destroyed_) return false;
    return true;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent this fires no onEnable: the flag is kept and takes effect once the
    // ancestors become active.
    refreshActivation();
}

void SceneObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::error("SceneObject.setLayer: layer " + std::to_string(layer) + " of '" + name() + "' is outside 0-31");
        return;
    }
    layer_ = layer;
}

Component* SceneObject::addComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* raw = component.get();
    // The owner is set before activation, since awake may already look up sibling components
    // through it.
    raw->owner_ = this;
    components_.push_back(std::move(component));
    // Otherwise awake waits until a later refreshActivation finds the object active in a scene.
    if (scene_ && activeInHierarchy()) activateComponent(*raw);
    return raw;
}

void SceneObject::activateComponent(Component& c) {
    if (c.destroyed_ || !scene_ || !activeInHierarchy()) return;
    if (!c.awoken_) {
        // Set before the call, so that awake runs once even if the hook itself triggers another
        // activation pass.
        c.awoken_ = true;
        c.invoke(&Component::awake, "awake");
    }
    // Everything is tested again because awake may have disabled or destroyed the component or
    // deactivated the object, or a nested pass may have enabled it already.
    if (c.enabled_ && !c.live_ && !c.destroyed_ && activeInHierarchy()) {
        c.live_ = true;
        c.invoke(&Component::onEnable, "onEnable");
    }
}

void SceneObject::refreshActivation() {
    if (destroyed_) return;
    // Worked out once for the walk; if a hook deactivates the object midway, activateComponent
    // notices by its own test.
    const bool active = scene_ && activeInHierarchy();
    // Indices, not iterators: hooks may add components or children while we walk.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (active) {
            activateComponent(c);
        } else if (c.live_) {
            c.live_ = false;
            c.invoke(&Component::onDisable, "onDisable");
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActivation();
}

void SceneObject::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& child : children_) child->setSceneRecursive(scene);
}

SceneObject* SceneObject::createChild(std::string name) { return addChild(std::make_unique<SceneObject>(std::move(name))); }

SceneObject* SceneObject::addChild(std::unique_ptr<SceneObject> child) {
    if (!child) return nullptr;
    SceneObject* raw = child.get();
    raw->parent_ = this;
    // The subtree takes over this object's scene, which may be null, before activation looks at
    // it.
    raw->setSceneRecursive(scene_);
    children_.push_back(std::move(child));
    if (scene_) raw->refreshActivation();
    return raw;
}

std::unique_ptr<SceneObject> SceneObject::detachChild(SceneObject* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == child) {
            auto owned = std::move(*it);
            children_.erase(it);
            owned->parent_ = nullptr;
            return owned;
        }
    }
    return nullptr;
}

// An empty path returns this object, and empty steps are skipped, so "A//B" finds the same as
// "A/B". There is no backtracking: if the first live child named "A" has no "B", a second "A" is
// not searched.
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (step.empty()) continue;
        const SceneObject* next = nullptr;
        for (const auto& child : current->children_) {
            if (!child->destroyed_ && child->name() == step) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<SceneObject*>(current);
}

std::string SceneObject::path() const {
    std::string out = name();
    for (auto o = parent_; o; o = o->parent_) out = o->name() + "/" + out;
    return out;
}

}  // namespace Platform
