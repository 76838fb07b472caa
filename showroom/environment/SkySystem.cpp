/*
 * Holds the time, theme and density of the sky and keeps its modules in step with them. The
 * setters only store values, publish globals and mark modules dirty; the work is done in update(),
 * which runs the dirty modules in a fixed order and then the per-frame processes. Enabling sets
 * the modules up and marks them all dirty, so the first update() after it refreshes everything.
 */
#include "showroom/environment/SkySystem.h"

#include "platform/render/Shader.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/environment/Property.h"

namespace Environment {

// Shared by all instances: the last setTime() call on any of them decides the value.
float SkySystem::timeGlobal = 0.0f;

void SkySystem::fields(Platform::FieldVisitor& v) {
    Platform::field(v, "_time", _time);
    Platform::field(v, "_isDarkTheme", _isDarkTheme);
    Platform::field(v, "lightAmbient", lightAmbient);
    Platform::field(v, "lightDirect", lightDirect);
    Platform::field(v, "reflection", reflection);
    Platform::field(v, "sky", sky);
    Platform::field(v, "skyColor", skyColor);
    Platform::field(v, "yin", yin);
    Platform::field(v, "cloud", cloud);
    Platform::field(v, "rain", rain);
    Platform::field(v, "snow", snow);
    Platform::field(v, "floor", floor);
    Platform::field(v, "planet", planet);
}

const std::array<AModule*, SkySystem::moduleCount>& SkySystem::modules() {
    if (!modulesBuilt_) {
        // The order matters: yin comes before the modules that read its density and overcast
        // texture, sky before skyColor, which samples its gradient, and reflection after these so
        // that it draws the refreshed sky.
        _modules = {&yin, &lightAmbient, &lightDirect, &sky, &skyColor, &reflection, &cloud, &planet, &rain, &snow, &floor};
        modulesBuilt_ = true;
    }
    return _modules;
}

void SkySystem::setTime(float value) {
    // A big step back counts as midnight: from 0.95 to 0.05 starts a new day, while from 0.9 to
    // 0.3 is taken as going back within the same day.
    if (value < _time - 0.8f) day += 1.0f;
    _time = value;
    timeGlobal = day + value;
    Platform::Shader::setGlobalFloat(Property::_GlobalTime, timeGlobal);
    Platform::Shader::setGlobalFloat(Property::skyTime, _time);
    for (auto* module : modules()) module->isDirty = true;
}

void SkySystem::setIsDarkTheme(bool value) {
    _isDarkTheme = value;
    Platform::Shader::setGlobalFloat(Property::isDarkTheme, value ? 1.0f : 0.0f);
    for (AModule* module : {static_cast<AModule*>(&sky), static_cast<AModule*>(&skyColor), static_cast<AModule*>(&yin),
                            static_cast<AModule*>(&reflection), static_cast<AModule*>(&floor)})
        module->isDirty = true;
}

void SkySystem::setDensity(float value) {
    // An unchanged density marks nothing, so setting it every frame costs no module updates.
    if (value == _density) return;
    _density = value;
    for (AModule* module : {static_cast<AModule*>(&skyColor), static_cast<AModule*>(&rain), static_cast<AModule*>(&snow),
                            static_cast<AModule*>(&planet), static_cast<AModule*>(&reflection), static_cast<AModule*>(&cloud)})
        module->isDirty = true;
}

void SkySystem::onEnable() {
    for (auto* module : modules()) module->setup(*this);
    // After the setups, because the modules reach this object through them. Setting the stored
    // time again adds no day but publishes the globals and marks every module.
    setTime(_time);
    setIsDarkTheme(_isDarkTheme);
}

void SkySystem::onDisable() {
    for (auto* module : modules()) module->destroy();
}

void SkySystem::update() {
    bool updated = false;
    for (auto* module : modules()) {
        if (!module->isDirty) continue;
        module->update();
        // Cleared after the call, so a mark a module sets on itself while updating, as
        // Reflection::use() does, causes no second run.
        module->isDirty = false;
        updated = true;
    }
    if (updated) {
        CarRP::CarPipeline::startRender(0.1f);
        onChange_.raise();
    }
    // All four run every frame, whatever the earlier ones returned.
    const bool rainActive = rain.process();
    const bool snowActive = snow.process();
    const bool reflectionActive = reflection.process();
    const bool planetActive = planet.process();
    // Raised for running processes too, so listeners hear of frames in which no module was dirty.
    if (updated || rainActive || snowActive || reflectionActive || planetActive) onProcess_.raise();
}

}  // namespace Environment
