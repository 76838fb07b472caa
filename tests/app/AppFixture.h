#pragma once
// The application root in a scene of its own, on the recording side (no GPU) with a manual clock of
// 0.125 s frames: the Dispatcher, a "Main Camera" with the orbit camera, the loader, the plate drawer
// with six mesh slots, road, sentry-mode objects, recording stand-ins for the five scenes, 15 view
// presets (entry 0 a CamControllerPreset with the fov range 20 ~ 60), persisted settings in a file of the
// test's own, and an in-process host that records every callback. Commands go through the listener the
// host received, exactly as a host sends them. Cars: the car suite's test car (a CarController) or a
// bare car of another kind without presets.

#include <gtest/gtest.h>

#include "RuntimeTest.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CarContent.h"
#include "DispatcherFrames.h"
#include "TestPipeline.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/host/HostProxy.h"
#include "platform/host/InProcessHost.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/serialize/Prefab.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/car_rp/CarPipelineAsset.h"
#include "showroom/controller/CarController.h"
#include "showroom/controller_app/API_Bridge.h"
#include "showroom/controller_app/LoaderOuterController.h"
#include "showroom/controller_app/Main.h"
#include "showroom/fx/PostProcessingAsset.h"
#include "showroom/x_input/CamControllerPreset.h"
#include "showroom/x_input/TriggerSphere.h"
#include "showroom/xrp/MeshRenderAsset.h"
#include "showroom/xrp/MeshRenderDrawer.h"
#include "showroom/xrp/RenderProxy.h"

namespace AppTest {

constexpr float frameTime = 0.125f;

// Shared record of what the scene stand-ins were told, in order.
using Trace = std::vector<std::string>;

// A default scene that records every call; as the sky-system scene it also takes the weather.
class RecordingScene final : public Controller::App::ADefaultScene,
                             public Controller::App::ISkySystemWeather,
                             public Environment::ILightProcessData {
public:
    std::string typeName() const override { return "RecordingScene"; }
    Environment::ILightProcessData* lightProcessData() override { return this; }
    bool isEffect() const override { return effect; }
    void setup(Controller::App::Main* m) override {
        ADefaultScene::setup(m);
        note("setup");
    }
    void updateTime(Tools::Anim& anim) override {
        time = anim.progress();
        note("updateTime");
    }
    void setVisible(bool v) override {
        visible = v;
        note(v ? "show" : "hide");
    }
    void onStatuesChange(StateMachine::Statues s) override { note("statues " + std::to_string(static_cast<int>(s))); }
    void onUpdateCamParam() override { note("camParam"); }
    void setLightData(const std::shared_ptr<Controller::LightingAsset>& asset) override {
        lightData = asset.get();
        note("lightData");
    }

    void setRainy(float v, bool isAnim) override { note("rainy " + std::to_string(v) + (isAnim ? " anim" : "")); }
    void setSnowy(float v, bool isAnim) override { note("snowy " + std::to_string(v) + (isAnim ? " anim" : "")); }
    Tools::Anim& animCloudy() override { return cloudy; }
    Tools::Anim& animYin() override { return yin; }
    void setRatioSun(float r) override { note("sun " + std::to_string(r)); }
    void setDarkTheme(bool dark) override { note(dark ? "dark" : "light"); }
    float timeOfDay() const override { return authoredTime; }

    float density() const override { return density_; }
    void setDensity(float v) override { density_ = v; }
    glm::vec3 dirDirect() const override { return {0.0f, 1.0f, 0.0f}; }
    Platform::Color colorDirect() const override { return {1, 1, 1, 1}; }
    Platform::Color colorAmbient() const override { return {0.2f, 0.2f, 0.2f, 1}; }

    void note(const std::string& what) {
        if (trace) trace->push_back(name + ": " + what);
    }

    std::string name;
    Trace* trace = nullptr;
    bool visible = false;
    bool effect = false;
    float time = -1.0f;
    float authoredTime = 0.3f;
    Controller::LightingAsset* lightData = nullptr;
    Tools::Anim cloudy{nullptr, 1.0f};
    Tools::Anim yin{nullptr, 1.0f};

private:
    float density_ = 1.0f;
};

// A page scene that records its tween's progress; as the charging scene it also takes the ports.
class RecordingPageScene final : public Controller::App::AScene, public Controller::App::ISceneCharger {
public:
    std::string typeName() const override { return "RecordingPageScene"; }
    void setup(Controller::App::Main* m) override {
        AScene::setup(m);
        if (trace) trace->push_back(name + ": setup");
    }
    void processAnim(Tools::Anim& anim) override { progress = anim.progress(); }
    void updateTheme() override {
        if (trace) trace->push_back(name + ": theme");
    }
    void setCharger(Common::Car::Side side, std::int32_t state) override {
        if (trace) trace->push_back(name + ": charger " + std::to_string(static_cast<int>(side)) + " " + std::to_string(state));
    }
    std::string name;
    Trace* trace = nullptr;
    float progress = 0.0f;
};

// A car of another kind than CarController, without presets.
class PlainCar final : public Common::Car::ACarBase {
public:
    PlainCar() { presetCar = std::make_shared<Common::Car::CarPreset>(); }
    std::string typeName() const override { return "PlainCar"; }
};

class AppFixture : public TestSupport::RuntimeTest {
public:
    void SetUp() override {
        // Outside a test (the listener fuzz target) the file is named after the process alone.
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        settingsFile = std::filesystem::temp_directory_path() /
                       ("showroom-app-" + std::to_string(::getpid()) + "-" + (test ? test->name() : "run") + ".json");
        std::filesystem::remove(settingsFile);
        settings = std::make_shared<Platform::Settings>(settingsFile);
        for (const auto& [key, value] : storedSettings) settings->setInt(key, value);
        frames = std::make_unique<TestSupport::DispatcherFrames>(frameTime);
        pipelineAsset = std::make_shared<CarRP::CarPipelineAsset>();
        Platform::RenderPipelineManager::setActiveAsset(pipelineAsset);

        std::vector<std::string> methods{"setListenerAndroid_Lmuex", "onGameReady", "onLoadCarStart", "onLoadCarProgress",
                                         "onLoadCarFinish", "onLoadCarError", "onRemoveCarFinish", "onCarAnimationFinish",
                                         "onSetViewFinish", "onClickCar", "onClearCacheCallback", "onErrorLog"};
        host->defineClass(std::string(Controller::App::API_Bridge::hostClassName), methods);
        Platform::HostBridge::setCurrent(host);
        buildScene();
        listener();
    }

