/*
 * Adds a glass reflection texture to the values the base light setup serializes and pushes to the
 * shaders.
 */
#include "showroom/xrp/LightingCar.h"

#include "platform/core/PropertyId.h"
#include "platform/render/Shader.h"
#include "platform/serialize/FieldVisitor.h"

namespace XRP {

namespace {
const int reflMapGlass = Platform::PropertyId::of("_ReflMapGlass");
}

void LightingCar::fields(Platform::FieldVisitor& v) {
    Lighting::fields(v);
    Platform::field(v, "texReflectGlass", texReflectGlass);
}

void LightingCar::setParameters() {
    Lighting::setParameters();
    // Set even when the texture is empty, so an earlier setup's map is not kept.
    Platform::Shader::setGlobalTexture(reflMapGlass, texReflectGlass);
}

}  // namespace XRP
