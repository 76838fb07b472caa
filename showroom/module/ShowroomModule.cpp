/*
 * Brings the showroom application up on a graphics device, drives it frame by frame and takes it
 * down again so that it can start anew in the same process. A start resets the process-wide
 * runtime, loads the start-up scene and the default scenes, and steps one frame in which Main
 * starts; a failure after that reset is undone by the same stop that ends a normal run. Input
 * calls leave their events in the runtime's input, and the hook at each frame's start samples
 * them. A shared mutex and one flag keep those calls apart from the runtime resets.
 */
#include "showroom/module/ShowroomModule.h"

#include <mutex>

#include "platform/assets/AssetBundleSet.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Player.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Settings.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/host/HostBridge.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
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
#include "showroom/controller_app/AppRegistration.h"
#include "showroom/controller_app/LoaderOuterController.h"
#include "showroom/controller_app/Main.h"
#include "showroom/fx/FXRegistration.h"
#include "showroom/fx/PostProcessingAsset.h"
#include "showroom/tools/Dispatcher.h"
#include "showroom/x_input/CamController.h"
#include "showroom/x_input/InputMgr.h"
#include "showroom/scenes/SceneContent.h"
#include "showroom/scenes/SceneRegistration.h"
#include "platform/render/RenderRegistration.h"
#include "platform/assets/MaterialFile.h"
#include "showroom/particle_gpu/ParticleGPURegistration.h"
#include "showroom/x_input/XInputRegistration.h"
#include "showroom/xrp/LightingRegistration.h"
#include "showroom/xrp/ReflectionSystem.h"
#include "platform/core/PropertyId.h"
#include "showroom/xrp/XRPRegistration.h"

namespace Showroom {

namespace {

// Live frames after a resize or resume, so that the cameras' new framing is drawn.
constexpr float cameraRenderSeconds = 0.5f;
// The authored start-up scene in the content folder, and Main's persisted settings in the data folder.
constexpr const char* startupScene = "scenes/startup.json";
constexpr const char* settingsFile = "settings.json";
// Resolved once, so that the check in frameStart, made on every frame, needs no lookup by name.
const int reflMapGlass = Platform::PropertyId::of("_ReflMapGlass");

}  // namespace

ShowroomModule::ShowroomModule() = default;

// stop returns at once when the module does not run, so destroying a stopped or never started
// module is fine.
ShowroomModule::~ShowroomModule() { stop(); }

// call_once also covers two threads arriving together: the second waits until the first has
// registered everything.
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
        Platform::registerRenderTypes();
        ParticleGPU::registerParticleGPUTypes();
        Controller::App::registerAppTypes();
        Controller::App::registerSceneTypes();
    });
}

// Needs no running module: it registers the types itself, because the asset is loaded as a
// registered type, and opens the bundle in a set of its own that closes on return.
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
    // A folder given by the caller wins over the default. The refusals up to here leave running_
    // false, and the runtime, the host and the log are still untouched, so they return without
    // calling stop.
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
        // The exclusive lock waits for input calls in progress, so none of them holds the
        // runtime's input while it is reset. Touches that arrive during the rest of the start
        // already go to the fresh runtime.
        Platform::Runtime::current().reset();
        acceptsInput_ = true;
    }
    Platform::HostBridge::setCurrent(std::move(host));
    // Until Main starts and takes over, errors of the start reach the host as Main's own do.
    logListener_ = Platform::Log::addListener([](const std::string& text, const std::string& stackTrace, Platform::LogType type) {
        if (type == Platform::LogType::Error || type == Platform::LogType::Assert || type == Platform::LogType::Exception)
            Controller::App::API_Bridge::onErrorLog(text, stackTrace);
    });
    // Set before build, because stop does nothing while running_ is false: a build that fails
    // halfway is cleaned up by the stop below. device_ must be set as well, since stop collects
    // through it.
    running_ = true;
    device_ = &device;
    if (!build(device, error)) {
        stop();
        return false;
    }
    return true;
}