    void TearDown() override {
        for (auto* object : {carRoot, mainObject}) if (object) Platform::destroy(object);
        frames->step(frameTime);
        frames.reset();
        std::filesystem::remove(settingsFile);
        RuntimeTest::TearDown();
    }

    // The scene up to Main; start() runs on the first frame, unless startNow is false.
    void buildScene(bool startNow = true) {
        auto& scene = frames->scene();
        auto* camObject = scene.createObject(Platform::Camera::mainCameraName);
        camera = camObject->addComponent<Platform::Camera>();
        cam = camObject->addComponent<XInput::CamController>();
        cam->cam = camera;

        mainObject = scene.createObject("Main");
        main = mainObject->addComponent<Controller::App::Main>();
        main->setSettings(settings);
        main->camController = cam;
        main->carPipelineAsset = pipelineAsset;
        main->fxDefault = std::make_shared<FX::PostProcessingAsset>();
        main->fxDefault->setName("fxDefault");
        main->fxSimple = std::make_shared<FX::PostProcessingAsset>();
        main->fxSimple->setName("fxSimple");

        loader = scene.createObject("Loader")->addComponent<Controller::App::LoaderOuterController>();
        loader->main = main;
        main->loaderOuter = loader;

        auto* plates = scene.createObject("Plates");
        drawer = plates->addComponent<XRP::MeshRenderDrawer>();
        for (int i = 0; i < 6; ++i) drawer->meshRenderAssets.push_back(std::make_shared<XRP::MeshRenderAsset>());
        drawer->transforms.resize(6);
        main->meshRenderDrawer = drawer;

        auto shader = CarTest::testShader("Test/Road", R"({ "name": "_Alpha", "type": "Float", "default": 0 },
            { "name": "timeDriving", "type": "Float", "default": 0 }, { "name": "ratioHighlight", "type": "Float", "default": 0 })");
        main->matRoad = std::make_shared<Platform::Material>(shader, "Road");
        main->matHighlight = std::make_shared<Platform::Material>(shader, "Highlight");
        road = &scene.createObject("Road")->transform();
        main->road = road;
        auto* sentryObject = scene.createObject("SentryMode");
        sentry = &sentryObject->transform();
        main->sentryMode = sentry;
        proxy = sentryObject->addComponent<XRP::RenderProxy>();
        main->renderProxySentryMode = proxy;

        const auto makeScene = [&](const char* name) {
            auto* s = scene.createObject(name)->addComponent<RecordingScene>();
            s->name = name;
            s->trace = &trace;
            return s;
        };
        sky = makeScene("sky");
        festival = makeScene("festival");
        const auto makePage = [&](const char* name) {
            auto* s = scene.createObject(name)->addComponent<RecordingPageScene>();
            s->name = name;
            s->trace = &trace;
            return s;
        };
        charger = makePage("charger");
        blank = makePage("blank");
        energy = makePage("energy");
        main->sceneSkySystem = sky;
        main->sceneFestival = festival;
        main->sceneCharger = charger;
        main->sceneBlank = blank;
        main->sceneEnergyCenter = energy;
        if (authorScenes) authorScenes();

        // The car trigger: a sphere around the car's place at the orbit point.
        carTrigger = scene.createObject("CarTrigger")->addComponent<XInput::TriggerSphere>();
        carTrigger->radius = 1.5f;
        main->triggerCar = carTrigger;

        for (int i = 0; i < 15; ++i) {
            std::shared_ptr<XInput::CamPreset> preset;
            if (i == 0) {
                auto first = std::make_shared<XInput::CamControllerPreset>();
                first->fovRange = {20.0f, 60.0f};
                first->isLimitRange = false;
                preset = first;
            } else {
                preset = std::make_shared<XInput::CamPreset>();
            }
            preset->yaw = 20.0f + 10.0f * static_cast<float>(i);
            preset->pitch = 5.0f;
            preset->posZ = -6.0f;
            preset->fov = 40.0f;
            main->views.push_back(preset);
        }
        if (startNow) frames->step(frameTime);
    }

