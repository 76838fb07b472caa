#pragma once
// The plain backdrop of the car-centre and air-conditioner pages: one colour per theme fading in over
// the default scene, the car's ground shadow fading with it in the bright theme. A light source of fixed
// values. Main thread only.

#include "platform/render/MeshRenderer.h"
#include "showroom/scenes/APageSceneLight.h"

namespace Controller::App {

class SceneBlank : public APageSceneLight {
public:
    std::string typeName() const override { return "SceneBlank"; }
    void fields(Platform::FieldVisitor& v) override;

    void processAnim(Tools::Anim& anim) override;
    void updateTheme() override;

    glm::vec3 dirDirect() const override { return _dirDirect; }
    Platform::Color colorDirect() const override { return _colorDirect; }
    Platform::Color colorAmbient() const override { return _colorAmbient; }

    Platform::Color _colorDirect = Platform::Color::white;
    Platform::Color _colorAmbient = Platform::Color::white;
    glm::vec3 _dirDirect{0.0f, 1.0f, 0.0f};
    Platform::Color colorBright = Platform::Color::white;
    Platform::Color colorDark = Platform::Color::black;
    Platform::Ref<Platform::MeshRenderer> bg;
};

}  // namespace Controller::App
