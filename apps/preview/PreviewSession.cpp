#include "apps/preview/PreviewSession.h"

#include <chrono>
#include <cmath>
#include <mutex>
#include <system_error>
#include <unistd.h>

#include "apps/preview/BuiltinBundles.h"
#include "apps/preview/PlateText.h"
#include "apps/preview/PreviewMain.h"
#include "apps/preview/PrintingHost.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/car_rp/CarPipelineAsset.h"
#include "showroom/car_rp/CarRPTypes.h"
#include "showroom/common/CarContentTypes.h"
#include "showroom/common/Func.h"
#include "showroom/controller/ControllerTypes.h"
#include "showroom/controller_app/API_Bridge.h"
#include "showroom/controller_app/LoaderOuterController.h"
#include "showroom/fx/FXTypes.h"
#include "showroom/fx/PostProcessingAsset.h"
#include "platform/assets/MaterialFile.h"
#include "platform/assets/server/BundleServer.h"
#include "platform/core/Bounds.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/serialize/ContentLibrary.h"
#include "platform/host/HostBridge.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderTargetIdentifier.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/render/Shader.h"
#include "platform/serialize/CoreTypes.h"
#include "showroom/tools/Dispatcher.h"
#include "showroom/x_input/CamController.h"
#include "showroom/x_input/InputMgr.h"
#include "showroom/x_input/XInputTypes.h"
#include "showroom/xrp/LightSystem.h"
#include "showroom/xrp/LightingTypes.h"
#include "showroom/xrp/ReflectionSystem.h"
#include "showroom/xrp/XRPTypes.h"

