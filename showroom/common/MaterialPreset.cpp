/*
 * Copies one material list's values onto another's in place, so renderers that hold the live
 * materials keep their pointers and show the new look.
 */
#include "showroom/common/MaterialPreset.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/serialize/FieldVisitor.h"

namespace Common::Car {

void MaterialPreset::fields(Platform::FieldVisitor& v) { Platform::field(v, "mats", mats); }

void MaterialPreset::copy(const MaterialPreset& preset) {
    if (preset.mats.size() != mats.size()) {
        Platform::Log::warning("MaterialPreset.copy: '" + preset.name() + "' has " + std::to_string(preset.mats.size()) +
                               " materials, '" + name() + "' " + std::to_string(mats.size()) + "; copying the common ones");
    }
    // The counter is tested before it is lowered, so the unsigned index ends cleanly at 0: sizes 3
    // and 2 visit 1, then 0; an empty list runs no pass.
    for (std::size_t i = std::min(mats.size(), preset.mats.size()); i-- > 0;) {
        if (!mats[i] || !preset.mats[i]) {
            Platform::Log::warning("MaterialPreset.copy: material " + std::to_string(i) + " of '" + name() + "' or '" +
                                   preset.name() + "' is missing");
            continue;
        }
        mats[i]->copyPropertiesFromMaterial(*preset.mats[i]);
    }
}

}  // namespace Common::Car
