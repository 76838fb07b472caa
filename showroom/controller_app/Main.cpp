/*
 * Builds the application's managers and passes on to them what the page machine, the car, the
 * camera and the log report. start() creates everything in dependency order. After that
 * processState() is the hub: it reads the current page and its phase (Start, Update or Stop) and
 * drives the car, scenes, camera lock and managers accordingly. The setters for car, lighting,
 * theme and view test the managers they use and so tolerate being called before start(), while
 * reset() and showCar() dereference them and need start() to have run. publish() hands the current
 * page and the default field-of-view range to the host view.
 */
#include "showroom/controller_app/Main.h"

#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/serialize/FieldVisitor.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/controller/ACController.h"
#include "showroom/controller/CarController.h"
#include "showroom/controller/LightingAsset.h"
#include "showroom/controller_app/API.h"
#include "showroom/controller_app/API_Bridge.h"
#include "showroom/controller_app/DriveMgr.h"
#include "showroom/controller_app/EffectMgr.h"
#include "showroom/controller_app/ExtraMgr.h"
#include "showroom/controller_app/HighlightMgr.h"
#include "showroom/controller_app/LicenseMgr.h"
#include "showroom/controller_app/LightMgr.h"
#include "showroom/controller_app/LoaderOuterController.h"
#include "showroom/controller_app/SceneMgr.h"
#include "showroom/controller_app/ViewMgr.h"
#include "showroom/particle_gpu/AParticle.h"
#include "showroom/x_input/CamControllerPreset.h"
#include "showroom/xrp/MeshRenderDrawer.h"
#include "showroom/xrp/RenderProxy.h"

