#pragma once
// Copies the declared fields of one object into another of the same type by walking the field list of
// the source and then of the target. Only what fields() lists is copied, never runtime state. Used by
// Scene::instantiate.

#include <functional>
#include <optional>

#include "platform/core/Object.h"

namespace Platform {

// Asked about every non-empty reference: the replacement (which may be nullptr), or nullopt to keep the
// reference as it is.
using RefRemap = std::function<std::optional<Object*>(Object*)>;

// `from` and `to` must be of the same type. Returns false (and logs an error) when the two walks did not
// match, which happens only if a type's field list depends on something other than its field values.
bool copyFields(Object& from, Object& to, const RefRemap& remap = {});

}  // namespace Platform
