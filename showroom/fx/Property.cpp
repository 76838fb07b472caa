#include "showroom/fx/Property.h"

#include "platform/core/PropertyId.h"

namespace FX {

using Platform::PropertyId;

const int Property::_MainTex = PropertyId::of("_MainTex");
const int Property::flipY = PropertyId::of("flipY");
const int Property::rectRenderClip = PropertyId::of("rectRenderClip");
const int Property::_UberTex = PropertyId::of("_UberTex");
const int Property::_TempTex = PropertyId::of("_TempTex");

}  // namespace FX
