#pragma once
// Chooses the current default scene (sky system or festival), remembers the choice in the persisted
// setting "defaultSceneType", hands the car's lighting set to the current scene and owns the 2 s
// time-of-day tween whose every step goes to the current scene. Main thread only.

#include <memory>

#include "showroom/common/AnimEx.h"
#include "showroom/controller_app/DefaultSceneType.h"
#include "showroom/scenes/ADefaultScene.h"

namespace Controller {
class LightingAsset;
}

namespace Controller::App {

class Main;

class SceneMgr {
public:
    static constexpr float durationTime = 2.0f;
    static constexpr const char* keyDefaultSceneType = "defaultSceneType";

    // Sets up both default scenes, makes the sky-system scene current at its authored time of day, then
    // restores the persisted choice.
    explicit SceneMgr(Main* main);
    SceneMgr(const SceneMgr&) = delete;
    SceneMgr& operator=(const SceneMgr&) = delete;
    ~SceneMgr();

    // None when no default scene is authored.
    ADefaultScene* sceneCur() const { return sceneCur_.get(); }
    DefaultSceneType defaultSceneType() const { return defaultSceneType_; }
    // Switches the scene and persists the choice; the current choice again does nothing.
    void setDefaultSceneType(DefaultSceneType value);
    const std::shared_ptr<LightingAsset>& lightingAsset() const { return lightingAsset_; }
    // A different set (two absent ones are the same) is stored and passed to the current scene.
    void setLightingAsset(std::shared_ptr<LightingAsset> value);
    Common::Tools::AnimEx& animTime() { return *animTime_; }

    // The tween's callback.
    void updateTime(::Tools::Anim& anim);

private:
    Main* main_;
    Platform::Ref<ADefaultScene> sceneCur_;
    DefaultSceneType defaultSceneType_ = DefaultSceneType::SkySystem;
    std::shared_ptr<LightingAsset> lightingAsset_;
    std::unique_ptr<Common::Tools::AnimEx> animTime_;
};

}  // namespace Controller::App
