#pragma once
// The two-colour backdrop of the energy-centre and sentry pages, fading in over the default scene. A
// light source whose ambient colour follows the theme. Main thread only.

#include "platform/render/MeshRenderer.h"
#include "showroom/scenes/APageSceneLight.h"

namespace Controller::App {

class SceneEnergyCenter : public APageSceneLight {
public:
    std::string typeName() const override { return "SceneEnergyCenter"; }
    void fields(Platform::FieldVisitor& v) override;

    void processAnim(Tools::Anim& anim) override;
    void updateTheme() override;

    glm::vec3 dirDirect() const override { return _dirDirect; }
    Platform::Color colorDirect() const override { return _colorDirect; }
    Platform::Color colorAmbient() const override;

    Platform::Color _colorDirect = Platform::Color::white;
    Platform::Color colorAmbientBright = Platform::Color::white;
    Platform::Color colorAmbientDark = Platform::Color::white;
    glm::vec3 _dirDirect{0.0f, 1.0f, 0.0f};
    Platform::Color colorBright0 = Platform::Color::white;
    Platform::Color colorBright1 = Platform::Color::white;
    Platform::Color colorDark0 = Platform::Color::black;
    Platform::Color colorDark1 = Platform::Color::black;
    Platform::Ref<Platform::MeshRenderer> bg;
};

}  // namespace Controller::App
