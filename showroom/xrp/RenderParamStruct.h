#pragma once
// One draw of a mesh render asset: the authored material, the object layer, and whether the draw uses a
// private copy of the material (made on first use, never saved) so that run-time changes stay local.
// Main thread only.

#include <cstdint>
#include <memory>

#include "platform/render/Material.h"

namespace XRP {

struct RenderParamStruct {
    void fields(Platform::FieldVisitor& v);

    // The private copy (named "Instance") when isInstance, else matShared; nullptr without matShared.
    const std::shared_ptr<Platform::Material>& mat();

    std::shared_ptr<Platform::Material> matShared;
    std::int32_t layer = 0;
    bool isInstance = false;
    // Made by mat(); not a field, so it is never saved.
    std::shared_ptr<Platform::Material> matInstance;
};

}  // namespace XRP
