#pragma once
// The module's interim root component (ShowroomModule builds it until the application root lands): takes
// the car and the lighting set from the loader and applies the lighting set to the renderer, its SH
// coefficients through LightSystem and its environment texture as the reflection source of
// ReflectionSystem (filtered with the built-in "ReflectionFilter" shader, and bound for the glass as
// well), whose refresh it then steps once per frame. The full application's root replaces it. Main
// thread only.

#include <filesystem>
#include <memory>

#include "showroom/common/AMain.h"
#include "platform/render/Material.h"

namespace Showroom {

class PreviewMain final : public Common::AMain {
public:
    std::string typeName() const override { return "PreviewMain"; }

    // Where the reflection filter shader is read from (content folder); set before a lighting set arrives.
    void setContentFolder(std::filesystem::path folder) { contentFolder_ = std::move(folder); }

    void setLightingAsset(std::shared_ptr<Controller::LightingAsset> asset) override;
    // One slice of a pending reflection refresh; live frames while it lasts.
    void update() override;

private:
    std::filesystem::path contentFolder_;
    std::shared_ptr<Platform::Material> reflectionFilter_;
};

}  // namespace Showroom
