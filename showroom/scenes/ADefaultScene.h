#pragma once
// Base of the default scenes (sky system, festival): the backdrop of the default page. Exactly one is
// current, chosen by the scene manager; it follows the time of day, the page phases, camera changes and
// the car's lighting set, and is a light source. Main thread only.

#include <memory>

#include "platform/core/Component.h"
#include "showroom/environment/ILightProcessData.h"
#include "showroom/tools/Anim.h"
#include "showroom/tools/Statues.h"

namespace Controller {
class LightingAsset;
}

namespace Controller::App {

class Main;

class ADefaultScene : public Platform::Component {
public:
    std::string typeName() const override { return "ADefaultScene"; }

    // The light source of this scene for the application light manager.
    virtual Environment::ILightProcessData* lightProcessData() = 0;
    // True while the scene shows a continuous effect that needs live frames.
    virtual bool isEffect() const = 0;
    // Stores the root; a derived scene also creates its tweens here.
    virtual void setup(Main* main) { main_ = main; }
    // Every step of the scene manager's time-of-day tween.
    virtual void updateTime(Tools::Anim& anim) = 0;
    // Shows or hides the scene with everything it owns.
    virtual void setVisible(bool visible) = 0;
    // Prepares a light cross-fade towards (true) or away from (false) this scene.
    virtual void onTransition(bool) {}
    // Every step of the light manager's cross-fade.
    virtual void doTransition(Tools::Anim&) {}
    // The default page's phases (Start, Update every frame, Stop, ...).
    virtual void onStatuesChange(StateMachine::Statues statues) = 0;
    // The camera's parameters changed (layout offset, resize).
    virtual void onUpdateCamParam() = 0;
    // Takes the lighting set's reflection texture and ambient coefficients; none clears them.
    virtual void setLightData(const std::shared_ptr<LightingAsset>& lightingAsset) = 0;

    Main* main() const { return main_; }

private:
    Main* main_ = nullptr;
};

// What the command interface drives on the sky-system scene beyond the default-scene operations: rain,
// snow, cloud and overcast tweens and the sun. The sky-system scene implements it.
class ISkySystemWeather {
public:
    virtual ~ISkySystemWeather() = default;
    virtual void setRainy(float value, bool isAnim) = 0;
    virtual void setSnowy(float value, bool isAnim) = 0;
    virtual Tools::Anim& animCloudy() = 0;
    virtual Tools::Anim& animYin() = 0;
    // The sun ratio of the sky system's planet module: 1 shown, 0 hidden.
    virtual void setRatioSun(float ratio) = 0;
    // The sky system's dark colour theme.
    virtual void setDarkTheme(bool dark) = 0;
    // The sky system's authored time of day (0 midnight, 0.5 noon).
    virtual float timeOfDay() const = 0;
};

}  // namespace Controller::App
