#include "platform/serialize/Prefab.h"

namespace Platform {

Prefab::Prefab(std::unique_ptr<SceneObject> root, std::vector<std::shared_ptr<Object>> objects)
    : Object(root->name()), root_(std::move(root)), objects_(std::move(objects)) {}

// The hierarchy goes first: its components may refer to the data objects.
Prefab::~Prefab() { root_.reset(); }

}  // namespace Platform
