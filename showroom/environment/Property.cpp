/*
 * Looks up the identifier of each shader property by its name and keeps it in a constant, so that
 * the modules pass an integer instead of a string when they set a value. The string is what ties a
 * constant to the shaders: changing it here means changing the shaders too, while the member's own
 * name matters to C++ code alone.
 */
#include "showroom/environment/Property.h"

#include "platform/core/PropertyId.h"

namespace Environment {

using Platform::PropertyId;

// One identifier serves the sun, moon, star and shooting-star materials; the values stay apart
// because Planet sets each on its own material.
const int Property::ratio = PropertyId::of("ratio");
const int Property::angleShootingStars = PropertyId::of("angleShootingStars");
const int Property::timeShootingStar = PropertyId::of("timeShootingStar");
const int Property::skyTex = PropertyId::of("skyTex");
const int Property::skyTexOverride = PropertyId::of("skyTexOverride");
const int Property::skyTexOverrideRatio = PropertyId::of("skyTexOverrideRatio");
const int Property::skyTime = PropertyId::of("skyTime");
const int Property::skyRadius = PropertyId::of("skyRadius");
const int Property::_GlobalTime = PropertyId::of("_GlobalTime");
const int Property::skyColorOverride = PropertyId::of("skyColorOverride");
const int Property::skyColor = PropertyId::of("skyColor");
const int Property::colorSun = PropertyId::of("colorSun");
const int Property::_FlatCloudsLightColor = PropertyId::of("_FlatCloudsLightColor");
const int Property::_FlatCloudsAmbientColor = PropertyId::of("_FlatCloudsAmbientColor");
const int Property::_FlatCloudsParams = PropertyId::of("_FlatCloudsParams");
const int Property::_Alpha = PropertyId::of("_Alpha");
const int Property::isDarkTheme = PropertyId::of("isDarkTheme");
const int Property::rainDensity = PropertyId::of("rainDensity");
const int Property::snowDensity = PropertyId::of("snowDensity");
const int Property::face = PropertyId::of("face");

}  // namespace Environment
