/*
 * Drives one material as a car light. setup() looks at the material once and stores which colour
 * property carries the light; setRatio() then writes to that property only, so setup() has to run
 * after the material is assigned and before the first switch.
 */
#include "showroom/controller/CarLight.h"

#include "showroom/controller/Property.h"
#include "platform/core/PropertyId.h"
#include "platform/render/Material.h"
#include "platform/serialize/FieldVisitor.h"

namespace Controller {
namespace {

const int mainColor = Platform::PropertyId::of("_Color");

}  // namespace

void CarLight::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    field(v, "mat", mat);
    field(v, "colorOff", colorOff);
    field(v, "colorOn", colorOn);
}

void CarLight::setup() {
    if (!mat) return;
    const auto& shader = mat->shader();
    // The shader name is tested first, so a gradient light keeps its continuous ratio even when
    // its material also has EMISSION enabled.
    if (shader && shader->name().find("Gradient") != std::string::npos) {
        lightType_ = CarLightType::Gradient;
    } else if (mat->isKeywordEnabled("EMISSION")) {
        lightType_ = CarLightType::EmissionColor;
    } else if (mat->hasProperty(Property::_BaseColor)) {
        lightType_ = CarLightType::BaseColor;
    } else {
        lightType_ = CarLightType::Color;
    }
}

void CarLight::setRatio(float value) {
    if (!mat) return;
    if (lightType_ == CarLightType::Gradient) {
        mat->setColor(Property::_EmissionColor, Platform::Color(colorOn.r, colorOn.g, colorOn.b, value));
        return;
    }
    // A hard switch: 0.5 still gives colorOff, 0.51 gives colorOn.
    const Platform::Color& c = value > 0.5f ? colorOn : colorOff;
    switch (lightType_) {
        case CarLightType::EmissionColor: mat->setColor(Property::_EmissionColor, c); break;
        case CarLightType::BaseColor: mat->setColor(Property::_BaseColor, c); break;
        case CarLightType::Color: mat->setColor(mainColor, c); break;
        case CarLightType::Gradient: break;
    }
}

}  // namespace Controller
