#pragma once
// The ground: the floor renderer takes the theme's material, and its radius (where it fades into the
// sky) is the global "skyRadius".

#include <memory>

#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "showroom/environment/AModule.h"

namespace Environment {

class Floor : public AModule {
public:
    void setup(SkySystem& owner) override;
    void update() override;
    void destroy() override {}
    void fields(Platform::FieldVisitor& v) override;

    void updateTheme();
    float radius() const { return _radius; }

    float _radius = 60.0f;
    Platform::Ref<Platform::MeshRenderer> renderFloor;
    std::shared_ptr<Platform::Material> matFloorBright;
    std::shared_ptr<Platform::Material> matFloorDark;
    bool isDarkTheme = false;
};

}  // namespace Environment
