/*
 * Keeps one default scene current and, on a switch, gives the new scene what it missed: the
 * lighting set, the Start of the Default page and the time of day. The tween's callback looks up
 * the current scene at each step, so it needs no rebinding.
 */
#include "showroom/controller_app/SceneMgr.h"

#include "platform/core/Settings.h"
#include "showroom/controller_app/EffectMgr.h"
#include "showroom/controller_app/Main.h"

namespace Controller::App {

SceneMgr::SceneMgr(Main* main) : main_(main) {
    animTime_ = std::make_unique<Common::Tools::AnimEx>([this](::Tools::Anim& anim) { updateTime(anim); }, durationTime);
    if (auto* sky = main_->sceneSkySystem.get()) sky->setup(main_);
    if (auto* festival = main_->sceneFestival.get()) festival->setup(main_);
    sceneCur_ = main_->sceneSkySystem;
    const ISkySystemWeather* weather = main_->skySystemWeather();
    // sceneCur_ is already set, so a step triggered here has a scene to reach. 0.5 stands in when
    // there is no sky system.
    animTime_->setProgress(weather ? weather->timeOfDay() : 0.5f, false);
    if (auto* scene = sceneCur()) scene->setVisible(true);
    const int stored = main_->settings() ? main_->settings()->getInt(keyDefaultSceneType, 0) : 0;
    setDefaultSceneType(static_cast<DefaultSceneType>(stored));
}

SceneMgr::~SceneMgr() { animTime_->Dispose(); }

void SceneMgr::setDefaultSceneType(DefaultSceneType value) {
    // A stored sky-system choice returns here during construction, leaving the scene shown there
    // in place.
    if (value == defaultSceneType_) return;
    defaultSceneType_ = value;
    if (auto* settings = main_->settings()) {
        settings->setInt(keyDefaultSceneType, static_cast<int>(value));
        settings->save();
    }
    // The old scene must be hidden before sceneCur_ is reassigned.
    if (auto* scene = sceneCur()) scene->setVisible(false);
    if (value == DefaultSceneType::SpringFestival)
        sceneCur_ = main_->sceneFestival;
    else if (value == DefaultSceneType::SkySystem)
        sceneCur_ = main_->sceneSkySystem;
    auto* scene = sceneCur();
    if (scene) scene->setVisible(true);
    if (scene && lightingAsset_) scene->setLightData(lightingAsset_);
    if (scene && main_->stateMachine && main_->stateMachine->stateCur() == SN::Default)
        scene->onStatuesChange(StateMachine::Statues::Start);
    // Repeats the present progress, now with the new scene as the receiver.
    animTime_->setProgress(animTime_->progress(), false);
    if (main_->effectMgr) main_->effectMgr->update();
}

void SceneMgr::setLightingAsset(std::shared_ptr<LightingAsset> value) {
    if (value == lightingAsset_) return;
    lightingAsset_ = std::move(value);
    if (auto* scene = sceneCur()) scene->setLightData(lightingAsset_);
}

void SceneMgr::updateTime(::Tools::Anim& anim) {
    if (auto* scene = sceneCur()) scene->updateTime(anim);
}

}  // namespace Controller::App
