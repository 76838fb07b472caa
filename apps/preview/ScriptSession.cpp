/*
 * Brings up the module for a script run and takes it down again. start checks the folders first,
 * then serves the bundles, picks a device, starts the module in folders named after the process,
 * and at last points the loader at the server. After that step advances the module and saveFrame
 * reads back what it drew. A failed start leaves the session partly built, and the destructor
 * copes with that state.
 */
#include "apps/preview/ScriptSession.h"

#include <cstdlib>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "apps/preview/BuiltinBundles.h"
#include "apps/preview/PrintingHost.h"
#include "platform/assets/server/BundleServer.h"
#include "platform/core/ModuleConfig.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "platform/host/InProcessHost.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderTargetIdentifier.h"
#include "showroom/controller_app/LoaderOuterController.h"
#include "showroom/module/ShowroomModule.h"

namespace Showroom::Preview {

namespace fs = std::filesystem;

// Members are destroyed in reverse order, so the module goes first and the device it draws on goes
// last.
struct ScriptSession::State {
    std::unique_ptr<Platform::Gfx::Gles::GlesDevice> device;
    std::shared_ptr<Platform::InProcessHost> host = makePrintingHost(nullptr);
    std::unique_ptr<Platform::BundleServer> server;
    fs::path cacheFolder;
    ShowroomModule module;
};

ScriptSession::ScriptSession() : state_(std::make_unique<State>()) {}

ScriptSession::~ScriptSession() {
    // The order matters: the module stops while the server and its folders still exist, then the
    // server goes, and the files are removed once neither uses them.
    state_->module.stop();
    state_->server.reset();
    // Empty when start failed before it chose a folder; there is nothing to remove then.
    if (!state_->cacheFolder.empty()) {
        std::error_code ec;
        fs::remove_all(state_->cacheFolder, ec);
    }
}

bool ScriptSession::start(const Setup& setup, std::string& error) {
    auto& s = *state_;
    // A folder named by the environment must exist: a typo would otherwise fall back to the defaults.
    for (const char* var : {"SHOWROOM_BUNDLE_DIR", "SHOWROOM_CONTENT_DIR"}) {
        const char* value = std::getenv(var);
        std::error_code ec;
        // An unset or empty variable is passed over. The error_code overload makes a failed lookup
        // count as "not a folder" instead of throwing.
        if (value && *value && !fs::is_directory(value, ec)) {
            error = std::string(var) + " names '" + value + "', which is not a folder";
            return false;
        }
    }
    auto config = Platform::ModuleConfig::desktopDefaults();
    if (config.contentFolder.empty()) {
        error = "no built-in content folder (set SHOWROOM_CONTENT_DIR to the source tree's content/)";
        return false;
    }
    // A folder given in the setup is used without a search.
    fs::path bundles = setup.bundleFolder;
    if (bundles.empty()) {
        std::vector<fs::path> looked;
        const auto found = BuiltinBundles::findFolder(looked);
        if (!found) {
            error = "no built-in bundle folder (set SHOWROOM_BUNDLE_DIR to a folder of bundles)";
            return false;
        }
        bundles = *found;
    }
    ShowroomModule::registerTypes();
    auto version = BuiltinBundles::readVersion(bundles, error);
    if (!version) {
        // The right-hand side is built in full before the assignment, so the reason that
        // readVersion left in error is kept at the end of the new message.
        error = "cannot read the version of " + (bundles / "common.ab").string() + ": " + error;
        return false;
    }
    // Held in the state rather than in a local, because the loader downloads from it long after
    // start has returned.
    s.server = std::make_unique<Platform::BundleServer>();
    if (!BuiltinBundles::serve(*s.server, bundles, error)) return false;

    Platform::Gfx::GfxDevice* device = setup.device;
    // The size in the setup applies to the offscreen device made here; a device passed in keeps
    // its own.
    if (!device) {
        Platform::Gfx::Gles::GlesDeviceConfig deviceConfig;
        deviceConfig.screenSize = setup.size;
        deviceConfig.sRGBScreen = true;
        s.device = Platform::Gfx::Gles::GlesDevice::create(deviceConfig, error);
        if (!s.device) {
            error = "cannot start the GLES device: " + error;
            return false;
        }
        device = s.device.get();
    }
    // A cache and a data folder of this run's own: a replay starts as cold as the session it repeats, and
    // with the default settings (Main persists some, such as the default scene, in the data folder).
    s.cacheFolder = config.cacheFolder / ("script-" + std::to_string(::getpid()));
    std::error_code ec;
    // A process id can be used again, so a folder left by an earlier run is cleared first. For
    // process 4242 the run uses script-4242/cache and script-4242/data. A failure to remove it is
    // ignored.
    fs::remove_all(s.cacheFolder, ec);
    // Overwritten after s.cacheFolder was derived from it; the other way round the run's folder
    // would be nested in itself.
    config.cacheFolder = s.cacheFolder / "cache";
    config.dataFolder = s.cacheFolder / "data";
    // The module as a host starts it; its first frame registers the listener and sends onGameReady.
    if (!s.module.start(config, *device, s.host, error)) return false;
    // Fetched after the module has started. The version and path set here are in place before the
    // caller's first step.
    auto& loader = s.module.loader();
    loader.versionAsset = version;
    loader.setPath(s.server->origin() + BuiltinBundles::serverPath);
    return true;
}

Platform::InProcessHost& ScriptSession::host() { return *state_->host; }

ShowroomModule& ScriptSession::module() { return state_->module; }

void ScriptSession::step(float dt) { state_->module.step(dt); }

// Saves the camera target as the last step left it, so a script has to step before it takes a
// shot.
bool ScriptSession::saveFrame(const fs::path& path, std::string& error) {
    return Platform::Graphics::saveToPng(Platform::RenderTargetIdentifier::cameraTarget(), path, error);
}

}  // namespace Showroom::Preview
