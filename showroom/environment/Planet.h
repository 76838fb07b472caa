#pragma once
// Sun, moon, stars and shooting stars: faded by the time of day and a clear sky. Stars, shooting stars
// and moon show only under a fully clear sky at full light-source density; the sun fades with clouds.
// While the shooting stars play, one shoots every 4 to 6 s (the first 2 s after they start), in flight
// for 4/3 s, 1 to 3 at a time at angles relative to the main camera's yaw.

#include <array>
#include <memory>
#include <random>

#include "platform/core/Object.h"
#include "platform/render/AnimationCurve.h"
#include "platform/render/MeshRenderer.h"
#include "showroom/environment/AModule.h"
#include "showroom/environment/IParticleSystem.h"

namespace Environment {

class Planet : public AModule {
public:
    void update() override;
    void destroy() override;
    void fields(Platform::FieldVisitor& v) override;

    // Called every frame: advances the shooting-star schedule; true while a shooting star is in flight.
    bool process();

    float ratioSun() const { return _ratioSun; }
    // Stores the factor and marks this module dirty (the host switches the sun on and off).
    void setRatioSun(float value);

    // The last update's fade values.
    float ratioSunApplied() const { return sunRatio_; }
    float night() const { return night_; }

    // Seeds the schedule's random numbers (tests).
    void seed(std::uint32_t value) { random_.seed(value); }

    Platform::AnimationCurve curveNight;
    Platform::AnimationCurve curveDay;
    // Provided by the particle subsystem; none: their part is skipped.
    std::shared_ptr<IParticleSystem> star;
    std::shared_ptr<IParticleSystem> shootingStar;
    // Optional.
    Platform::Ref<Platform::MeshRenderer> sun;
    Platform::Ref<Platform::MeshRenderer> moon;

    float timerShootingStar = 0.0f;
    float timeSpanShootingStar = 2.0f;
    std::array<float, 3> angleShootingStars{};
    // How many shooting stars the next flight shows (the renderer's instance count).
    int countShootingStars = 1;

private:
    int randomRange(int from, int to);

    float _ratioSun = 1.0f;
    float sunRatio_ = 0.0f;
    float night_ = 0.0f;
    std::mt19937 random_{0x5eed};
};

}  // namespace Environment
