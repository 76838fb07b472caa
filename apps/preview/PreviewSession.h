#pragma once
// One preview of one car, shared by the runner and the viewer: the module (ShowroomModule) started on a
// given device with the in-process host that prints every callback, the loopback server with the
// built-in bundles that the loader of the module's application root downloads from, and the camera
// framing of the car. A load runs on the module's frames until the car is shown (Main's showCar, its
// drive-in finished, the camera placed to fit it) or the loader reported an error.
//
// Main thread only. One session per process at a time (one module runs at a time).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "showroom/car_rp/ERenderState.h"
#include "platform/core/ModuleConfig.h"
#include "showroom/module/ShowroomModule.h"
#include "showroom/x_input/CamPreset.h"

namespace Platform {
class BundleServer;
class InProcessHost;
}  // namespace Platform

namespace Showroom::Preview {

class PreviewSession {
public:
    enum class LoadState { Idle, Loading, Shown, Failed };

    struct Setup {
        std::string car;
        // Built-in bundles; empty: BuiltinBundles::findFolder.
        std::filesystem::path bundleFolder;
        // Where the host's callbacks are printed; must outlive the session.
        std::ostream* out = nullptr;
        // Folders of the module; an empty data folder is one of the run's own (default settings), other
        // empty fields come from ModuleConfig::desktopDefaults().
        Platform::ModuleConfig module;
        // The effect stack of the pipeline, content/assets/<fx>.json ("fxDefault", "fxSimple"); "none": no
        // stack; empty: the application's authored one.
        std::string fx;
    };

    PreviewSession();
    ~PreviewSession();
    PreviewSession(const PreviewSession&) = delete;
    PreviewSession& operator=(const PreviewSession&) = delete;

    // Starts everything on `device` (which must outlive the session) at the device's screen size. False
    // with `error` naming what is missing (content, built-in bundles for the car, the server).
    bool start(Platform::Gfx::GfxDevice& device, const Setup& setup, std::string& error);

    // Asks the loader for the car; the frames that follow load it.
    void beginLoad();
    LoadState loadState() const { return loadState_; }
    // The loader's error ("Load ... failed"), once Failed.
    const std::string& loadError() const { return loadError_; }
    // Steps frames of `dt` until the car is shown or failed, or `timeoutSeconds` of wall time passed.
    bool loadCar(float timeoutSeconds, std::string& error);

    // One frame with a clock step of dt seconds.
    void step(float dt);
    // Frames of dt until the reflection refresh has no work left and the camera no longer damps (at least
    // `minFrames`, at most `maxFrames`); false when that took more than maxFrames.
    bool settle(float dt, int minFrames = 3, int maxFrames = 240);
    // Frames on the real clock until requestQuit.
    void run();

    // Runs at the start of every frame before the input is sampled (window events).
    void setBeforeInput(std::function<void()> hook) { module_.setBeforeInput(std::move(hook)); }

    // The front three-quarter view of the car: the default preset's angles from the car's front, centred
    // on the bounds of its visible renderers and far enough that the car fits the screen.
    XInput::CamPreset carPreset() const;
    // The rear three-quarter view: carPreset turned by 180 degrees.
    XInput::CamPreset rearPreset() const;
    void setPreset(const XInput::CamPreset& preset);
    // Turns the camera to `yaw` degrees about the car at once.
    void setYaw(float yaw);
    // Shows only the car, over a flat linear colour: the scene's own drawn objects and sky are left out
    // (its light stays).
    void showFlatBackdrop(const glm::vec3& colour);

    // Writes the screen as it stands after the last frame to `path` (folders are made).
    bool saveFrame(const std::filesystem::path& path, std::string& error);

    // "live", "cache" or "still"; "none" without a pipeline.
    std::string renderStateName() const;
    static const char* renderStateName(CarRP::ERenderState state);

    ShowroomModule& showroom() { return module_; }
    Platform::Player& player() { return module_.player(); }
    Platform::Scene& scene() { return module_.scene(); }
    Platform::Camera& camera() const { return module_.camera(); }
    XInput::CamController& camController() const { return module_.camController(); }
    XInput::InputMgr& inputMgr() const { return module_.inputMgr(); }
    Controller::App::LoaderOuterController& loader() const { return module_.loader(); }
    Platform::InProcessHost& host() const { return *host_; }
    const Platform::ModuleConfig& module() const { return module_.config(); }

private:
    void updateLoad();

    ShowroomModule module_;
    std::filesystem::path cacheFolder_;
    std::string car_;
    std::shared_ptr<Platform::InProcessHost> host_;
    std::unique_ptr<Platform::BundleServer> server_;
    LoadState loadState_ = LoadState::Idle;
    // Shown by Main, waiting for its drive-in to finish.
    bool driving_ = false;
    std::string loadError_;
};

}  // namespace Showroom::Preview
