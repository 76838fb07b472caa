#pragma once
// One light of a car: a material, not a light source. Switching it writes its on or off colour into
// the material property that setup() chose from the material itself. A plain record authored inside
// PresetCarController (or a light extra). Main thread only.

#include <memory>

#include "showroom/controller/CarLightType.h"
#include "platform/core/Color.h"

namespace Platform {
class FieldVisitor;
class Material;
}  // namespace Platform

namespace Controller {

class CarLight {
public:
    void fields(Platform::FieldVisitor& v);

    // First match: a shader whose name contains "Gradient"; the keyword "EMISSION" enabled; a
    // "_BaseColor" property; else the main colour. A light without material stays EmissionColor.
    void setup();
    // Gradient: "_EmissionColor" = (colorOn.rgb, value). Otherwise colorOn when value > 0.5, else
    // colorOff, into the chosen property. A light without material is skipped.
    void setRatio(float value);

    CarLightType lightType() const { return lightType_; }

    std::shared_ptr<Platform::Material> mat;
    Platform::Color colorOff;
    Platform::Color colorOn;

private:
    CarLightType lightType_ = CarLightType::EmissionColor;
};

}  // namespace Controller
