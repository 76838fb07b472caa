#pragma once
// An extra that is a light (the roof-rack light): its value is the light's ratio, so it is on above
// 0.5 (or, for a gradient light, carries the value itself).

#include "showroom/common/AConfigExtra.h"
#include "showroom/controller/CarLight.h"

namespace Controller {

class ConfigExtraLight final : public Common::Car::AConfigExtra {
public:
    std::string typeName() const override { return "ConfigExtraLight"; }
    void fields(Platform::FieldVisitor& v) override;

    // Prepares the light.
    void setup() override { carLight.setup(); }
    void set(float v) override { carLight.setRatio(v); }
    void dispose() override {}

    CarLight carLight;
};

}  // namespace Controller
