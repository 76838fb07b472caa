/*
 * Turns a density into an emission rate and runs the particle system's life from it. setDensity
 * only marks the work, update passes the values on and starts or stops the countdown, and process,
 * called each frame, ends the system once the countdown has passed.
 */
#include "showroom/environment/APrecipitation.h"

#include <cmath>

#include "platform/render/Shader.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/environment/SkySystem.h"

namespace Environment {

void APrecipitation::setDensity(float value) {
    if (value == _density) return;
    _density = value;
    isDirty = true;
    if (skySystem) skySystem->planet.isDirty = true;
}

void APrecipitation::setup(SkySystem& owner) {
    AModule::setup(owner);
    // A countdown left from an earlier enable must not dispose the new system.
    timerStop_.stop();
}

void APrecipitation::update() {
    const float skyDensity = skySystem->density();
    // nearbyint rounds in the default mode, to nearest with ties to even (2.5 → 2, 3.5 → 4).
    rate_ = static_cast<int>(std::nearbyint(_density * static_cast<float>(dropNum()) * skyDensity));
    Platform::Shader::setGlobalFloat(densityProperty(), _density * skyDensity);
    if (particleSystem) {
        particleSystem->setEmitRate(rate_);
        particleSystem->setVariable("rateNum", static_cast<float>(rate_));
    }
    if (_density == 0.0f) {
        // The play state is left alone here, so drops already in the air keep falling while the
        // rate is 0.
        timerStop_.restart();
        return;
    }
    timerStop_.stop();
    if (particleSystem) particleSystem->setPlaying(skyDensity > 0.0f);
}

bool APrecipitation::process() {
    if (!particleSystem || !particleSystem->isPlaying()) return true;
    if (_density == 0.0f && timerStop_.time() > duration) {
        destroy();
        return false;
    }
    // Falling drops move in every frame: the picture stays live while the system plays.
    CarRP::CarPipeline::startRender(0.1f);
    return true;
}

void APrecipitation::destroy() {
    if (particleSystem) particleSystem->dispose();
}

}  // namespace Environment
