#pragma once
// The default scene of the sky and the weather: folds the host's time of day, rain, snow, cloud,
// overcast and sun into the sky system, turns the directional light and the "pointLight" with the
// camera's yaw, and re-renders the car render of the precipitation after the car changed while it rains
// or snows. The sky system is its light source. Main thread only.

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "showroom/common/AnimEx.h"
#include "showroom/environment/SkySystem.h"
#include "showroom/scenes/ADefaultScene.h"
#include "showroom/scenes/IDataCameraRender.h"
#include "showroom/tools/XTimer.h"
#include "showroom/x_input/CamController.h"

namespace Controller::App {

class SceneSkySystem : public ADefaultScene, public ISkySystemWeather {
public:
    static constexpr float DurationRain = 6.0f;
    static constexpr float DurationSnowy = 10.0f;
    static constexpr float durationWeather = 1.0f;
    // Azimuth of the light ahead of the camera's yaw (36 degrees).
    static constexpr float yawOffset = 0.6283185f;

    // The cloud and overcast tweens exist from construction, so the weather commands always have them.
    SceneSkySystem();
    ~SceneSkySystem() override;
    std::string typeName() const override { return "SceneSkySystem"; }
    void fields(Platform::FieldVisitor& v) override;
    void onDestroy() override;

    Environment::ILightProcessData* lightProcessData() override { return skySystem.get(); }
    // Rain or snow present.
    bool isEffect() const override { return skySystem && skySystem->isFalling(); }
    void setup(Main* main) override;
    void updateTime(Tools::Anim& anim) override;
    void setVisible(bool visible) override;
    void doTransition(Tools::Anim& anim) override;
    void onStatuesChange(StateMachine::Statues statues) override;
    void onUpdateCamParam() override {}
    void setLightData(const std::shared_ptr<LightingAsset>& lightingAsset) override;

    // ISkySystemWeather.
    void setRainy(float value, bool isAnim) override;
    void setSnowy(float value, bool isAnim) override;
    Tools::Anim& animCloudy() override { return *animCloudy_; }
    Tools::Anim& animYin() override { return *animYin_; }
    void setRatioSun(float ratio) override;
    void setDarkTheme(bool dark) override;
    float timeOfDay() const override { return skySystem ? skySystem->time() : 0.5f; }

    // Whether setRainy / setSnowy with these arguments would change anything.
    bool setRainyCheck(float value, bool isAnim) const;
    bool setSnowyCheck(float value, bool isAnim) const;

    // Points the directional light and "pointLight" from the camera's yaw and the time of day; does
    // nothing without a car.
    void updateDirectionalLight();
    // The light direction for a camera yaw in degrees and a weight w (0 noon, 1 midnight or dark theme).
    static glm::vec3 lightDirection(float yawDegrees, float w);

    bool isVisible() const { return visible_; }
    int countRender() const { return countRender_; }

    // Authored.
    Platform::Ref<Environment::SkySystem> skySystem;
    // Provided by the particle subsystem; none: the re-renders only pace the live frames.
    std::shared_ptr<IDataCameraRender> dataCameraRender;

private:
    void subscribe();
    void unsubscribe();

    std::unique_ptr<Common::Tools::AnimEx> animCloudy_;
    std::unique_ptr<Common::Tools::AnimEx> animYin_;
    Tools::XTimer timer_{false};
    int countRender_ = -1;
    bool visible_ = false;
    std::uint64_t camListener_ = 0;
    std::uint64_t driveListener_ = 0;
    std::uint64_t skyListener_ = 0;
    // Weak: the scene may outlive the root and the camera when the scene is torn down.
    Platform::Ref<Main> mainLive_;
    Platform::Ref<XInput::CamController> camSubscribed_;
    Platform::Ref<Environment::SkySystem> skySubscribed_;
};

}  // namespace Controller::App