// Each failure returns with whatever has been made so far left in the members; start then calls
// stop, which copes with the parts that are still null.
bool ShowroomModule::build(Platform::Gfx::GfxDevice& device, std::string& error) {
    const glm::ivec2 size = device.screenSize();
    Platform::Screen::setSize(size.x, size.y);
    scene_ = std::make_unique<Platform::Scene>();
    player_ = std::make_unique<Platform::Player>(*scene_);
    Platform::RenderPipelineManager::attach(*player_, device);

    Platform::ContentLibrary content(config_.contentFolder);
    std::string why;
    if (!content.loadScene(startupScene, *scene_, &why)) {
        error = "cannot load the start-up scene " + (config_.contentFolder / startupScene).string() + ": " + why;
        return false;
    }
    auto* root = scene_->find("Main");
    main_ = root ? root->getComponent<Controller::App::Main>() : nullptr;
    auto* cameraObject = scene_->find(Platform::Camera::mainCameraName);
    camera_ = cameraObject ? cameraObject->getComponent<Platform::Camera>() : nullptr;
    // The null tests of main_ and camera_ come first, so that the members of main_ are read only
    // when it was found.
    if (!main_ || !camera_ || !main_->camController.get() || !main_->loaderOuter.get() || !main_->carPipelineAsset) {
        error = std::string("the start-up scene ") + startupScene + " lacks Main with its camController, loaderOuter and carPipelineAsset, or the \"" +
                Platform::Camera::mainCameraName + "\"";
        return false;
    }
    // Plain pointers into objects of the scene: they are valid as long as scene_ lives, and stop
    // clears them together with it.
    camController_ = main_->camController.get();
    loader_ = main_->loaderOuter.get();
    // The cache folder and the settings are handed over before the first step, in which Main
    // starts.
    loader_->setCacheFolder(config_.cacheFolder);
    settings_ = std::make_shared<Platform::Settings>(config_.dataFolder / settingsFile);
    main_->setSettings(settings_);

    const auto shaders = Platform::shaderFolderLookup(config_.contentFolder / "shaders");
    auto scenes = Controller::App::loadDefaultScenes(*scene_, config_.contentFolder, shaders, main_, why);
    if (!scenes) {
        error = "cannot load the default scenes: " + why;
        return false;
    }
    pipelineAsset_ = main_->carPipelineAsset;
    // The asset is completed before it becomes the active one, so no frame is drawn with it half
    // filled.
    pipelineAsset_->matBG = scenes->matBackground;
    pipelineAsset_->shaderFillCache = Platform::Shader::loadFile(config_.contentFolder / "shaders" / "pipeline" / "FillCache.shader");
    Platform::RenderPipelineManager::setActiveAsset(pipelineAsset_);

    // Installed before the first step, so that frame samples its input like any later one.
    // Capturing this is sound because the module owns the player and cannot be copied.
    player_->setFrameStartHook([this] { frameStart(); });
    // Main starts in the first frame: the host receives the listener and "onGameReady".
    player_->step(0.0f);
    // Both being set is taken as the sign that Main has started; inputMgr() relies on this check
    // when it dereferences the pointer.
    if (!main_->inputMgr || !main_->api) {
        error = "the application root did not start";
        return false;
    }
    // Main forwards the errors to the host from now on.
    Platform::Log::removeListener(logListener_);
    // Zero means no listener, so stop does not remove this one a second time.
    logListener_ = 0;
    return true;
}

XInput::InputMgr& ShowroomModule::inputMgr() const { return *main_->inputMgr; }

// Called by the player at the start of each frame. The order matters: events injected by the first
// hook are still sampled in this frame, and the second hook runs after the sampling.
void ShowroomModule::frameStart() {
    // The start-up content authors no car lighting (LightingCar) of its own: the glass reflects the same
    // filtered environment as the paint.
    if (const auto& reflection = XRP::ReflectionSystem::rt(); reflection.get() != glassReflection_) {
        // Binds only on a change. With no map yet both sides are null and nothing is bound; the
        // first frame with a map binds it, and the following frames skip it until another map
        // takes its place.
        glassReflection_ = reflection.get();
        Platform::Shader::setGlobalTexture(reflMapGlass, reflection);
    }
    if (beforeInput_) beforeInput_();
    // Main's pages step the input manager on the sampled input.
    Platform::Input::main().sample();
    // Host work queued from here on waits for the next frame, as the touches that arrive now do.
    Tools::Dispatcher::markFrame();
    if (afterInput_) afterInput_();
}

// The new stack is loaded completely before the asset is touched, so a failed load changes
// nothing. For an empty name the pointer stays null, and assigning that takes the effects off.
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
    // Asks for a tenth of a second of live frames, so that the change becomes visible even if
    // nothing else is moving.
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
    // One bad side is enough: 0x720 is refused, and the device and the screen keep their former
    // size.
    if (size.x <= 0 || size.y <= 0) {
        Platform::Log::error("resize(" + std::to_string(size.x) + ", " + std::to_string(size.y) + "): the surface size must be positive");
        return;
    }
    device_->resizeScreen(size);
    // The size is read back from the device rather than taken from the argument, so Screen agrees
    // with what the device really has.
    const glm::ivec2 actual = device_->screenSize();
    Platform::Screen::setSize(actual.x, actual.y);
    CarRP::CarPipeline::startRender(cameraRenderSeconds);
}

// The shared lock lets several input threads in at once and shuts them out only during a reset.
// The test is on acceptsInput_, not running_, because running_ is written without this lock. The
// touch takes effect when the next frame samples its input.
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

// Asks for live frames as resize does: half a second, about 30 frames at 60 a second.
void ShowroomModule::resume() {
    if (!running_) return;
    Platform::Application::setPaused(false);
    CarRP::CarPipeline::startRender(cameraRenderSeconds);
}

// Serves the host's stop, the destructor and a failed start alike, so any member may still be null
// here, apart from device_.
void ShowroomModule::stop() {
    if (!running_) return;
    running_ = false;
    // Loading ends while the loader still exists, since it is destroyed with the scene below.
    if (loader_) loader_->stopLoading();
    if (logListener_) Platform::Log::removeListener(logListener_);
    logListener_ = 0;
    // The pipeline goes first (it holds targets of the scene's cameras), then the scene, then the rest.
    Platform::RenderPipelineManager::setActiveAsset(nullptr);
    // The player was built on a reference to the scene, so it has to go before it.
    player_.reset();
    scene_.reset();
    camera_ = nullptr;
    camController_ = nullptr;
    main_ = nullptr;
    loader_ = nullptr;
    pipelineAsset_.reset();
    settings_.reset();
    // Forgotten so that the next start binds its map again, even if the new one happens to lie at
    // the same address.
    glassReflection_ = nullptr;
    {
        std::unique_lock gate(inputGate_);
        // Closed under the same lock as the reset: an input call gets in either before it, and its
        // event is discarded with the old runtime, or after it, and is dropped.
        acceptsInput_ = false;
        Platform::Runtime::current().reset();
    }
    // Comes last, when the scene, the pipeline and the runtime have let go of their device
    // objects.
    device_->collect();
    device_ = nullptr;
}

}  // namespace Showroom
