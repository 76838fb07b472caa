/*
 * Keeps the floor's material in step with the sky system's theme and publishes the radius to the
 * shaders. The theme last applied is remembered, so update swaps the material only when it
 * differs.
 */
#include "showroom/environment/Floor.h"

#include "platform/render/Shader.h"
#include "showroom/environment/Property.h"
#include "showroom/environment/SkySystem.h"

namespace Environment {

void Floor::fields(Platform::FieldVisitor& v) {
    Platform::field(v, "_radius", _radius);
    Platform::field(v, "renderFloor", renderFloor);
    Platform::field(v, "matFloorBright", matFloorBright);
    Platform::field(v, "matFloorDark", matFloorDark);
}

void Floor::setup(SkySystem& owner) {
    // The base call must come first, since updateTheme reads the owner through skySystem.
    AModule::setup(owner);
    updateTheme();
}

void Floor::updateTheme() {
    isDarkTheme = skySystem->isDarkTheme();
    if (auto* renderer = renderFloor.get()) renderer->setSharedMaterial(isDarkTheme ? matFloorDark : matFloorBright);
}

void Floor::update() {
    if (skySystem->isDarkTheme() != isDarkTheme) updateTheme();
    Platform::Shader::setGlobalFloat(Property::skyRadius, _radius);
}

}  // namespace Environment
