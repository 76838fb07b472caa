#pragma once
// Lists an axis-aligned box as a nested record {"center", "extents"} for content files.

#include <string_view>

#include "platform/core/Bounds.h"
#include "platform/serialize/FieldVisitor.h"

namespace XInput {

inline void boundsField(Platform::FieldVisitor& v, std::string_view name, Platform::Bounds& bounds) {
    if (!v.beginObject(name)) return;
    Platform::field(v, "center", bounds.center);
    Platform::field(v, "extents", bounds.extents);
    v.endObject();
}

}  // namespace XInput
