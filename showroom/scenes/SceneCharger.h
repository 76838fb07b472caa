#pragma once
// The charging backdrop: a glow that pulses on a 5 s curve while the scene is a light source, and a
// charging-cable line at each charger port of the car, placed from the car preset's port position. A
// light source whose direction faces the viewed side. Main thread only.

#include "platform/render/AnimationCurve.h"
#include "platform/render/MeshRenderer.h"
#include "showroom/scenes/APageSceneLight.h"
#include "showroom/tools/XTimer.h"

namespace Controller::App {

class SceneCharger : public APageSceneLight, public ISceneCharger {
public:
    static constexpr float cycle = 5.0f;
    // Height of the cable's rest point that "lineOffset" is measured from.
    static constexpr float lineBase = 0.978f;

    std::string typeName() const override { return "SceneCharger"; }
    void fields(Platform::FieldVisitor& v) override;
    void update() override;

    void processAnim(Tools::Anim& anim) override;
    void updateTheme() override;
    void setCharger(Common::Car::Side side, std::int32_t state) override;

    glm::vec3 dirDirect() const override;
    Platform::Color colorDirect() const override;
    Platform::Color colorAmbient() const override;

    // The glow intensity 0.2…1 at t seconds into the cycle.
    float glowAt(float seconds) const;
    float intensity() const { return intensity_; }
    const Tools::XTimer& timer() const { return timer_; }

    Platform::Color colorDirectBright = Platform::Color::white;
    Platform::Color colorAmbientBright = Platform::Color::white;
    Platform::Color colorDirectDark = Platform::Color::white;
    Platform::Color colorAmbientDark = Platform::Color::white;
    glm::vec3 _dirDirect{0.0f, 1.0f, 0.0f};
    std::shared_ptr<Platform::Material> matChargerLine;
    Platform::Ref<Platform::MeshRenderer> chargerLineL;
    Platform::Ref<Platform::MeshRenderer> chargerLineR;
    Platform::Ref<Platform::MeshRenderer> bg;
    std::shared_ptr<Platform::Material> bgMatBright;
    std::shared_ptr<Platform::Material> bgMatDark;
    Platform::AnimationCurve curve;

private:
    bool isDark() const;
    float curveAt(float t) const;

    Tools::XTimer timer_{false};
    float intensity_ = 0.2f;
};

}  // namespace Controller::App
