/*
 * Assembles the app piece by piece on an offscreen GLES device: types, bundle server, device,
 * host, start-up scene, loader, lights and render pipeline. The host, the active pipeline and the
 * input are process-wide, so start sets them and the destructor resets the runtime. The scene and
 * its player belong to the session, and step drives them one frame at a time. start ends with a
 * first frame, after which the host can be given commands and saveFrame has a picture to read.
 */
#include "apps/showroom-run/ScriptSession.h"

#include <cstdlib>
#include <system_error>

#include <glm/geometric.hpp>
#include <vector>

#include <unistd.h>

#include "apps/preview/BuiltinBundles.h"
#include "platform/assets/server/BundleServer.h"
#include "platform/core/Log.h"
#include "platform/core/ModuleConfig.h"
#include "platform/core/Player.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "platform/host/HostBridge.h"
#include "platform/host/InProcessHost.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/render/RenderTargetIdentifier.h"
#include "platform/serialize/ContentLibrary.h"
#include "showroom/car_rp/CarPipelineAsset.h"
#include "showroom/common/CarContentRegistration.h"
#include "showroom/controller_app/API_Bridge.h"
#include "showroom/controller_app/AppRegistration.h"
#include "showroom/controller_app/LoaderOuterController.h"
#include "showroom/controller_app/Main.h"
#include "showroom/fx/FXRegistration.h"
#include "showroom/xrp/LightSystem.h"
#include "showroom/xrp/LightingRegistration.h"
#include "showroom/xrp/ReflectionSystem.h"
#include "showroom/xrp/XRPRegistration.h"

