/*
 * Stores the ambient colour and SH vectors whatever the sky density is, but forwards them to the
 * lighting system only at density 1 or more. update recomputes the colour alone; the SH vectors
 * change only through setSH.
 */
#include "showroom/environment/LightAmbient.h"

#include <algorithm>

#include "showroom/environment/SkySystem.h"
#include "showroom/xrp/LightSystem.h"

namespace Environment {

void LightAmbient::fields(Platform::FieldVisitor& v) { Platform::field(v, "gradient", gradient); }

// Before setup there is no owner, so values are merely stored.
bool LightAmbient::isLightSource() const { return skySystem && skySystem->density() >= 1.0f; }

void LightAmbient::setColor(const Platform::Color& value) {
    _color = value;
    if (isLightSource()) XRP::LightSystem::setColorAmbient(value);
}

void LightAmbient::setSH(std::span<const glm::vec4> values) {
    if (_SH.size() != values.size()) _SH.assign(values.size(), glm::vec4(0.0f));
    std::copy(values.begin(), values.end(), _SH.begin());
    if (isLightSource()) XRP::LightSystem::setSH(_SH);
}

void LightAmbient::update() { setColor(gradient.evaluate(skySystem->time()) * skySystem->yin.colorMultiAmbient()); }

}  // namespace Environment