namespace Controller::App {

using StateMachine::Statues;

// Constructor and destructor are defined here, not in the header, because the unique_ptr members
// point to types the header only forward-declares, and destroying them needs the complete types.
Main::Main() = default;

Main::~Main() = default;

// The base class hands over its fields first. Only authored members are listed; the managers made
// in start() and the settings object are not, so a new authored member has to be added here too.
void Main::fields(Platform::FieldVisitor& v) {
    AMain::fields(v);
    using Platform::field;
    field(v, "triggerCar", triggerCar);
    field(v, "loaderOuter", loaderOuter);
    field(v, "matHighlight", matHighlight);
    field(v, "meshRenderDrawer", meshRenderDrawer);
    field(v, "dirLights", dirLights);
    field(v, "views", views);
    field(v, "road", road);
    field(v, "matRoad", matRoad);
    field(v, "particleOTA", particleOTA);
    field(v, "sentryMode", sentryMode);
    field(v, "renderProxySentryMode", renderProxySentryMode);
    field(v, "sceneSkySystem", sceneSkySystem);
    field(v, "sceneFestival", sceneFestival);
    field(v, "sceneCharger", sceneCharger);
    field(v, "sceneBlank", sceneBlank);
    field(v, "sceneEnergyCenter", sceneEnergyCenter);
}

void Main::warnAbsentAuthored() {
    std::string absent;
    const auto check = [&absent](bool present, const char* name) {
        // The first name goes in bare and later ones get a leading comma: with only road and
        // matRoad absent the text becomes "road, matRoad".
        if (!present) absent += absent.empty() ? name : std::string(", ") + name;
    };
    check(camController.get(), "camController");
    check(carPipelineAsset != nullptr, "carPipelineAsset");
    check(fxDefault != nullptr, "fxDefault");
    check(fxSimple != nullptr, "fxSimple");
    check(triggerCar.get(), "triggerCar");
    check(loaderOuter.get(), "loaderOuter");
    check(matHighlight != nullptr, "matHighlight");
    check(meshRenderDrawer.get(), "meshRenderDrawer");
    // The count must match exactly, so a list that is too long is reported as well. Null entries
    // inside the list are not looked at here; setFov() skips them.
    check(views.size() == static_cast<std::size_t>(ViewType::MaxValue), "views (15 presets)");
    check(road.get(), "road");
    check(matRoad != nullptr, "matRoad");
    check(particleOTA != nullptr, "particleOTA");
    check(sentryMode.get(), "sentryMode");
    check(renderProxySentryMode.get(), "renderProxySentryMode");
    check(sceneSkySystem.get(), "sceneSkySystem");
    check(sceneFestival.get(), "sceneFestival");
    check(sceneCharger.get(), "sceneCharger");
    check(sceneBlank.get(), "sceneBlank");
    check(sceneEnergyCenter.get(), "sceneEnergyCenter");
    if (!absent.empty()) Platform::Log::warning("Main: not authored, skipped: " + absent);
}

void Main::start() {
    warnAbsentAuthored();
    // 1. the input manager, the resize and camera-change hooks.
    AMain::start();
    // 2.
    logListener_ = Platform::Log::addListener(
        [this](const std::string& condition, const std::string& stackTrace, Platform::LogType type) { onLog(condition, stackTrace, type); });
    // 3. to 6.
    lightMgr = std::make_unique<LightMgr>(this);
    // Only stored for now: the first page start() asks for comes from reset() below, when the
    // managers processState() uses exist.
    stateMachine = std::make_unique<StateMachine::StateMachine<SN>>([this] { processState(); });
    // The page scenes are set up here; the two default scenes get their setup in SceneMgr's
    // constructor.
    for (AScene* scene : {sceneBlank.get(), sceneCharger.get(), sceneEnergyCenter.get()})
        if (scene) scene->setup(this);
    viewMgr = std::make_unique<ViewMgr>(this);
    licenseMgr = std::make_unique<LicenseMgr>(this);
    driveMgr = std::make_unique<DriveMgr>(this);
    effectMgr = std::make_unique<EffectMgr>(this);
    extraMgr = std::make_unique<ExtraMgr>(this);
    highlightMgr = std::make_unique<HighlightMgr>(this);
    // Built after stateMachine and effectMgr because its constructor may switch to the stored
    // scene, which reads the current page and updates the effects. The sceneMgr member itself is
    // still null while that constructor runs.
    sceneMgr = std::make_unique<SceneMgr>(this);
    // lightMgr was created before any default scene had been chosen, so its current data can only
    // be filled in now.
    if (ADefaultScene* scene = sceneMgr->sceneCur()) lightMgr->cur = scene->lightProcessData();
    // 7. after AMain's handler, so it runs second.
    resizeHandler_ = XRP::XPipeline::onResize.add([this](Platform::Camera* cam) { onResize(cam); });
    // The flag is ignored, so rendering is requested on pausing as well as on resuming.
    pauseListener_ = Platform::Application::addPauseListener([](bool) { CarRP::CarPipeline::startRender(0.1f); });
    // 8. to 11.
    if (auto* trigger = triggerCar.get()) trigger->onTrigger = [this] { onClickCar(); };
    // Without settings, or with nothing stored, the theme is not dark. The setter also writes the
    // value back and passes it to the sky system.
    setIsDarkTheme(settings_ && settings_->getInt(keyIsDarkTheme, 0) > 0);
    reset();
    publish();
    api = std::make_unique<API>(this);
}

// An id of 0 means not registered, so this also works when start() never ran, and clearing the ids
// keeps a listener from being removed twice. The log and resize callbacks capture this object and
// must be gone before it is.
void Main::onDestroy() {
    if (logListener_) Platform::Log::removeListener(logListener_);
    if (resizeHandler_) XRP::XPipeline::onResize.remove(resizeHandler_);
    if (pauseListener_) Platform::Application::removePauseListener(pauseListener_);
    logListener_ = resizeHandler_ = pauseListener_ = 0;
    if (stateMachine) stateMachine->Dispose();
    AMain::onDestroy();
}

// dynamic_cast turns a null pointer into null, so in this and the next two accessors an absent
// object and one of another type look the same to the caller.
CarController* Main::carController() const { return dynamic_cast<CarController*>(car()); }

ISkySystemWeather* Main::skySystemWeather() const { return dynamic_cast<ISkySystemWeather*>(sceneSkySystem.get()); }

ISceneCharger* Main::sceneChargerPorts() const { return dynamic_cast<ISceneCharger*>(sceneCharger.get()); }

// Stopping disposes the particle system, so init() precedes every start.
void Main::playParticleOTA(bool play) {
    if (!particleOTA) return;
    if (play) {
        particleOTA->init(nullptr);
        particleOTA->setPlaying(true);
    } else {
        particleOTA->dispose();
    }
}

glm::vec2 Main::getDefaultFovRange() const {
    const auto* preset = views.empty() ? nullptr : dynamic_cast<const XInput::CamControllerPreset*>(views[0].get());
    return preset ? preset->fovRange : glm::vec2(0.0f);
}

// Without a page machine, as when a car is set before start(), the page is published as Default.
void Main::publish() {
    publishHostView(static_cast<std::int32_t>(stateMachine ? stateMachine->stateCur() : SN::Default), getDefaultFovRange());
}

void Main::setCar(Common::Car::ACarBase* c) {
    AMain::setCar(c);
    if (licenseMgr) licenseMgr->adoptCarPlates();
    if (c) {
        // activeInHierarchy() takes the parents into account too, so a car that arrives inactive
        // keeps its plate hidden until showCar().
        if (licenseMgr) licenseMgr->setVisible(c->sceneObject() && c->sceneObject()->activeInHierarchy());
        if (effectMgr) effectMgr->update();
    } else if (stateMachine) {
        // Before start() there is no page machine, and reset() would dereference managers that do
        // not exist yet.
        reset();
    }
    publish();
}

void Main::setLightingAsset(std::shared_ptr<Controller::LightingAsset> asset) {
    AMain::setLightingAsset(asset);
    if (sceneMgr) sceneMgr->setLightingAsset(std::move(asset));
}

void Main::setIsDarkTheme(bool value) {
    isDarkTheme_ = value;
    if (settings_) {
        settings_->setInt(keyIsDarkTheme, value ? 1 : 0);
        settings_->save();
    }
    if (ISkySystemWeather* sky = skySystemWeather()) sky->setDarkTheme(value);
    if (!stateMachine) return;
    AScene* pageScene = nullptr;
    // On Default pageScene stays null, and only the sky system above has been told. CarCenter and
    // AirConditioner share one scene.
    switch (stateMachine->stateCur()) {
        case SN::CarCenter:
        case SN::AirConditioner: pageScene = sceneBlank.get(); break;
        case SN::EnergyCenter: pageScene = sceneEnergyCenter.get(); break;
        case SN::Charge: pageScene = sceneCharger.get(); break;
        default: break;
    }
    if (pageScene) pageScene->updateTheme();
}

void Main::setView(ViewType viewType, bool isAnim) {
    if (viewMgr) viewMgr->set(viewType, isAnim);
    if (stateMachine) stateMachine->play(SN::Default);
}

// Writes to the presets only; nothing here touches the camera itself. State 2 (CarCenter) changes
// views[11] alone, while 0, 1 or an unknown number such as 42 changes 0 to 10 and any from 15 up.
// Casting an unknown number is defined because SN has a fixed underlying type.
void Main::setFov(std::int32_t state, float v) {
    const auto apply = [this, v](std::size_t index) {
        if (index < views.size() && views[index]) views[index]->fov = v;
    };
    switch (static_cast<SN>(state)) {
        case SN::CarCenter: apply(11); break;
        case SN::AirConditioner: apply(12); break;
        case SN::EnergyCenter: apply(13); break;
        case SN::SentryCenter: apply(14); break;
        default:
            for (std::size_t i = 0; i < views.size(); ++i)
                if (i < 11 || i > 14) apply(i);
            break;
    }
}

void Main::showCar() {
    Common::Car::ACarBase* c = car();
    Platform::SceneObject* object = c ? c->sceneObject() : nullptr;
    // activeSelf() reads the object's own flag and ignores its parents. The test also keeps a
    // repeated call from restarting the drive-in.
    if (!object || object->activeSelf()) return;
    object->setActive(true);
    licenseMgr->setVisible(true);
    driveMgr->driveIn();
    publish();
}

// Also runs when the car is removed, through setCar(nullptr). The view comes last because
// setView() asks for the Default page, by which time the rest is already neutral.
void Main::reset() {
    if (ISceneCharger* charger = sceneChargerPorts()) {
        charger->setCharger(Common::Car::Side::L, 0);
        charger->setCharger(Common::Car::Side::R, 0);
    }
    extraMgr->setIsOTA(false);
    extraMgr->setIsSentryMode(false);
    driveMgr->reset();
    licenseMgr->setValue("");
    setView(ViewType::Default, false);
}

void Main::processState() {
    // Page and phase are read once, so a page change caused by a call below cannot switch branches
    // halfway through this step.
    const SN page = stateMachine->stateCur();
    const Statues statues = stateMachine->statues();
    if (page == SN::Default) {
        switch (statues) {
            case Statues::Start:
                effectMgr->update();
                if (CarController* c = carController()) c->setIsHighlight(false);
                publish();
                break;
            case Statues::Update:
                // Without a CarController neither the input nor the driving advances.
                if (carController()) {
                    if (inputMgr) inputMgr->update();
                    driveMgr->update();
                }
                break;
            case Statues::Stop:
                // Ends driving, sentry mode and OTA so that none of them carries over into the
                // next page.
                driveMgr->setIsDriving(false);
                extraMgr->setIsSentryMode(false);
                extraMgr->setIsOTA(false);
                break;
            default: break;
        }
        // The default scene hears of each phase of the Default page, after the managers have
        // reacted to it.
        if (ADefaultScene* scene = sceneMgr ? sceneMgr->sceneCur() : nullptr) scene->onStatuesChange(statues);
    } else {
        processOtherPage(page, statues);
    }
    if (statues == Statues::Update) {
        // A car destroyed without the loader's write (the scene torn down) must not stay published.
        const auto view = hostView();
        const Common::Car::ACarBase* c = car();
        // A published car that is gone fails the first test (true against false). A replaced car
        // passes it but differs in identity code. When both agree nothing is published, which
        // keeps this check from publishing every frame.
        if (view->hasCar != (c != nullptr) || (c && view->carCode != ::Tools::Dispatcher::identityCode(*c))) publish();
    }
}

// What a page switches on in Start it switches off in Stop, except the car's highlight: the Start
// of the next page, Default included, sets that anew.
void Main::processOtherPage(SN page, Statues statues) {
    CarController* c = carController();
    const auto pageStart = [&](bool highlight) {
        effectMgr->update();
        if (c) c->setIsHighlight(highlight);
        publish();
    };
    switch (page) {
        case SN::Charge:
            if (statues == Statues::Start) {
                pageStart(false);
                if (auto* s = sceneCharger.get()) s->setVisible(true, true);
                // The camera stays locked until this page's Stop, although the input manager goes
                // on being updated while there is a car.
                if (auto* cam = camController.get()) cam->isLock = true;
            } else if (statues == Statues::Update) {
                if (c && inputMgr) inputMgr->update();
            } else if (statues == Statues::Stop) {
                if (auto* s = sceneCharger.get()) s->setVisible(false, true);
                if (auto* cam = camController.get()) cam->isLock = false;
            }
            break;
        case SN::CarCenter:
            if (statues == Statues::Start) {
                pageStart(true);
                if (auto* s = sceneBlank.get()) s->setVisible(true, true);
                timer.restart();
            } else if (statues == Statues::Update) {
                // Delays the highlight after the page opens. At 0.5 exactly nothing happens; the
                // first Update beyond it stops the timer, so this runs once per visit.
                if (timer.isPlaying() && timer.time() > 0.5f) {
                    timer.stop();
                    highlightMgr->setEnabled(true);
                }
            } else if (statues == Statues::Stop) {
                highlightMgr->setEnabled(false);
                if (auto* s = sceneBlank.get()) s->setVisible(false, true);
            }
            break;
        case SN::AirConditioner:
            if (statues == Statues::Start) {
                pageStart(true);
                if (ACController* ac = c ? c->acController.get() : nullptr) ac->setVisible(true);
                if (auto* s = sceneBlank.get()) s->setVisible(true, true);
                timer.restart();
            } else if (statues == Statues::Update) {
                // Uses the same timer as CarCenter, which is why both pages restart it in Start.
                if (timer.isPlaying() && timer.time() > 0.2f) {
                    timer.stop();
                    if (c) c->setCeiling(false, true);
                }
            } else if (statues == Statues::Stop) {
                // Runs even if the page is left before the delay above has passed, so the ceiling
                // ends up in the same state either way.
                if (c) c->setCeiling(true, true);
                if (ACController* ac = c ? c->acController.get() : nullptr) ac->setVisible(false);
                if (auto* s = sceneBlank.get()) s->setVisible(false, true);
            }
            break;
        // Both pages show the same scene, so moving from one to the other hides it in Stop and
        // shows it again in Start. Neither has work to do in Update.
        case SN::EnergyCenter:
        case SN::SentryCenter:
            if (statues == Statues::Start) {
                pageStart(true);
                if (auto* s = sceneEnergyCenter.get()) s->setVisible(true, true);
            } else if (statues == Statues::Stop) {
                if (auto* s = sceneEnergyCenter.get()) s->setVisible(false, true);
            }
            break;
        default: break;
    }
}

void Main::onResize(Platform::Camera* cam) {
    auto* controller = camController.get();
    // The notification carries a camera, and only the main one matters here. The field of view is
    // recalculated before the scene updates its camera parameters.
    if (!cam || cam != Platform::Camera::main() || !controller) return;
    controller->recalcFov();
    if (ADefaultScene* scene = sceneMgr ? sceneMgr->sceneCur() : nullptr) scene->onUpdateCamParam();
}

void Main::onClickCar() {
    if (car()) API_Bridge::onClickCar();
}

// Touches no member, which matters because it runs on whichever thread logged. Plain messages and
// warnings are not forwarded.
void Main::onLog(const std::string& condition, const std::string& stackTrace, Platform::LogType type) {
    if (type == Platform::LogType::Error || type == Platform::LogType::Assert || type == Platform::LogType::Exception)
        API_Bridge::onErrorLog(condition, stackTrace);
}

}  // namespace Controller::App
