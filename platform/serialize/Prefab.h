#pragma once
// A template hierarchy read from a prefab file: it owns the root scene object, detached from any scene
// (its components are never awoken), and the file's data objects. Scene::instantiate(prefab.root())
// puts copies into a scene. Main thread only.

#include <memory>
#include <vector>

#include "platform/core/SceneObject.h"

namespace Platform {

class Prefab final : public Object {
public:
    // `root` must not be null, nor be in a scene.
    Prefab(std::unique_ptr<SceneObject> root, std::vector<std::shared_ptr<Object>> objects);
    ~Prefab() override;

    std::string typeName() const override { return "Prefab"; }

    SceneObject& root() const { return *root_; }
    // The file's data objects in file order, kept alive with the prefab.
    const std::vector<std::shared_ptr<Object>>& objects() const { return objects_; }

private:
    std::unique_ptr<SceneObject> root_;
    std::vector<std::shared_ptr<Object>> objects_;
};

}  // namespace Platform