    // The test car as the loader hands it over: copied into the scene inactive, then written to Main.
    Controller::CarController* loadTestCar() {
        if (!prefab) prefab = content.load<Platform::Prefab>("cars/test_car.json");
        carRoot = frames->scene().instantiate(prefab->root());
        carRoot->setActive(false);
        auto* car = carRoot->getComponent<Controller::CarController>();
        main->setCar(car);
        return car;
    }
    PlainCar* loadPlainCar() {
        carRoot = frames->scene().createObject("PlainCar");
        carRoot->setActive(false);
        auto* car = carRoot->addComponent<PlainCar>();
        main->setCar(car);
        return car;
    }
    void removeCarNow() {
        main->setCar(nullptr);
        if (carRoot) Platform::destroy(carRoot);
        carRoot = nullptr;
    }

    // The listener the host received last (kept, so that clearing the recorded calls keeps it).
    std::shared_ptr<Platform::HostProxy> listener() const {
        if (auto call = host->lastCall("setListenerAndroid_Lmuex"); call && !call->args.empty())
            listener_ = std::get<std::shared_ptr<Platform::HostProxy>>(call->args[0]);
        return listener_;
    }
    // The host's call by name; the JSON text (or the boolean of isCarReady as "true"/"false").
    std::string send(std::string_view method, std::vector<Platform::HostValue> args = {}) const {
        auto proxy = listener();
        if (!proxy) return "<no listener>";
        const Platform::HostValue answer = proxy->invoke(method, args);
        if (const auto* b = std::get_if<bool>(&answer)) return *b ? "true" : "false";
        return std::get<std::string>(answer);
    }
    std::size_t calls(const std::string& method) const { return host->callCount(method); }
    std::vector<int> setViewFinishes() const {
        std::vector<int> views;
        for (const auto& call : host->calls())
            if (call.method == "onSetViewFinish") views.push_back(std::get<std::int32_t>(call.args[0]));
        return views;
    }

    void frame(int n = 1) { frames->frames(n); }
    float extraTime() const { return CarRP::CarPipeline::timerCallback().extraTime; }

    // Persisted values present before the module starts; derived fixtures fill it in their constructor.
    std::vector<std::pair<std::string, int>> storedSettings;
    // Replaces scene stand-ins with real scenes before the module starts; derived fixtures set it.
    std::function<void()> authorScenes;
    std::filesystem::path settingsFile;
    std::shared_ptr<Platform::Settings> settings;
    std::unique_ptr<TestSupport::DispatcherFrames> frames;
    std::shared_ptr<CarRP::CarPipelineAsset> pipelineAsset;
    std::shared_ptr<Platform::InProcessHost> host = std::make_shared<Platform::InProcessHost>();
    CarTest::CarContent content;
    std::shared_ptr<Platform::Prefab> prefab;
    Trace trace;

    Platform::Camera* camera = nullptr;
    XInput::CamController* cam = nullptr;
    Platform::SceneObject* mainObject = nullptr;
    Controller::App::Main* main = nullptr;
    Controller::App::LoaderOuterController* loader = nullptr;
    XRP::MeshRenderDrawer* drawer = nullptr;
    Platform::Transform* road = nullptr;
    Platform::Transform* sentry = nullptr;
    XRP::RenderProxy* proxy = nullptr;
    XInput::TriggerSphere* carTrigger = nullptr;
    RecordingScene* sky = nullptr;
    RecordingScene* festival = nullptr;
    RecordingPageScene* charger = nullptr;
    RecordingPageScene* blank = nullptr;
    RecordingPageScene* energy = nullptr;
    Platform::SceneObject* carRoot = nullptr;
    mutable std::shared_ptr<Platform::HostProxy> listener_;
};

// {"result":...,"message":"..."} as the host receives it.
inline std::string json(bool result, const std::string& message) {
    return std::string("{\"result\":") + (result ? "true" : "false") + ",\"message\":\"" + message + "\"}";
}

}  // namespace AppTest
