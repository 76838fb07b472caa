/*
 * Holds the directional light's direction and colour, and forwards each to the lighting system
 * when it is set at sky density 1 or more.
 */
#include "showroom/environment/LightDirect.h"

#include "showroom/environment/SkySystem.h"
#include "showroom/xrp/LightSystem.h"

namespace Environment {

void LightDirect::fields(Platform::FieldVisitor& v) {
    Platform::field(v, "_dir", _dir);
    Platform::field(v, "gradient", gradient);
}

bool LightDirect::isLightSource() const { return skySystem && skySystem->density() >= 1.0f; }

void LightDirect::setDir(const glm::vec3& value) {
    _dir = value;
    if (isLightSource()) XRP::LightSystem::setDirDirect(value);
}

void LightDirect::setColor(const Platform::Color& value) {
    _color = value;
    if (isLightSource()) XRP::LightSystem::setColorDirect(value);
}

void LightDirect::setup(SkySystem& owner) {
    AModule::setup(owner);
    // Setting the direction to itself sends it out once the owner is known; update sends only the
    // colour.
    setDir(_dir);
}

void LightDirect::update() { setColor(gradient.evaluate(skySystem->time()) * skySystem->yin.colorMultiDirect()); }

}  // namespace Environment
