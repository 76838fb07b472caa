/*
 * Serializes the lighting set under fixed field names; a derived asset calls this first, then adds
 * its own fields.
 */
#include "showroom/controller/LightingAsset.h"

#include "platform/render/Texture.h"
#include "platform/serialize/FieldVisitor.h"

namespace Controller {

void LightingAsset::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    field(v, "texture", texture);
    field(v, "isLinear", isLinear);
    field(v, "intensity", intensity);
    field(v, "mipmapLevel", mipmapLevel);
    field(v, "SH", SH);
}

}  // namespace Controller
