/*
 * Interns the shader property names during static initialisation, so other static initialisers
 * must not rely on these values. A member's name can differ from its shader name, as with
 * rt_Still.
 */
#include "showroom/car_rp/PropertyCarRP.h"

#include "platform/core/PropertyId.h"

namespace CarRP {

using Platform::PropertyId;

const int PropertyCarRP::_Alpha = PropertyId::of("_Alpha");
const int PropertyCarRP::_ReflMapGlass = PropertyId::of("_ReflMapGlass");
const int PropertyCarRP::rt_Still = PropertyId::of("_CameraColorTextureStill");
const int PropertyCarRP::_GSAA_Scale = PropertyId::of("_GSAA_Scale");
const int PropertyCarRP::ratioMix = PropertyId::of("ratioMix");
const int PropertyCarRP::_BaseTex = PropertyId::of("_BaseTex");

}  // namespace CarRP
