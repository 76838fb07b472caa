/*
 * Owns the root objects of a hierarchy and ends the life of objects in two phases. The destroy
 * calls run the hooks and set flags at once but leave the memory in place, so loops and pointers
 * further up the stack stay valid; flushDestroyed later unlinks what is flagged and frees it.
 * pendingDestroy_ links the two phases, so a flush with nothing to do costs one test. A hierarchy
 * enters through addRoot, which gives the whole subtree its scene pointer before any hook can run.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace Platform {
namespace {

// Testing activeSelf is enough because the walk starts at the roots: an inactive object ends the
// descent, so nothing below it is reached. Transforms are left out of the result.
void collectActive(const SceneObject& o, std::vector<Component*>& out) {
    if (o.destroyed() || !o.activeSelf()) return;
    for (const auto& c : o.components())
        if (c->isActiveAndEnabled() && !dynamic_cast<const Transform*>(c.get())) out.push_back(c.get());
    for (const auto& child : o.children()) collectActive(*child, out);
}

}  // namespace

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
    // The size is read again on each pass because a hook may add roots, which are then destroyed
    // too. The hooks of all roots run before clear frees the first one.
    for (std::size_t i = 0; i < roots_.size(); ++i) destroy(roots_[i].get());
    roots_.clear();
}

SceneObject* Scene::createObject(std::string name, SceneObject* parent) {
    if (parent) return parent->createChild(std::move(name));
    return addRoot(std::make_unique<SceneObject>(std::move(name)));
}

SceneObject* Scene::addRoot(std::unique_ptr<SceneObject> root) {
    if (!root) return nullptr;
    SceneObject* raw = root.get();
    raw->parent_ = nullptr;
    // This must come before refreshActivation, which takes an object without a scene as inactive
    // and would wake nothing. The root also joins roots_ first, so its hooks can already find it
    // there.
    raw->setSceneRecursive(this);
    roots_.push_back(std::move(root));
    raw->refreshActivation();
    return raw;
}

void Scene::addAsset(std::shared_ptr<Object> asset) {
    if (!asset || std::find(assets_.begin(), assets_.end(), asset) != assets_.end()) return;
    assets_.push_back(std::move(asset));
}

std::unique_ptr<SceneObject> Scene::detachRoot(SceneObject* root) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it) {
        if (it->get() == root) {
            auto owned = std::move(*it);
            roots_.erase(it);
            return owned;
        }
    }
    return nullptr;
}

SceneObject* Scene::find(std::string_view path) const {
    const auto slash = path.find('/');
    // For "A/B/C" first is "A" and rest is "B/C". Without a slash the length is npos, so first
    // takes the whole path and the root itself is returned.
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (const auto& root : roots_)
        if (!root->destroyed() && root->name() == first) return rest.empty() ? root.get() : root->find(rest);
    return nullptr;
}

void Scene::destroy(SceneObject* object) {
    if (!object || object->destroyed_) return;
    destroyRecursive(*object);
    pendingDestroy_ = true;
}

void Scene::destroy(Component* component) {
    if (!component || component->destroyed_) return;
    // SceneObject::transform() dereferences its pointer unchecked, so an object must keep its
    // Transform for as long as it lives.
    if (dynamic_cast<Transform*>(component)) {
        Log::error("destroy: a Transform cannot be destroyed on its own; destroy its scene object '" +
                   (component->sceneObject() ? component->sceneObject()->name() : std::string()) + "'");
        return;
    }
    destroyComponent(*component);
    pendingDestroy_ = true;
}

void Scene::destroyComponent(Component& c) {
    if (c.live_) {
        c.live_ = false;
        c.invoke(&Component::onDisable, "onDisable");
    }
    // Set before onDestroy, so a destroy call on this component from inside that hook returns
    // early. A component whose awake never ran gets no onDestroy.
    c.destroyed_ = true;
    if (c.awoken_) c.invoke(&Component::onDestroy, "onDestroy");
    c.markDestroyed();
}

void Scene::destroyRecursive(SceneObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        // The reference is to the component, not to its slot in the vector, so it stays valid when
        // a hook adds components and the vector reallocates.
        Component& c = *object.components_[i];
        if (!c.destroyed_) destroyComponent(c);
    }
    object.destroyed_ = true;
    for (std::size_t i = 0; i < object.children_.size(); ++i)
        if (!object.children_[i]->destroyed_) destroyRecursive(*object.children_[i]);
    object.markDestroyed();
}

void Scene::flushDestroyed() {
    if (!pendingDestroy_) return;
    // Cleared before the sweep, so that a destroy call made while the graveyards are freed raises
    // it again for the next flush.
    pendingDestroy_ = false;
    // Objects taken out of the lists first, then freed, so that no destructor sees a half-swept list.
    std::vector<std::unique_ptr<SceneObject>> graveyard;
    // Holds components destroyed singly on objects that live on; those of a destroyed object are
    // freed along with it.
    std::vector<std::unique_ptr<Component>> componentGraveyard;
    // The lambda receives itself as a parameter because it cannot name itself to recurse. A
    // destroyed object is moved out with its whole subtree, so only survivors are searched deeper.
    auto sweepList = [&](auto&& self, std::vector<std::unique_ptr<SceneObject>>& list) -> void {
        for (auto it = list.begin(); it != list.end();) {
            if ((*it)->destroyed_) {
                graveyard.push_back(std::move(*it));
                it = list.erase(it);
            } else {
                auto& comps = (*it)->components_;
                for (auto c = comps.begin(); c != comps.end();) {
                    if ((*c)->destroyed_) {
                        componentGraveyard.push_back(std::move(*c));
                        c = comps.erase(c);
                    } else {
                        ++c;
                    }
                }
                self(self, (*it)->children_);
                ++it;
            }
        }
    };
    sweepList(sweepList, roots_);
    componentGraveyard.clear();
    graveyard.clear();
}

std::vector<Component*> Scene::activeComponents() const {
    std::vector<Component*> out;
    for (const auto& root : roots_) collectActive(*root, out);
    // Components of equal order keep their hierarchy order: A, B and C with orders 0, -5 and 0
    // come out as B, A, C.
    std::stable_sort(out.begin(), out.end(),
                     [](const Component* a, const Component* b) { return a->executionOrder() < b->executionOrder(); });
    return out;
}

void destroy(Object* object) {
    if (!object) return;
    // An object or component without a scene falls through both branches to the error below, and
    // nothing is destroyed.
    if (auto o = dynamic_cast<SceneObject*>(object)) {
        if (o->scene()) return o->scene()->destroy(o);
    } else if (auto c = dynamic_cast<Component*>(object)) {
        if (c->sceneObject() && c->sceneObject()->scene()) return c->sceneObject()->scene()->destroy(c);
    }
    Log::error("destroy: '" + object->name() + "' (" + object->typeName() + ") is not part of a scene");
}

}  // namespace Platform
