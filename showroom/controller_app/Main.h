#pragma once
// The module's root component in the start-up scene. Its start builds the application's managers in a
// fixed order, hooks itself into the input manager, the pipeline's resize notification and the log,
// restores the persisted theme, brings the car-related state to neutral (the page machine's first step)
// and creates the command interface last, which registers the listener and sends "onGameReady". Its
// page machine's callback processState is the application's per-frame step.
//
// Main thread only, except: the log listener (runs on the thread that logged) and hostView() (any
// thread). An authored object that is absent is reported by one warning at start; every call on it is
// then skipped.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "showroom/common/AMain.h"
#include "showroom/controller_app/SN.h"
#include "showroom/controller_app/ViewType.h"
#include "showroom/scenes/ADefaultScene.h"
#include "showroom/scenes/AScene.h"
#include "showroom/tools/StateMachine.h"
#include "showroom/tools/XTimer.h"
#include "showroom/x_input/ATrigger.h"
#include "showroom/x_input/CamPreset.h"

namespace Platform {
class Settings;
}
namespace XRP {
class MeshRenderDrawer;
class RenderProxy;
}

namespace Controller {
class CarController;
}

namespace ParticleGPU {
class AParticle;
}

namespace Controller::App {

class API;
class DriveMgr;
class EffectMgr;
class ExtraMgr;
class HighlightMgr;
class LicenseMgr;
class LightMgr;
class LoaderOuterController;
class SceneMgr;
class ViewMgr;

class Main : public Common::AMain {
public:
    static constexpr const char* keyIsDarkTheme = "isDarkTheme";

    Main();
    ~Main() override;
    std::string typeName() const override { return "Main"; }
    void fields(Platform::FieldVisitor& v) override;

    void start() override;
    void onDestroy() override;

    void setCar(Common::Car::ACarBase* car) override;
    void setLightingAsset(std::shared_ptr<Controller::LightingAsset> asset) override;

    bool isDarkTheme() const { return isDarkTheme_; }
    // Stores, persists "isDarkTheme" as 1 or 0 and sets the sky system's theme; applied even when unchanged.
    void setIsDarkTheme(bool value);

    // viewMgr->set, then asks the page machine for Default.
    void setView(ViewType viewType, bool isAnim);
    // The field of view of the camera presets of page `state` (11 to 14 for the four pages, all others
    // for Default, Charge and any other number).
    void setFov(std::int32_t state, float v);
    // Activates an inactive car, shows its plate and starts the drive-in; a shown car is left alone.
    void showCar();
    // Chargers off, OTA and sentry mode off, driving reset, plate cleared, default view without animation.
    void reset();
    // The page machine's callback.
    void processState();
    void onResize(Platform::Camera* cam);
    void onClickCar();
    void onLog(const std::string& condition, const std::string& stackTrace, Platform::LogType type);

    // fovRange of views[0] as a CamControllerPreset; (0, 0) when it is none.
    glm::vec2 getDefaultFovRange() const;
    // The car as a CarController, or none.
    CarController* carController() const;
    // The sky-system scene's weather, theme and sun; none while that scene is absent.
    ISkySystemWeather* skySystemWeather() const;
    // The charging scene's ports; none while that scene is absent.
    ISceneCharger* sceneChargerPorts() const;
    // Starts (true) or disposes (false) the OTA particles; skipped while they are absent.
    void playParticleOTA(bool play);

    // The persisted settings; set before start by whoever starts the module (none: nothing persists).
    Platform::Settings* settings() const { return settings_.get(); }
    void setSettings(std::shared_ptr<Platform::Settings> settings) { settings_ = std::move(settings); }

    // Authored.
    Platform::Ref<XInput::ATrigger> triggerCar;
    Platform::Ref<LoaderOuterController> loaderOuter;
    std::shared_ptr<Platform::Material> matHighlight;
    Platform::Ref<XRP::MeshRenderDrawer> meshRenderDrawer;
    std::vector<glm::vec3> dirLights;
    std::vector<std::shared_ptr<XInput::CamPreset>> views;
    Platform::Ref<Platform::Transform> road;
    std::shared_ptr<Platform::Material> matRoad;
    // The software-update presentation's particle system (a data asset the root owns).
    std::shared_ptr<ParticleGPU::AParticle> particleOTA;
    Platform::Ref<Platform::Transform> sentryMode;
    Platform::Ref<XRP::RenderProxy> renderProxySentryMode;
    Platform::Ref<ADefaultScene> sceneSkySystem;
    Platform::Ref<ADefaultScene> sceneFestival;
    Platform::Ref<AScene> sceneCharger;
    Platform::Ref<AScene> sceneBlank;
    Platform::Ref<AScene> sceneEnergyCenter;

    // Start-up.
    std::unique_ptr<SceneMgr> sceneMgr;
    std::unique_ptr<DriveMgr> driveMgr;
    std::unique_ptr<LicenseMgr> licenseMgr;
    std::unique_ptr<EffectMgr> effectMgr;
    std::unique_ptr<HighlightMgr> highlightMgr;
    std::unique_ptr<LightMgr> lightMgr;
    std::unique_ptr<ViewMgr> viewMgr;
    std::unique_ptr<ExtraMgr> extraMgr;
    std::unique_ptr<StateMachine::StateMachine<SN>> stateMachine;
    Tools::XTimer timer{false};
    std::unique_ptr<API> api;

private:
    void warnAbsentAuthored();
    // Reactions of the pages other than Default, which setView never requests.
    void processOtherPage(SN page, StateMachine::Statues statues);
    void publish();

    bool isDarkTheme_ = false;
    std::shared_ptr<Platform::Settings> settings_;
    std::uint64_t logListener_ = 0;
    std::uint64_t resizeHandler_ = 0;
    std::uint64_t pauseListener_ = 0;
};

}  // namespace Controller::App
