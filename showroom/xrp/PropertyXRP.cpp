/*
 * Resolves shader property names to integer identifiers during static initialisation, so users of
 * the table hold a number instead of a string. Static initialisers in other source files cannot
 * rely on these values being set yet.
 */
#include "showroom/xrp/PropertyXRP.h"

#include "platform/core/PropertyId.h"

namespace XRP {

using Platform::PropertyId;

const int PropertyXRP::rt = PropertyId::of("_CameraColorTexture");
const int PropertyXRP::rtExtra = PropertyId::of("rtExtra");
const int PropertyXRP::alphaExtra = PropertyId::of("alphaExtra");
const int PropertyXRP::_LUT = PropertyId::of("_LUT");
const int PropertyXRP::_ReflMapDefault = PropertyId::of("_ReflMapDefault");
const int PropertyXRP::_AmbientColor = PropertyId::of("_AmbientColor");
const int PropertyXRP::_WorldSpaceLightPos0 = PropertyId::of("_WorldSpaceLightPos0");
const int PropertyXRP::_LightColor0 = PropertyId::of("_LightColor0");
// Position and name part after the seventh entry: SH[6] is "SH6", but SH[7] is "SH9" and SH[9] is
// "SH11".
const std::array<int, 10> PropertyXRP::SH{
    PropertyId::of("SH0"), PropertyId::of("SH1"), PropertyId::of("SH2"), PropertyId::of("SH3"), PropertyId::of("SH4"),
    PropertyId::of("SH5"), PropertyId::of("SH6"), PropertyId::of("SH9"), PropertyId::of("SH10"), PropertyId::of("SH11")};
const int PropertyXRP::_MainTex = PropertyId::of("_MainTex");
const int PropertyXRP::mipmap = PropertyId::of("mipmap");

}  // namespace XRP