namespace Showroom::Run {

namespace fs = std::filesystem;

// The player refers to the scene, so the scene is declared before it and outlives it. The device
// comes first and is destroyed last, after everything that may draw with it.
struct ScriptSession::State {
    std::unique_ptr<Platform::Gfx::Gles::GlesDevice> device;
    std::shared_ptr<Platform::InProcessHost> host = std::make_shared<Platform::InProcessHost>();
    std::unique_ptr<Platform::BundleServer> server;
    fs::path cacheFolder;
    Platform::Scene scene;
    Platform::Player player{scene};
};

ScriptSession::ScriptSession() : state_(std::make_unique<State>()) {}

ScriptSession::~ScriptSession() {
    // The scene has no Main when start failed early, so both lookups are tested. Loading is
    // stopped while the scene, the runtime and the cache folder still exist.
    if (auto* main = state_->scene.find("Main"))
        if (auto* loader = main->getComponent<Controller::App::LoaderOuterController>()) loader->stopLoading();
    // The pipeline, the reflections, the input and the host are the runtime's: one reset gives them back.
    Platform::Runtime::current().reset();
    // Done last, when the loader no longer writes there. It is empty if start failed before
    // choosing a folder, and a failed removal is ignored.
    if (!state_->cacheFolder.empty()) {
        std::error_code ec;
        fs::remove_all(state_->cacheFolder, ec);
    }
}

bool ScriptSession::start(const Setup& setup, std::string& error) {
    auto& s = *state_;
    // Registration comes before the scene is loaded, since components such as Main and its loader
    // are looked up on the loaded objects.
    Controller::App::registerAppTypes();
    XRP::registerXRPTypes();
    XRP::registerLightingTypes();
    FX::registerFXTypes();
    Common::Car::registerCarContentTypes();

    // A folder named by the environment must exist: a typo would otherwise fall back to the defaults.
    for (const char* var : {"SHOWROOM_BUNDLE_DIR", "SHOWROOM_CONTENT_DIR"}) {
        const char* value = std::getenv(var);
        std::error_code ec;
        // Unset and empty variables are skipped. With the error_code overload a path that cannot
        // be examined is reported like a missing one and does not throw.
        if (value && *value && !fs::is_directory(value, ec)) {
            error = std::string(var) + " names '" + value + "', which is not a folder";
            return false;
        }
    }
    const auto module = Platform::ModuleConfig::desktopDefaults();
    if (module.contentFolder.empty()) {
        error = "no built-in content folder (set SHOWROOM_CONTENT_DIR to the source tree's content/)";
        return false;
    }
    // The search runs when the caller named no folder. The list of places looked at is not used in
    // the message.
    fs::path bundles = setup.bundleFolder;
    if (bundles.empty()) {
        std::vector<fs::path> looked;
        const auto found = Showroom::Preview::BuiltinBundles::findFolder(looked);
        if (!found) {
            error = "no built-in bundle folder (set SHOWROOM_BUNDLE_DIR to a folder of bundles)";
            return false;
        }
        bundles = *found;
    }
    auto version = Showroom::Preview::BuiltinBundles::readVersion(bundles, error);
    if (!version) {
        // The old text of error is read before the new one is assigned, so the message ends with
        // the reason given by readVersion.
        error = "cannot read the version of " + (bundles / "common.ab").string() + ": " + error;
        return false;
    }
    // Kept in the state because downloads happen during later frames, long after this method
    // returns.
    s.server = std::make_unique<Platform::BundleServer>();
    // On failure the text left in error by serve is passed on unchanged.
    if (!Showroom::Preview::BuiltinBundles::serve(*s.server, bundles, error)) return false;

    Platform::Gfx::Gles::GlesDeviceConfig config;
    config.screenSize = setup.size;
    config.sRGBScreen = true;
    s.device = Platform::Gfx::Gles::GlesDevice::create(config, error);
    if (!s.device) {
        error = "cannot start the GLES device: " + error;
        return false;
    }
    // Gives the runtime the same size as the device, before the scene is loaded and the first
    // frame is drawn.
    Platform::Screen::setSize(setup.size.x, setup.size.y);

    // The class lists the listener registration together with the callbacks, since Main uses both
    // from its first frame on.
    s.host->defineClass(std::string(Controller::App::API_Bridge::hostClassName),
                        {"setListenerAndroid_Lmuex", "onGameReady", "onLoadCarStart", "onLoadCarProgress", "onLoadCarFinish",
                         "onLoadCarError", "onRemoveCarFinish", "onCarAnimationFinish", "onSetViewFinish", "onClickCar",
                         "onClearCacheCallback", "onErrorLog"});
    // Has to precede the first step, or onGameReady would be sent before this host is the current
    // one.
    Platform::HostBridge::setCurrent(s.host);

    Platform::ContentLibrary content(module.contentFolder);
    if (!content.loadScene("scenes/startup.json", s.scene, &error)) {
        error = "cannot load the start-up scene: " + error;
        return false;
    }
    // Each lookup depends on the one before, so a missing object gives null for both components
    // and is caught by the one test below.
    auto* mainObject = s.scene.find("Main");
    auto* main = mainObject ? mainObject->getComponent<Controller::App::Main>() : nullptr;
    auto* loader = mainObject ? mainObject->getComponent<Controller::App::LoaderOuterController>() : nullptr;
    // All three are needed further down: the loader takes the version, path and cache folder, and
    // the pipeline asset is made active.
    if (!main || !loader || !main->carPipelineAsset) {
        error = "the start-up scene has no Main with its loader and pipeline";
        return false;
    }
    // Version, address and cache folder are all set before the first frame, so no load can begin
    // with the scene's own values.
    loader->versionAsset = version;
    loader->setPath(s.server->origin() + Showroom::Preview::BuiltinBundles::serverPath);
    // The process id keeps runs that go on side by side apart: process 4242 gets script-4242 under
    // the default cache folder.
    s.cacheFolder = module.cacheFolder / ("script-" + std::to_string(::getpid()));
    std::error_code ec;
    // A folder of that name may remain from an earlier process with the same id; it is cleared so
    // that this run starts without cached bundles.
    fs::remove_all(s.cacheFolder, ec);
    loader->setCacheFolder(s.cacheFolder);

    // Until the sky and festival scenes are authored nothing lights the car: the key light and ambient
    // of the preview, over a plain dark grey.
    XRP::LightSystem::setDirDirect(glm::normalize(glm::vec3(-0.4f, 0.8f, 0.45f)));
    XRP::LightSystem::setColorDirect(Platform::Color(1.0f, 0.97f, 0.92f, 1.0f));
    XRP::LightSystem::setColorAmbient(Platform::Color(0.32f, 0.34f, 0.38f, 1.0f));
    // A scene without a main camera is accepted and the start goes on.
    if (auto* camera = s.scene.find(Platform::Camera::mainCameraName)) {
        if (auto* c = camera->getComponent<Platform::Camera>()) {
            // The background colour set next takes effect with this clear mode, which fills the
            // frame with one colour instead of drawing a sky.
            c->setClearFlags(Platform::CameraClearFlags::SolidColor);
            c->setBackgroundColor(Platform::Color(0.18f, 0.19f, 0.21f, 1.0f));
        }
    }
    // The asset is made active before the player is attached to the device, so the first frame
    // already renders with the app's pipeline.
    Platform::RenderPipelineManager::setActiveAsset(main->carPipelineAsset);
    Platform::RenderPipelineManager::attach(s.player, *s.device);
    // Input state is shared by the process, so whatever an earlier session left is dropped before
    // sampling begins.
    Platform::Input::main().reset();
    Platform::sampleInputEachFrame(s.player);
    // The first frame starts Main, which registers the listener and sends onGameReady.
    s.player.step(0.0f);
    return true;
}

Platform::InProcessHost& ScriptSession::host() { return *state_->host; }

// dt is in seconds. Each call is one whole frame, and nothing advances between calls.
void ScriptSession::step(float dt) { state_->player.step(dt); }

// Reads the target of the camera, so the picture is the one drawn by the latest step; the first
// frame in start already provides one.
bool ScriptSession::saveFrame(const fs::path& path, std::string& error) {
    return Platform::Graphics::saveToPng(Platform::RenderTargetIdentifier::cameraTarget(), path, error);
}

}  // namespace Showroom::Run
