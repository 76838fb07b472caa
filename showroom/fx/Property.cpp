/*
 * Turns shader property names into integer ids once, during static initialisation, so that draw
 * code passes ints instead of strings. The definitions run from top to bottom here, but their
 * order against other translation units is not fixed: a static initialiser elsewhere that reads a
 * member may still find 0. The string, not the member's name, selects the property.
 */
#include "showroom/fx/Property.h"

#include <string>

#include "platform/core/PropertyId.h"

namespace FX {

using Platform::PropertyId;

namespace {

// Builds one id per prefix plus index: levels("LevelDst") stores the id of "LevelDst3" at index 3.
// The count of 8 is repeated in the members' array types, so a deeper pyramid means changing both.
std::array<int, 8> levels(const std::string& prefix) {
    std::array<int, 8> ids{};
    for (int i = 0; i < 8; ++i) ids[static_cast<std::size_t>(i)] = PropertyId::of(prefix + std::to_string(i));
    return ids;
}

}  // namespace

const int Property::_MainTex = PropertyId::of("_MainTex");
const int Property::flipY = PropertyId::of("flipY");
const int Property::rectRenderClip = PropertyId::of("rectRenderClip");
// This id and the next are also the keys under which the stack gets, binds and releases its
// temporary targets.
const int Property::_UberTex = PropertyId::of("_UberTex");
const int Property::_TempTex = PropertyId::of("_TempTex");
const int Property::_Lut2D = PropertyId::of("_Lut2D");
// In the uber layout a 1024 by 32 table gives (1/1024, 1/32, 31, 0). Baking uses another layout
// under the same id, so a value set for one does not suit the other.
const int Property::_Lut2D_Params = PropertyId::of("_Lut2D_Params");
// An exposure value of 1 gives 2, 0 gives 1 and -1 gives 0.5.
const int Property::_PostExposure = PropertyId::of("_PostExposure");
const int Property::_ColorBalance = PropertyId::of("_ColorBalance");
const int Property::_ColorFilter = PropertyId::of("_ColorFilter");
const int Property::_HueSatCon = PropertyId::of("_HueSatCon");
const int Property::_ChannelMixerRed = PropertyId::of("_ChannelMixerRed");
const int Property::_ChannelMixerGreen = PropertyId::of("_ChannelMixerGreen");
const int Property::_ChannelMixerBlue = PropertyId::of("_ChannelMixerBlue");
const int Property::_Lift = PropertyId::of("_Lift");
const int Property::_InvGamma = PropertyId::of("_InvGamma");
const int Property::_Gain = PropertyId::of("_Gain");
const int Property::curveParams = PropertyId::of("curveParams");
// The curve has five coefficients, one more than a four-component vector holds, so the last has
// its own id.
const int Property::curveBase = PropertyId::of("curveBase");
const int Property::_ColorAdjust_Mul = PropertyId::of("_ColorAdjust_Mul");
const int Property::_ColorAdjust_Add = PropertyId::of("_ColorAdjust_Add");
const int Property::_ColorAdjust_HSVOffset = PropertyId::of("_ColorAdjust_HSVOffset");
const int Property::_BloomIntensity = PropertyId::of("_BloomIntensity");
const int Property::_BloomThreshold = PropertyId::of("_BloomThreshold");
const int Property::_Curve = PropertyId::of("_Curve");
const int Property::_PrefilterOffs = PropertyId::of("_PrefilterOffs");
const int Property::_SampleScale = PropertyId::of("_SampleScale");
const int Property::_BaseTex = PropertyId::of("_BaseTex");
const int Property::_BloomTex = PropertyId::of("_BloomTex");
const int Property::prefiltered = PropertyId::of("prefiltered");
const int Property::rectRenderClipBloom = PropertyId::of("rectRenderClipBloom");
const int Property::blurExtend = PropertyId::of("blurExtend");
const int Property::regionRects = PropertyId::of("regionRects");
const int Property::regionRadiuses = PropertyId::of("regionRadiuses");
const int Property::_rcpFrame = PropertyId::of("_rcpFrame");
const int Property::_rcpFrameOpt = PropertyId::of("_rcpFrameOpt");
const int Property::sharpness = PropertyId::of("sharpness");
const int Property::_ChromaticAberration_Amount = PropertyId::of("_ChromaticAberration_Amount");
const int Property::_ChromaticAberration_SpectralLut = PropertyId::of("_ChromaticAberration_SpectralLut");
const int Property::_ChromaticAberration_filterA = PropertyId::of("_ChromaticAberration_filterA");
const int Property::_ChromaticAberration_filterB = PropertyId::of("_ChromaticAberration_filterB");
const int Property::_ChromaticAberration_filterC = PropertyId::of("_ChromaticAberration_filterC");
const int Property::_Vignette_Color = PropertyId::of("_Vignette_Color");
// With a colour alpha of 0.5 and an exponent of 2, a corner distance of 0.5 mixes in 0.5 * 0.25 =
// 0.125 of the colour.
const int Property::_Vignette_Exponent = PropertyId::of("_Vignette_Exponent");
const int Property::_FG_Color = PropertyId::of("_FG_Color");
const int Property::_FG_Exponent = PropertyId::of("_FG_Exponent");
const int Property::bgColorOverride = PropertyId::of("bgColorOverride");
const std::array<int, 8> Property::LevelSrc = levels("LevelSrc");
const std::array<int, 8> Property::LevelDst = levels("LevelDst");

}  // namespace FX