namespace Showroom::Preview {

namespace fs = std::filesystem;

namespace {

void registerTypes() {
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

// Hidden the car's way (Func::SetVisibility): the object or one of its parents below `root` is lifted to
// the hidden height.
bool hidden(const Platform::Transform& t, const Platform::Transform& root) {
    for (const Platform::Transform* p = &t; p && p != &root; p = p->parent())
        if (p->localPosition().y == Common::Func::hiddenHeight) return true;
    return false;
}

// How much room the fitted view leaves around the car.
constexpr float framingMargin = 1.25f;

// Live frames after each camera placement, so that a gesture's last damping steps are drawn too.
constexpr float cameraRenderSeconds = 0.5f;

}  // namespace

PreviewSession::PreviewSession() = default;

PreviewSession::~PreviewSession() {
    if (camController_ && cameraChange_) camController_->onChange.remove(cameraChange_);
    if (loader_) loader_->stopLoading();
    Platform::RenderPipelineManager::reset();
    XRP::ReflectionSystem::reset();
    Platform::Input::main().reset();
    if (logListener_) Platform::Log::removeListener(logListener_);
    if (started_) Platform::HostBridge::setCurrent(nullptr);
    if (!cacheFolder_.empty()) {
        std::error_code ec;
        fs::remove_all(cacheFolder_, ec);
    }
}

bool PreviewSession::start(Platform::Gfx::GfxDevice& device, const Setup& setup, std::string& error) {
    registerTypes();
    car_ = setup.car;

    const auto defaults = Platform::ModuleConfig::desktopDefaults();
    module_ = setup.module;
    if (module_.contentFolder.empty()) module_.contentFolder = defaults.contentFolder;
    if (module_.dataFolder.empty()) module_.dataFolder = defaults.dataFolder;
    if (module_.cacheFolder.empty()) module_.cacheFolder = defaults.cacheFolder;
    if (module_.contentFolder.empty()) {
        error = "no built-in content folder (set SHOWROOM_CONTENT_DIR to the source tree's content/)";
        return false;
    }

    fs::path bundles = setup.bundleFolder;
    if (bundles.empty()) {
        std::vector<fs::path> looked;
        const auto found = BuiltinBundles::findFolder(looked);
        if (!found) {
            std::string places;
            for (const auto& p : looked) places += "\n  " + p.string();
            error = "no built-in bundle folder; looked in:" + places +
                    "\nThe demo-car bundles are made at build time by the demo-car generator and bundle-tool; "
                    "set SHOWROOM_BUNDLE_DIR to a folder of bundles to preview others.";
            return false;
        }
        bundles = *found;
    }
    if (!BuiltinBundles::check(bundles, car_, error)) return false;
    auto version = BuiltinBundles::readVersion(bundles, error);
    if (!version) {
        error = "cannot read the version of " + (bundles / "common.ab").string() + ": " + error;
        return false;
    }

    server_ = std::make_unique<Platform::BundleServer>();
    if (!BuiltinBundles::serve(*server_, bundles, error)) return false;

    // A cache of this run's own, so that rebuilt bundles with an unchanged version are never served stale.
    cacheFolder_ = module_.cacheFolder / ("preview-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(cacheFolder_, ec);

    host_ = makePrintingHost(setup.out);
    Platform::HostBridge::setCurrent(host_);
    // The host stand-in never calls the listener, so no command set is needed behind it.
    Controller::App::API_Bridge::setup(nullptr);
    started_ = true;
    // As the application's root does: errors, assertions and exceptions reach the host.
    logListener_ = Platform::Log::addListener([](const std::string& text, const std::string& stackTrace, Platform::LogType type) {
        if (type == Platform::LogType::Error || type == Platform::LogType::Assert || type == Platform::LogType::Exception)
            Controller::App::API_Bridge::onErrorLog(text, stackTrace);
    });

    const glm::ivec2 size = device.screenSize();
    Platform::Screen::setSize(size.x, size.y);

    // Authored pipeline settings are not part of the content yet: the preview's own, with lazy
    // rendering on so that live, cache and still frames all happen.
    pipelineAsset_ = std::make_shared<CarRP::CarPipelineAsset>();
    pipelineAsset_->setName("PreviewPipeline");
    pipelineAsset_->isLazyRender = true;
    const auto shaders = Platform::shaderFolderLookup(module_.contentFolder / "shaders");
    std::string why;
    if (auto bg = shaders("Showroom/Car/Background", why))
        pipelineAsset_->matBG = std::make_shared<Platform::Material>(bg, "Background");
    else
        Platform::Log::warning("Preview: no background: " + why);
    pipelineAsset_->shaderFillCache = Platform::Shader::loadFile(module_.contentFolder / "shaders" / "pipeline" / "FillCache.shader");
    if (!setup.fx.empty()) {
        Platform::ContentLibrary content(module_.contentFolder);
        std::string stackError;
        pipelineAsset_->postProcessingAsset = content.loadAs<FX::PostProcessingAsset>("assets/" + setup.fx + ".json", &stackError);
        if (!pipelineAsset_->postProcessingAsset) {
            error = "cannot load the effect stack '" + setup.fx + "': " + stackError;
            return false;
        }
    }
    Platform::RenderPipelineManager::setActiveAsset(pipelineAsset_);
    // The preview has no scene to light the car: a key light from the front left above and a soft ambient.
    XRP::LightSystem::setDirDirect(glm::normalize(glm::vec3(-0.4f, 0.8f, 0.45f)));
    XRP::LightSystem::setColorDirect(Platform::Color(1.0f, 0.97f, 0.92f, 1.0f));
    XRP::LightSystem::setColorAmbient(Platform::Color(0.32f, 0.34f, 0.38f, 1.0f));
    Platform::RenderPipelineManager::attach(player_, device);
    // No host sets a plate text here: a sample one, so that the plates read.
    publishPlateText(samplePlateText);

    scene_.createObject("Dispatcher")->addComponent<Tools::Dispatcher>();
    camera_ = scene_.createObject(Platform::Camera::mainCameraName)->addComponent<Platform::Camera>();
    // The background material draws the sky clear; without it a plain dark grey.
    if (!pipelineAsset_->matBG) {
        camera_->setClearFlags(Platform::CameraClearFlags::SolidColor);
        camera_->setBackgroundColor(Platform::Color(0.18f, 0.19f, 0.21f, 1.0f));
    }
    camController_ = scene_.createObject("CamController")->addComponent<XInput::CamController>();
    camController_->cam = camera_;
    cameraChange_ = camController_->onChange.add([] { CarRP::CarPipeline::startRender(cameraRenderSeconds); });
    inputMgr_ = std::make_unique<XInput::InputMgr>(*camController_);

    auto* root = scene_.createObject("Main");
    main_ = root->addComponent<PreviewMain>();
    main_->setContentFolder(module_.contentFolder);
    loader_ = root->addComponent<Controller::App::LoaderOuterController>();
    loader_->main = main_;
    loader_->versionAsset = version;
    loader_->setPath(server_->origin() + BuiltinBundles::serverPath);
    loader_->setCacheFolder(cacheFolder_);

    Platform::Input::main().reset();
    player_.setFrameStartHook([this] { frameStart(); });
    setPreset(carPreset());
    player_.step(0.0f);
    return true;
}

void PreviewSession::frameStart() {
    if (beforeInput_) beforeInput_();
    Platform::Input::main().sample();
    inputMgr_->update();
    updateLoad();
}

void PreviewSession::beginLoad() {
    loadError_.clear();
    loadState_ = LoadState::Loading;
    host_->clearCalls();
    loader_->unload();
    loader_->load(car_);
    // Nothing changes on screen until the car is shown: no live frames while its bundles download.
    CarRP::CarPipeline::endRender();
}

void PreviewSession::updateLoad() {
    if (loadState_ != LoadState::Loading) return;
    if (loader_->isLoadingCar || loader_->runningTasks() > 0) return;
    if (auto failed = host_->lastCall("onLoadCarError")) {
        loadState_ = LoadState::Failed;
        const auto& args = failed->args;
        loadError_ = !args.empty() && std::holds_alternative<std::string>(args.front()) ? std::get<std::string>(args.front())
                                                                                         : "the loader reported an error";
        return;
    }
    if (!main_->car() || !loader_->goCar()) {
        loadState_ = LoadState::Failed;
        loadError_ = "the loader finished without a car";
        return;
    }
    showCar();
    loadState_ = LoadState::Shown;
}

void PreviewSession::showCar() {
    loader_->goCar()->setActive(true);
    setPreset(carPreset());
    CarRP::CarPipeline::startRender(2.0f);
}

bool PreviewSession::loadCar(float timeoutSeconds, std::string& error) {
    beginLoad();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<float>(timeoutSeconds);
    while (loadState_ == LoadState::Loading) {
        if (std::chrono::steady_clock::now() > deadline) {
            error = "loading '" + car_ + "' did not finish within " + std::to_string(int(timeoutSeconds)) + " s";
            loader_->stopLoading();
            return false;
        }
        step(1.0f / 30.0f);
    }
    if (loadState_ == LoadState::Failed) {
        error = "loading '" + car_ + "' failed: " + loadError_;
        return false;
    }
    return true;
}

void PreviewSession::step(float dt) { player_.step(dt); }

bool PreviewSession::settle(float dt, int minFrames, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        const bool busy = XRP::ReflectionSystem::indexQueue() >= 0 || camController_->dampState != XInput::DampState::None;
        if (i >= minFrames && !busy) return true;
        step(dt);
    }
    return false;
}

void PreviewSession::run() {
    // The window's events are polled in the frame-start hook: a loop asleep would not see them.
    player_.setIdleSleep(false);
    player_.run();
}

XInput::CamPreset PreviewSession::carPreset() const {
    XInput::CamPreset preset;
    // The car's front faces +Z; the default view's yaw looks at it from behind.
    preset.yaw = std::fmod(preset.yaw + 180.0f, 360.0f);
    auto* car = loader_ ? loader_->goCar() : nullptr;
    if (!car) return preset;
    Platform::Bounds bounds;
    bool any = false;
    for (auto* renderer : car->getComponentsInChildren<Platform::MeshRenderer>(false)) {
        if (hidden(renderer->sceneObject()->transform(), car->transform())) continue;
        const Platform::Bounds b = renderer->bounds();
        if (b.extents == glm::vec3(0.0f)) continue;
        if (!any)
            bounds = b;
        else
            bounds.encapsulate(b);
        any = true;
    }
    if (!any) return preset;
    preset.origin = bounds.center;
    // Far enough that the car's footprint fits the width and its height the height, with a margin.
    const float aspect = Platform::Screen::height() > 0 ? float(Platform::Screen::width()) / float(Platform::Screen::height()) : 16.0f / 9.0f;
    const float tanHalfV = std::tan(glm::radians(preset.fov * 0.5f));
    const float tanHalfH = tanHalfV * aspect;
    const float footprint = glm::length(glm::vec2(bounds.extents.x, bounds.extents.z));
    const float distance = std::max(footprint / tanHalfH, footprint * 0.5f + bounds.extents.y / tanHalfV);
    preset.posZ = -std::max(1.0f, distance * framingMargin);
    return preset;
}

XInput::CamPreset PreviewSession::rearPreset() const {
    XInput::CamPreset preset = carPreset();
    preset.yaw = std::fmod(preset.yaw + 180.0f, 360.0f);
    return preset;
}

void PreviewSession::setPreset(const XInput::CamPreset& preset) { camController_->setPreset(preset); }

void PreviewSession::setYaw(float yaw) { camController_->startCustomYawTarget(yaw, false); }

bool PreviewSession::saveFrame(const fs::path& path, std::string& error) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec) {
        error = "cannot make " + path.parent_path().string() + ": " + ec.message();
        return false;
    }
    // Outside a camera the camera target is the screen.
    return Platform::Graphics::saveToPng(Platform::RenderTargetIdentifier::cameraTarget(), path, error);
}

const char* PreviewSession::renderStateName(CarRP::ERenderState state) {
    switch (state) {
        case CarRP::ERenderState::Dynamic: return "live";
        case CarRP::ERenderState::CacheDynamic:
        case CarRP::ERenderState::CacheStill: return "cache";
        case CarRP::ERenderState::Still: return "still";
    }
    return "none";
}

std::string PreviewSession::renderStateName() const {
    auto* pipeline = CarRP::CarPipeline::Instance();
    return pipeline ? renderStateName(pipeline->renderState()) : "none";
}

}  // namespace Showroom::Preview
