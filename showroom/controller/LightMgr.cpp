/*
 * Switches the car's lights and runs a timed blink on its flash lights. setLightFlash() registers
 * stepFlash() with the Dispatcher, which then advances the time until endFlash() removes it.
 * stateLight_ remembers the requested light state, so endFlash() can relight the set after a
 * flash.
 */
#include "showroom/controller/LightMgr.h"

#include <algorithm>
#include <cmath>

#include "showroom/car_rp/CarPipeline.h"
#include "platform/core/Time.h"
#include "showroom/tools/Dispatcher.h"

namespace Controller {
namespace {

constexpr float visibleChangeSeconds = 0.1f;

float fractionalPart(float v) { return std::clamp(v - std::floor(v), 0.0f, 1.0f); }

}  // namespace

LightMgr::LightMgr(std::shared_ptr<PresetCarController> presetCarController)
    : presetCarController_(std::move(presetCarController)) {
    if (presetCarController_) presetCarController_->setup();
}

LightMgr::~LightMgr() { ::Tools::Dispatcher::removeUpdateCallback(::Tools::Callback(this, &LightMgr::stepFlash)); }

void LightMgr::setLight(bool v) {
    stateLight_ = v;
    if (presetCarController_)
        for (auto& light : presetCarController_->lights) light.setRatio(v ? 1.0f : 0.0f);
    CarRP::CarPipeline::startRender(visibleChangeSeconds);
}

void LightMgr::setLightFlash(bool value) {
    if (value) {
        if (stateFlash_) {
            // At 3.7 s the time becomes 0.7: same blink phase, 9.3 s left.
            timeFlash_ = fractionalPart(timeFlash_);
            return;
        }
        stateFlash_ = true;
        timeFlash_ = 0.0f;
        // Removing before adding keeps one registration, so time never advances twice in a frame.
        const ::Tools::Callback step(this, &LightMgr::stepFlash);
        ::Tools::Dispatcher::removeUpdateCallback(step);
        ::Tools::Dispatcher::addUpdateCallback(step);
        return;
    }
    if (!stateFlash_) return;
    stateFlash_ = false;
    if (presetCarController_)
        for (auto& light : presetCarController_->lightFlashes) light.setRatio(0.0f);
    endFlash();
}

void LightMgr::stepFlash() {
    // A flash stopped earlier in this frame may still be in the list the Dispatcher is running.
    if (!stateFlash_) return;
    timeFlash_ += Platform::Time::deltaTime();
    // The quarter offset starts each second dark: switched lights are on from just after 0.25 to
    // 0.75. At 10 s the phase is 0.25, so they finish dark.
    const float phase = fractionalPart(timeFlash_ + 0.25f);
    if (presetCarController_)
        for (auto& light : presetCarController_->lightFlashes) light.setRatio(phase);
    // Runs after the flash lights are written, so a material in both sets ends lit.
    if (timeFlash_ >= DurationFlash) endFlash();
    CarRP::CarPipeline::startRender(visibleChangeSeconds);
}

void LightMgr::endFlash() {
    stateFlash_ = false;
    if (stateLight_ && presetCarController_)
        for (auto& light : presetCarController_->lights) light.setRatio(1.0f);
    ::Tools::Dispatcher::removeUpdateCallback(::Tools::Callback(this, &LightMgr::stepFlash));
    CarRP::CarPipeline::startRender(visibleChangeSeconds);
}

}  // namespace Controller
