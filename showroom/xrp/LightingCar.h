#pragma once
// The car's light setup: everything Lighting pushes, plus the reflection map car glass samples
// ("_ReflMapGlass"; none when `texReflectGlass` is empty). Main thread only.

#include "showroom/xrp/XLighting.h"

namespace XRP {

class LightingCar : public Lighting {
public:
    std::string typeName() const override { return "LightingCar"; }
    void fields(Platform::FieldVisitor& v) override;

    void setParameters() override;

    std::shared_ptr<Platform::Texture> texReflectGlass;
};

}  // namespace XRP
