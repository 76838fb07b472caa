#pragma once
// Writes content files in the format that readContent reads, in one canonical form, so that a
// save -> load -> save round trip gives the same text:
// - data objects get the local ids 1, 2, ... in order; data objects reached through references that
//   belong to no file, bundle or listed object are written too, after the listed ones;
// - references to scene objects and components inside the written hierarchy are written by path
//   ({"path": "Car/Body"}, {"path": "Car/Body", "component": "MeshRenderer"}); where a path would find
//   another object (same-named siblings), that scene object gets a local id ({"id": 7, "component":
//   ...}), and a component that is not the first of its type on its object gets one of its own;
// - references to objects the content library read from other files become {"file": ...} relative to
//   the written file, and bundle assets {"asset": ...};
// - scene objects always carry name, active, layer and transform; components type, enabled and fields.
// Errors (a reference to something outside the written content that cannot be named, an unregistered
// type, a non-finite number) name the file and JSON pointer; the text is then empty.

#include <string>
#include <vector>

#include "platform/serialize/ContentContext.h"
#include "platform/serialize/ContentFile.h"
#include "platform/serialize/Diagnostics.h"

namespace Platform {

struct ContentToWrite {
    ContentFile::Kind kind = ContentFile::Kind::Data;
    // Data objects; the first is a data file's main asset.
    std::vector<Object*> objects;
    // Exactly one for a prefab; none for a data file.
    std::vector<SceneObject*> roots;
};

// diagnostics.file() is the path (inside the content folder) that file references are written relative to.
std::string writeContent(const ContentToWrite& content, const ContentContext& context, Diagnostics& diagnostics);

}  // namespace Platform
