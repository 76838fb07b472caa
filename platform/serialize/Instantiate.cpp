// Scene::instantiate: copies a hierarchy through the TypeRegistry and the field lists, so that only
// declared fields are copied and references into the original land on the copy.

#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/serialize/FieldCopy.h"
#include "platform/serialize/TypeRegistry.h"

namespace Platform {
namespace {

// Copies a hierarchy in two passes. copyStructure recursively makes the scene objects and
// components, noting in copies what each original became and in components which pairs still need
// their fields. Once the whole tree exists, Scene::instantiate runs copyFields over those pairs,
// with a remap that looks targets up in copies. The finished copy joins the parent or the scene
// last.
struct Copier {
    // Original -> copy for every scene object and component; nullptr for components left out.
    std::unordered_map<const Object*, Object*> copies;
    std::vector<std::pair<Component*, Component*>> components;

    std::unique_ptr<SceneObject> copyStructure(const SceneObject& original) {
        auto copy = std::make_unique<SceneObject>(original.name());
        copy->setLayer(original.layer());
        copy->setActive(original.activeSelf());
        copies[&original] = copy.get();
        for (const auto& c : original.components()) {
            if (!c->alive()) continue;
            // The new scene object already has a transform, so the two are paired here instead of
            // a second one being made by name.
            if (c.get() == &original.transform()) {
                copies[c.get()] = &copy->transform();
                components.emplace_back(c.get(), &copy->transform());
                continue;
            }
            auto made = TypeRegistry::createComponent(c->typeName());
            if (!made) {
                Log::error("instantiate: component type '" + c->typeName() + "' on '" + original.path() +
                           "' is not registered; the copy is made without it");
                // The null entry lets the remap answer "this became nothing", which differs from a
                // target with no entry, one that lies outside the copied hierarchy.
                copies[c.get()] = nullptr;
                continue;
            }
            made->setEnabled(c->enabled());
            Component* added = copy->addComponent(std::move(made));
            copies[c.get()] = added;
            components.emplace_back(c.get(), added);
        }
        for (const auto& child : original.children()) {
            if (child->alive()) copy->addChild(copyStructure(*child));
        }
        return copy;
    }
};

}  // namespace

SceneObject* Scene::instantiate(const SceneObject& original, SceneObject* parent) {
    if (!original.alive()) {
        Log::error("instantiate: '" + original.name() + "' was destroyed");
        return nullptr;
    }
    if (parent && (parent->scene() != this || !parent->alive())) {
        Log::error("instantiate: the parent '" + parent->name() + "' is not a live object of scene '" + name_ + "'");
        return nullptr;
    }
    Copier copier;
    auto copy = copier.copyStructure(original);
    const RefRemap remap = [&copier](Object* target) -> std::optional<Object*> {
        auto it = copier.copies.find(target);
        if (it == copier.copies.end()) return std::nullopt;
        return it->second;
    };
    // This waits until the whole tree is built, because a component on the root may refer to one
    // on a child, whose copy is made later.
    for (auto& [from, to] : copier.components) copyFields(*from, *to, remap);
    return parent ? parent->addChild(std::move(copy)) : addRoot(std::move(copy));
}

}  // namespace Platform
