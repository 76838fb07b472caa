/*
 * Turns the hour and the weather into fade values for sun, moon and stars, and times the shooting
 * stars. The fades are worked out in update(), which reads skySystem and so needs setup first; it
 * writes them to the materials and starts or stops the particle systems. The flight timers belong
 * to process(), which moves them only while update() has left the shooting stars playing.
 */
#include "showroom/environment/Planet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/environment/Property.h"
#include "showroom/environment/SkySystem.h"

namespace Environment {

void Planet::fields(Platform::FieldVisitor& v) {
    Platform::field(v, "curveNight", curveNight);
    Platform::field(v, "curveDay", curveDay);
    Platform::field(v, "sun", sun);
    Platform::field(v, "moon", moon);
    Platform::field(v, "_ratioSun", _ratioSun);
    Platform::field(v, "timeSpanShootingStar", timeSpanShootingStar);
}

void Planet::setRatioSun(float value) {
    _ratioSun = value;
    isDirty = true;
}

// Both ends are included: randomRange(4, 6) gives 4, 5 or 6.
int Planet::randomRange(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }

void Planet::update() {
    const float time = skySystem->time();
    const float open = skySystem->density() * (1.0f - skySystem->yin.density()) * (1.0f - skySystem->rain.density()) *
                       (1.0f - skySystem->snow.density());
    // The fourth power makes the sun drop quickly as the sky closes: an open value of 0.9 leaves
    // about 0.656.
    const float clear = open * open * open * open;
    const float day = curveDay.evaluate(time);
    // There is no partial fade by weather here: a rain density of 0.1 brings clear below 1 and
    // puts out moon and stars at once.
    night_ = clear >= 1.0f ? curveNight.evaluate(time) : 0.0f;
    for (auto* system : {star.get(), shootingStar.get()}) {
        if (!system) continue;
        system->setPlaying(night_ > 0.0f);
        if (auto material = system->rendererMaterial()) material->setFloat(Property::ratio, night_);
    }
    sunRatio_ = _ratioSun * clear * day * (1.0f - skySystem->cloud.density());
    if (auto* renderer = sun.get()) {
        renderer->setEnabled(sunRatio_ > 0.0f);
        if (auto material = renderer->material()) material->setFloat(Property::ratio, sunRatio_);
    }
    if (auto* renderer = moon.get()) {
        renderer->setEnabled(night_ > 0.0f);
        if (auto material = renderer->material()) material->setFloat(Property::ratio, night_);
    }
}

bool Planet::process() {
    // While the system is stopped both timers stand still, so an interrupted pause or flight goes
    // on from where it was.
    if (!shootingStar || !shootingStar->isPlaying()) return false;
    const float dt = Platform::Time::deltaTime();
    if (timeSpanShootingStar > 0.0f) {
        timeSpanShootingStar -= dt;
        return false;
    }
    timerShootingStar = std::min(timerShootingStar + 0.75f * dt, 1.0f);
    auto material = shootingStar->rendererMaterial();
    if (timerShootingStar < 1.0f) {
        if (material) material->setFloat(Property::timeShootingStar, timerShootingStar);
        CarRP::CarPipeline::startRender(0.1f);
        return true;
    }
    // The flight has ended: pause, angles and count of the next one are drawn now, before it
    // becomes visible.
    timeSpanShootingStar = static_cast<float>(randomRange(4, 6));
    timerShootingStar = 0.0f;
    float yaw = 0.0f;
    if (auto* camera = Platform::Camera::main())
        if (auto* t = camera->transform()) yaw = t->eulerAngles().y;
    // Degrees relative to the camera, then radians: a draw of 45 with a yaw of 30 gives 15
    // degrees, about 0.262. All three angles are drawn even if fewer stars will show.
    for (auto& angle : angleShootingStars)
        angle = (static_cast<float>(randomRange(20, 69)) - yaw) * std::numbers::pi_v<float> / 180.0f;
    if (material) material->setFloatArray(Property::angleShootingStars, {angleShootingStars.begin(), angleShootingStars.end()});
    countShootingStars = randomRange(1, 3);
    shootingStar->setInstanceRange(0, countShootingStars);
    return false;
}

void Planet::destroy() {
    if (star) star->dispose();
    if (shootingStar) shootingStar->dispose();
}

}  // namespace Environment
