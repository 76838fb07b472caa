#include "showroom/module/ShowroomModule.h"

#include <mutex>

#include "platform/assets/AssetBundleSet.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Player.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/host/HostBridge.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/render/Shader.h"
#include "platform/serialize/ContentLibrary.h"
#include "platform/serialize/CoreRegistration.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/car_rp/CarPipelineAsset.h"
#include "showroom/car_rp/CarRPRegistration.h"
#include "showroom/common/CarContentRegistration.h"
#include "showroom/controller/ControllerRegistration.h"
#include "showroom/controller/VersionAsset.h"
#include "showroom/controller_app/API_Bridge.h"
#include "showroom/controller_app/LoaderOuterController.h"
#include "showroom/fx/FXRegistration.h"
#include "showroom/fx/PostProcessingAsset.h"
#include "showroom/module/PreviewMain.h"
#include "showroom/tools/Dispatcher.h"
#include "showroom/x_input/CamController.h"
#include "showroom/x_input/InputMgr.h"
#include "showroom/x_input/XInputRegistration.h"
#include "showroom/xrp/LightSystem.h"
#include "showroom/xrp/LightingRegistration.h"
#include "showroom/xrp/XRPRegistration.h"

namespace Showroom {

namespace {

// Live frames after each camera placement, so that a gesture's last damping steps are drawn too.
constexpr float cameraRenderSeconds = 0.5f;

}  // namespace

ShowroomModule::ShowroomModule() = default;

ShowroomModule::~ShowroomModule() { stop(); }

void ShowroomModule::registerTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        Platform::registerCoreTypes();
        XRP::registerXRPTypes();
        XRP::registerLightingTypes();
        FX::registerFXTypes();
        CarRP::registerCarRPTypes();
        Common::Car::registerCarContentTypes();
        Controller::registerControllerTypes();
        Controller::App::registerLoaderTypes();
        XInput::registerXInputTypes();
    });
}

std::shared_ptr<Controller::VersionAsset> ShowroomModule::bundleVersion(const std::filesystem::path& commonBundle, std::string& error) {
    registerTypes();
    Platform::AssetBundleSet set;
    auto* bundle = set.openFile(commonBundle, error, commonBundle.filename().string());
    if (!bundle) return nullptr;
    auto version = bundle->loadAsset<Controller::VersionAsset>(error);
    if (!version) return nullptr;
    // A copy, so that the record outlives the bundle set.
    auto copy = std::make_shared<Controller::VersionAsset>();
    copy->year = version->year;
    copy->month = version->month;
    copy->day = version->day;
    copy->version = version->version;
    return copy;
}

bool ShowroomModule::start(const Platform::ModuleConfig& config, Platform::Gfx::GfxDevice& device,
                           std::shared_ptr<Platform::HostBridge> host, std::string& error) {
    if (running_) {
        error = "the module is running already";
        return false;
    }
    registerTypes();
    const auto defaults = Platform::ModuleConfig::desktopDefaults();
    config_ = config;
    if (config_.contentFolder.empty()) config_.contentFolder = defaults.contentFolder;
    if (config_.dataFolder.empty()) config_.dataFolder = defaults.dataFolder;
    if (config_.cacheFolder.empty()) config_.cacheFolder = defaults.cacheFolder;
    if (config_.contentFolder.empty()) {
        error = "no built-in content folder (set SHOWROOM_CONTENT_DIR to the source tree's content/)";
        return false;
    }
    {
        // Whatever an earlier user of the process left: the module starts on a fresh runtime.
        std::unique_lock gate(inputGate_);
        Platform::Runtime::current().reset();
        acceptsInput_ = true;
    }
    Platform::HostBridge::setCurrent(std::move(host));
    // The application root installs the command set; until then the host receives the listener only.
    Controller::App::API_Bridge::setup(nullptr);
    // As the application's root does: errors, assertions and exceptions reach the host.
    logListener_ = Platform::Log::addListener([](const std::string& text, const std::string& stackTrace, Platform::LogType type) {
        if (type == Platform::LogType::Error || type == Platform::LogType::Assert || type == Platform::LogType::Exception)
            Controller::App::API_Bridge::onErrorLog(text, stackTrace);
    });
    running_ = true;
    device_ = &device;
    build(device);
    return true;
}

