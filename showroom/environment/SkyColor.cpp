/*
 * Samples the sky gradient and the sun gradient at the current hour and publishes both results as
 * global colours. It reads the textures of the sky and yin modules, so those must have been
 * updated earlier in the same pass.
 */
#include "showroom/environment/SkyColor.h"

#include <algorithm>

#include "platform/render/Shader.h"
#include "showroom/environment/Property.h"
#include "showroom/environment/SkySystem.h"

namespace Environment {

void SkyColor::fields(Platform::FieldVisitor& v) {
    Platform::field(v, "gradientSunBright", gradientSunBright);
    Platform::field(v, "gradientSunDark", gradientSunDark);
}

void SkyColor::update() {
    const float time = skySystem->time();
    const float overcast = skySystem->yin.density();
    // The last colour, or one given by setColor(), stands in while the sky has no texture.
    Platform::Color c = _color;
    if (const auto& tex = skySystem->sky.tex) c = tex->getPixelBilinear(1.0f, time);
    if (overcast > 0.0f)
        if (const auto& o = skySystem->yin.skyTexOverride)
            c = Platform::Color::lerp(c, o->getPixelBilinear(1.0f, time), std::clamp(overcast, 0.0f, 1.0f));
    _color = c;
    Platform::Shader::setGlobalColor(Property::skyColor, c);
    const Platform::Color s = (skySystem->isDarkTheme() ? gradientSunDark : gradientSunBright).evaluate(time);
    // Alpha carries the strength: density 1, gradient alpha 0.8 and overcast 0.25 give 0.6.
    Platform::Shader::setGlobalColor(Property::colorSun,
                                     {s.r, s.g, s.b, skySystem->density() * s.a * (1.0f - overcast)});
}

void SkyColor::destroy() { Platform::Shader::setGlobalColor(Property::colorSun, Platform::Color::clear); }

}  // namespace Environment
