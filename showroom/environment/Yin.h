#pragma once
// The overcast module: darkens the direct and ambient light by authored multipliers and supplies the
// overcast sky gradient ("SkyGradient") that the sky blit mixes in by the overcast density.

#include <memory>
#include <vector>

#include "platform/core/Color.h"
#include "platform/render/AnimationCurve.h"
#include "platform/render/Gradient.h"
#include "platform/render/Texture2D.h"
#include "showroom/environment/AModule.h"

namespace Environment {

class Yin : public AModule {
public:
    void setup(SkySystem& owner) override;
    void update() override;
    void destroy() override;
    void fields(Platform::FieldVisitor& v) override;

    float density() const { return _density; }
    // Acts on a change only: marks this module, lightAmbient, lightDirect, planet, sky and skyColor dirty.
    void setDensity(float value);

    // Refills the override texture for the owner's current theme.
    void updateTheme();

    const Platform::Color& colorMultiDirect() const { return colorMultiDirect_; }
    const Platform::Color& colorMultiAmbient() const { return colorMultiAmbient_; }

    std::vector<Platform::Gradient> gradientsBright;
    std::vector<Platform::Gradient> gradientsDark;
    Platform::AnimationCurve ratioByTime;
    Platform::Gradient colorLightDirect;
    Platform::Gradient colorLightAmbient;
    bool isDarkTheme = false;
    // Built at setup when gradientsBright is not empty; none after destroy.
    std::shared_ptr<Platform::Texture2D> skyTexOverride;

private:
    float _density = 0.0f;
    Platform::Color colorMultiDirect_ = Platform::Color::white;
    Platform::Color colorMultiAmbient_ = Platform::Color::white;
};

}  // namespace Environment
