#pragma once
// The module as a host embeds it: one object that registers the content types, starts the showroom on
// a graphics device with a host transport, steps its frames, takes the surface size, touch and mouse
// input and the life-cycle events, and stops again, giving back everything it took (scene, pipeline,
// runtime parts, threads, sockets and files), so that it can start again in the same process.
//
// Start loads the application: the authored start-up scene "scenes/startup.json" of the content folder
// (the dispatcher, the main camera with its orbit camera, the root Main with its car loader, views,
// pipeline asset and effect stacks), the default scenes (loadDefaultScenes: the sky system and the
// festival), and hands Main its persisted settings ("settings.json" in the data folder). Main starts in
// the first frame, which start steps: the host then holds the command listener and has "onGameReady".
// The car arrives through the host's commands (setAssetBundlePath, setCar, showCar) or the loader.
//
// Threads: start, step, run, resize, pause, resume and stop on the thread that owns the device (the
// module's main thread); touch, mouse and requestQuit from any thread. One module runs per process at
// a time (the runtime and the module's statics are process-wide).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>

#include <glm/vec2.hpp>

#include "platform/core/ModuleConfig.h"
#include "platform/input/MouseState.h"
#include "platform/input/Touch.h"

namespace Platform {
class Camera;
class HostBridge;
class Player;
class Scene;
class RenderTexture;
class Settings;
namespace Gfx {
class GfxDevice;
}
}  // namespace Platform
namespace XInput {
class CamController;
class InputMgr;
}  // namespace XInput
namespace CarRP {
class CarPipelineAsset;
}
namespace Controller {
class VersionAsset;
}
namespace Controller::App {
class LoaderOuterController;
class Main;
}

namespace Showroom {

class ShowroomModule {
public:
    ShowroomModule();
    // Stops the module if it still runs.
    ~ShowroomModule();
    ShowroomModule(const ShowroomModule&) = delete;
    ShowroomModule& operator=(const ShowroomModule&) = delete;

    // Registers every content type the module's files name; once per process, any later call does nothing.
    static void registerTypes();
    // The version record a common bundle carries (what the loader expects of the car and lighting
    // bundles beside it); null with `error` when it cannot be read.
    static std::shared_ptr<Controller::VersionAsset> bundleVersion(const std::filesystem::path& commonBundle, std::string& error);

    // Starts on `device` (which must outlive the module's run) at the device's screen size, with `host`
    // as the host transport (null: no host; callbacks then only log "... not found"). Empty folders of
    // `config` come from ModuleConfig::desktopDefaults(). False with `error` when the module is running
    // already, the built-in content is missing or the start-up scene cannot be loaded; nothing is left
    // behind then.
    bool start(const Platform::ModuleConfig& config, Platform::Gfx::GfxDevice& device,
               std::shared_ptr<Platform::HostBridge> host, std::string& error);
    bool running() const { return running_; }

    // Puts the effect stack content/assets/<name>.json ("fxDefault", "fxSimple") on the pipeline instead of
    // the authored one (Main's setFX puts fxDefault or fxSimple back); an empty name takes it off. False with `error` when the stack cannot be loaded; the pipeline keeps its stack.
    bool setEffectStack(const std::string& name, std::string& error);

    // One frame with a clock step of dt seconds.
    void step(float dt);
    // Frames on the real clock until requestQuit.
    void run();
    void requestQuit();

    // The surface is now `size` pixels: an offscreen screen is resized, the cameras follow in the next
    // frame. A size that is not positive is refused with an error (which reaches the host).
    void resize(glm::ivec2 size);

    // Any thread. Positions are pixels from the bottom left of the surface; ignored while stopped.
    void touch(std::int32_t pointerId, Platform::TouchPhase phase, glm::vec2 position);
    void mousePosition(glm::vec2 position);
    void mouseButton(Platform::MouseButton button, bool down);
    void scroll(float steps);

    // The host's life cycle: a paused module renders no frames until resumed.
    void pause();
    void resume();

    // Destroys the scene and the pipeline, resets the runtime and gives the device back without any
    // object of the module (GfxDevice::collect); the device and the host are the caller's again. Does
    // nothing when not running.
    void stop();

    // Runs at the start of every frame before the input is sampled (window events). Main thread.
    void setBeforeInput(std::function<void()> hook) { beforeInput_ = std::move(hook); }
    // Runs after the input manager's step, before the scene's updates.
    void setAfterInput(std::function<void()> hook) { afterInput_ = std::move(hook); }

    // The parts of the running module (undefined while stopped).
    const Platform::ModuleConfig& config() const { return config_; }
    Platform::Player& player() const { return *player_; }
    Platform::Scene& scene() const { return *scene_; }
    Platform::Camera& camera() const { return *camera_; }
    XInput::CamController& camController() const { return *camController_; }
    XInput::InputMgr& inputMgr() const;
    Controller::App::Main& main() const { return *main_; }
    Controller::App::LoaderOuterController& loader() const { return *loader_; }

private:
    bool build(Platform::Gfx::GfxDevice& device, std::string& error);
    void teardown();
    void frameStart();

    Platform::ModuleConfig config_;
    Platform::Gfx::GfxDevice* device_ = nullptr;
    std::unique_ptr<Platform::Scene> scene_;
    std::unique_ptr<Platform::Player> player_;
    std::shared_ptr<CarRP::CarPipelineAsset> pipelineAsset_;
    std::shared_ptr<Platform::Settings> settings_;
    // The reflection map last bound for the glass (compared only, never used).
    const Platform::RenderTexture* glassReflection_ = nullptr;
    Platform::Camera* camera_ = nullptr;
    XInput::CamController* camController_ = nullptr;
    Controller::App::Main* main_ = nullptr;
    Controller::App::LoaderOuterController* loader_ = nullptr;
    std::function<void()> beforeInput_;
    std::function<void()> afterInput_;
    std::uint64_t logListener_ = 0;
    bool running_ = false;
    // Held shared by the input calls of any thread, exclusively while the runtime starts and resets.
    mutable std::shared_mutex inputGate_;
    // Written under inputGate_ (exclusive); read under it (shared) by the input calls.
    bool acceptsInput_ = false;
};

}  // namespace Showroom
