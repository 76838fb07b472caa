#pragma once
// The festival default scene: a full-screen backdrop picture (day or night by the hour) and a GPU
// particle effect projected with the camera's perspective and lens shift that plays 15 s and rests
// 120 s, over and over while the scene is shown. Its own light source with fixed values; it hands the
// lighting set straight to the pipeline and switches the render proxies off on the default page. Main
// thread only.

#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "showroom/environment/ILightProcessData.h"
#include "showroom/environment/IParticleSystem.h"
#include "showroom/scenes/ADefaultScene.h"
#include "showroom/tools/XTimer.h"

namespace Controller::App {

class SceneFestival : public ADefaultScene, public Environment::ILightProcessData {
public:
    static constexpr float durationOn = 15.0f;
    static constexpr float durationOff = 120.0f;

    std::string typeName() const override { return "SceneFestival"; }
    void fields(Platform::FieldVisitor& v) override;
    void update() override;
    void onDestroy() override;

    Environment::ILightProcessData* lightProcessData() override { return this; }
    // The effect always runs.
    bool isEffect() const override { return true; }
    void setup(Main* main) override;
    void updateTime(Tools::Anim& anim) override;
    void setVisible(bool visible) override;
    void onTransition(bool value) override;
    void doTransition(Tools::Anim& anim) override;
    void onStatuesChange(StateMachine::Statues statues) override;
    void onUpdateCamParam() override;
    void setLightData(const std::shared_ptr<LightingAsset>& lightingAsset) override;

    // The backdrop's day picture for 0.25 < time < 0.75, else the night one.
    void setTime(float time);

    float density() const override { return density_; }
    void setDensity(float value) override { density_ = value; }
    glm::vec3 dirDirect() const override { return _dirDirect; }
    Platform::Color colorDirect() const override { return _colorDirect; }
    Platform::Color colorAmbient() const override { return _colorAmbient; }

    // A perspective projection whose centre is moved by lensShift (in half-screens); gpuCorrect converts
    // it to the device's convention for rendering into a texture.
    static glm::mat4 BuildPerspectiveWithLensShift(float fovY, float aspect, float near, float far,
                                                   const glm::vec2& lensShift, bool gpuCorrect);

    // The effect's variables as last written: "ratio" (fade) and "enable" (1 on, 0 off).
    float ratio() const { return ratio_; }
    float enable() const { return enable_; }
    const glm::mat4& mtxMV() const { return mtxMV_; }
    const glm::mat4& mtxP() const { return mtxP_; }
    const Tools::XTimer& timer() const { return timer_; }

    Platform::Color _colorDirect = Platform::Color::white;
    Platform::Color _colorAmbient = Platform::Color::white;
    glm::vec3 _dirDirect{0.0f, 1.0f, 0.0f};
    // Provided by the particle subsystem; none: the cycle runs on the values alone.
    std::shared_ptr<Environment::IParticleSystem> particle;
    std::shared_ptr<Platform::Mesh> mesh;
    std::shared_ptr<Platform::Material> matBG;
    // The floor under the car, which shows the backdrop picture where it lies on the screen: it gets the
    // same picture and crop values as matBG. None: no floor.
    std::shared_ptr<Platform::Material> matFloor;
    std::shared_ptr<Platform::Texture> texDay;
    std::shared_ptr<Platform::Texture> texNight;
    float aspectBG = 1.0f;

private:
    void setRatio(float value);
    void setEnable(float value);
    void play();
    void dispose();

    float ratio_ = 0.0f;
    float enable_ = 0.0f;
    float ratioStart_ = 0.0f;
    float ratioEnd_ = 0.0f;
    float density_ = 0.0f;
    glm::mat4 mtxMV_{1.0f};
    glm::mat4 mtxP_{1.0f};
    Tools::XTimer timer_{false};
};

}  // namespace Controller::App
