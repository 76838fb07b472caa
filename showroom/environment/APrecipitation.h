#pragma once
// Base of the rain and snow modules: a density that sets the emission rate of a particle system, plays
// it while there is precipitation, lets the particles in the air finish falling for `duration` seconds
// after the density reached 0, and then disposes the system; the picture stays live while it plays.
// Also publishes the amount to the floor.

#include <memory>

#include "showroom/environment/AModule.h"
#include "showroom/environment/IParticleSystem.h"
#include "showroom/tools/XTimer.h"

namespace Environment {

class APrecipitation : public AModule {
public:
    void setup(SkySystem& owner) override;
    void update() override;
    void destroy() override;

    // Called every frame; false in the frame that disposed the particle system, true otherwise. While
    // the system plays it asks the car pipeline for 0.1 s of live frames.
    bool process();

    float density() const { return _density; }
    // Acts on a change only: marks this module and planet dirty.
    void setDensity(float value);

    // The emission rate the last update gave: density × drop number × sky density, rounded to the
    // nearest integer with ties to even.
    int rate() const { return rate_; }
    const Tools::XTimer& timerStop() const { return timerStop_; }

    // The drops or flakes (provided by the particle subsystem; none: only the values are kept).
    std::shared_ptr<IParticleSystem> particleSystem;
    // Seconds the system keeps running after the density reached 0.
    float duration = 6.0f;

protected:
    explicit APrecipitation(float defaultDuration) : duration(defaultDuration) {}
    // Particles per second at full density.
    virtual int dropNum() const = 0;
    // The global amount written for the floor shader.
    virtual int densityProperty() const = 0;

    float _density = 0.0f;

private:
    Tools::XTimer timerStop_;
    int rate_ = 0;
};

}  // namespace Environment