void ShowroomModule::build(Platform::Gfx::GfxDevice& device) {
    const glm::ivec2 size = device.screenSize();
    Platform::Screen::setSize(size.x, size.y);
    scene_ = std::make_unique<Platform::Scene>();
    player_ = std::make_unique<Platform::Player>(*scene_);

    // Authored pipeline settings are not part of the content yet: the module's own, with lazy rendering
    // on so that live, cache and still frames all happen.
    pipelineAsset_ = std::make_shared<CarRP::CarPipelineAsset>();
    pipelineAsset_->setName("ShowroomPipeline");
    pipelineAsset_->isLazyRender = true;
    const auto shaders = Platform::shaderFolderLookup(config_.contentFolder / "shaders");
    std::string why;
    if (auto bg = shaders("Showroom/Car/Background", why))
        pipelineAsset_->matBG = std::make_shared<Platform::Material>(bg, "Background");
    else
        Platform::Log::warning("ShowroomModule: no background: " + why);
    pipelineAsset_->shaderFillCache = Platform::Shader::loadFile(config_.contentFolder / "shaders" / "pipeline" / "FillCache.shader");
    Platform::RenderPipelineManager::setActiveAsset(pipelineAsset_);
    // No scene lights the car yet: a key light from the front left above and a soft ambient.
    XRP::LightSystem::setDirDirect(glm::normalize(glm::vec3(-0.4f, 0.8f, 0.45f)));
    XRP::LightSystem::setColorDirect(Platform::Color(1.0f, 0.97f, 0.92f, 1.0f));
    XRP::LightSystem::setColorAmbient(Platform::Color(0.32f, 0.34f, 0.38f, 1.0f));
    Platform::RenderPipelineManager::attach(*player_, device);

    scene_->createObject("Dispatcher")->addComponent<Tools::Dispatcher>();
    camera_ = scene_->createObject(Platform::Camera::mainCameraName)->addComponent<Platform::Camera>();
    // The background material draws the sky clear; without it a plain dark grey.
    if (!pipelineAsset_->matBG) {
        camera_->setClearFlags(Platform::CameraClearFlags::SolidColor);
        camera_->setBackgroundColor(Platform::Color(0.18f, 0.19f, 0.21f, 1.0f));
    }
    camController_ = scene_->createObject("CamController")->addComponent<XInput::CamController>();
    camController_->cam = camera_;
    cameraChange_ = camController_->onChange.add([] { CarRP::CarPipeline::startRender(cameraRenderSeconds); });
    inputMgr_ = std::make_unique<XInput::InputMgr>(*camController_);

    auto* root = scene_->createObject("Main");
    main_ = root->addComponent<PreviewMain>();
    main_->setContentFolder(config_.contentFolder);
    loader_ = root->addComponent<Controller::App::LoaderOuterController>();
    loader_->main = main_;
    loader_->setCacheFolder(config_.cacheFolder);

    player_->setFrameStartHook([this] { frameStart(); });
}

void ShowroomModule::frameStart() {
    if (beforeInput_) beforeInput_();
    Platform::Input::main().sample();
    inputMgr_->update();
    if (afterInput_) afterInput_();
}

bool ShowroomModule::setEffectStack(const std::string& name, std::string& error) {
    if (!running_ || !pipelineAsset_) {
        error = "the module is not running";
        return false;
    }
    std::shared_ptr<FX::PostProcessingAsset> stack;
    if (!name.empty()) {
        Platform::ContentLibrary content(config_.contentFolder);
        std::string why;
        stack = content.loadAs<FX::PostProcessingAsset>("assets/" + name + ".json", &why);
        if (!stack) {
            error = "cannot load the effect stack '" + name + "': " + why;
            return false;
        }
    }
    pipelineAsset_->postProcessingAsset = stack;
    CarRP::CarPipeline::startRender(0.1f);
    return true;
}

void ShowroomModule::step(float dt) {
    if (running_) player_->step(dt);
}

void ShowroomModule::run() {
    if (running_) player_->run();
}

void ShowroomModule::requestQuit() {
    if (running_) player_->requestQuit();
}

void ShowroomModule::resize(glm::ivec2 size) {
    if (!running_) return;
    if (size.x <= 0 || size.y <= 0) {
        Platform::Log::error("resize(" + std::to_string(size.x) + ", " + std::to_string(size.y) + "): the surface size must be positive");
        return;
    }
    device_->resizeScreen(size);
    const glm::ivec2 actual = device_->screenSize();
    Platform::Screen::setSize(actual.x, actual.y);
    CarRP::CarPipeline::startRender(cameraRenderSeconds);
}

void ShowroomModule::touch(std::int32_t pointerId, Platform::TouchPhase phase, glm::vec2 position) {
    std::shared_lock gate(inputGate_);
    if (acceptsInput_) Platform::Input::main().injectTouch(pointerId, phase, position);
}

void ShowroomModule::mousePosition(glm::vec2 position) {
    std::shared_lock gate(inputGate_);
    if (acceptsInput_) Platform::Input::main().injectMousePosition(position);
}

void ShowroomModule::mouseButton(Platform::MouseButton button, bool down) {
    std::shared_lock gate(inputGate_);
    if (acceptsInput_) Platform::Input::main().injectMouseButton(button, down);
}

void ShowroomModule::scroll(float steps) {
    std::shared_lock gate(inputGate_);
    if (acceptsInput_) Platform::Input::main().injectScroll(steps);
}

void ShowroomModule::pause() {
    if (running_) Platform::Application::setPaused(true);
}

void ShowroomModule::resume() {
    if (!running_) return;
    Platform::Application::setPaused(false);
    CarRP::CarPipeline::startRender(cameraRenderSeconds);
}

void ShowroomModule::stop() {
    if (!running_) return;
    running_ = false;
    if (camController_ && cameraChange_) camController_->onChange.remove(cameraChange_);
    if (loader_) loader_->stopLoading();
    if (logListener_) Platform::Log::removeListener(logListener_);
    logListener_ = 0;
    cameraChange_ = 0;
    inputMgr_.reset();
    // The pipeline goes first (it holds targets of the scene's cameras), then the scene, then the rest.
    Platform::RenderPipelineManager::setActiveAsset(nullptr);
    player_.reset();
    scene_.reset();
    camera_ = nullptr;
    camController_ = nullptr;
    main_ = nullptr;
    loader_ = nullptr;
    pipelineAsset_.reset();
    {
        std::unique_lock gate(inputGate_);
        acceptsInput_ = false;
        Platform::Runtime::current().reset();
    }
    device_->collect();
    device_ = nullptr;
}

}  // namespace Showroom
