/*
 * Turns the overcast density and the time of day into two light multipliers, and keeps the
 * overcast sky texture filled with the current theme's gradients. setup builds the texture and
 * fills it, update refreshes the multipliers and notices a theme change, and destroy drops the
 * texture. updateTheme and update read the owner, so setup has to come first.
 */
#include "showroom/environment/Yin.h"

#include "showroom/environment/GradientEx.h"
#include "showroom/environment/SkySystem.h"

namespace Environment {

void Yin::fields(Platform::FieldVisitor& v) {
    Platform::field(v, "_density", _density);
    Platform::field(v, "gradientsBright", gradientsBright);
    Platform::field(v, "gradientsDark", gradientsDark);
    Platform::field(v, "ratioByTime", ratioByTime);
    Platform::field(v, "colorLightDirect", colorLightDirect);
    Platform::field(v, "colorLightAmbient", colorLightAmbient);
}

void Yin::setDensity(float value) {
    if (value == _density) return;
    _density = value;
    isDirty = true;
    // Before setup there is no owner whose modules could be marked; the new density is still kept
    // for the next update.
    if (!skySystem) return;
    skySystem->lightAmbient.isDirty = true;
    skySystem->lightDirect.isDirty = true;
    skySystem->planet.isDirty = true;
    skySystem->sky.isDirty = true;
    skySystem->skyColor.isDirty = true;
}

void Yin::setup(SkySystem& owner) {
    AModule::setup(owner);
    if (!gradientsBright.empty()) {
        skyTexOverride = GradientEx::makeTexture("SkyGradient");
        GradientEx::fill(*skyTexOverride, gradientsBright);
    }
    updateTheme();
}

void Yin::updateTheme() {
    isDarkTheme = skySystem->isDarkTheme();
    if (!skyTexOverride) return;
    // A theme without gradients of its own keeps the bright ones.
    const auto& list = isDarkTheme && !gradientsDark.empty() ? gradientsDark : gradientsBright;
    GradientEx::fill(*skyTexOverride, list);
}

void Yin::update() {
    if (skySystem->isDarkTheme() != isDarkTheme) updateTheme();
    const float r = ratioByTime.evaluate(skySystem->time());
    // The density scales the position in the gradient, not the colour: a time ratio of 0.8 at
    // density 0.5 samples both gradients at 0.4.
    colorMultiDirect_ = colorLightDirect.evaluate(r * _density);
    colorMultiAmbient_ = colorLightAmbient.evaluate(r * _density);
}

void Yin::destroy() { skyTexOverride.reset(); }

}  // namespace Environment
