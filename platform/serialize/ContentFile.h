#pragma once
// One content file once read, before its contents are handed on (to the content library's cache, a
// Prefab or a Scene). Kinds, by the top-level keys of the file:
//   data   {"objects": [...]}                       the first object is the file's main asset
//   prefab {"objects": [...], "root": {...}}        one template hierarchy; a Prefab is the main asset
//   scene  {"objects": [...], "roots": [...]}       roots that loading adds to a Scene
// See docs/CONTENT.md for the format.

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/SceneObject.h"

namespace Platform {

struct ContentFile {
    enum class Kind { Data, Prefab, Scene };

    Kind kind = Kind::Data;
    // Data objects in file order.
    std::vector<std::shared_ptr<Object>> objects;
    // The data objects that have a local id, by id.
    std::map<std::int64_t, std::shared_ptr<Object>> objectsById;
    // Detached hierarchies: one for a prefab, any number for a scene.
    std::vector<std::unique_ptr<SceneObject>> roots;
};

// The object at `path` ("Root/Child/Grandchild") among `roots`: the first root of that name, then
// the first child of each name. nullptr when there is none.
SceneObject* findByPath(const std::vector<SceneObject*>& roots, std::string_view path);

}  // namespace Platform
