#pragma once
// Human-readable dumps of objects through their field lists, for logs and debugging:
//     Spinner 'Spin' #42
//       speed: 2.5
//       target: SceneObject 'Wheel' #40
//       tags: [2]
//         [0]: "front"
// The text is for people; its layout may change. Main thread (it reads live objects).

#include <string>

#include "platform/core/SceneObject.h"

namespace Platform {

// The object's type, name, identity code and fields.
std::string printObject(Object& object);
// A hierarchy: each scene object with its activation and layer, its components' fields, then its children.
std::string printHierarchy(SceneObject& root);

}  // namespace Platform
