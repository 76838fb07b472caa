// preview-car CAR OUT.png: starts the installed module offscreen, loads CAR from the installed bundles
// (a file:// bundle location), shows it and writes one frame. Exit codes: 0 written, 1 failed.

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/gfx/gles/GlesDevice.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderTargetIdentifier.h"
#include "showroom/controller_app/LoaderOuterController.h"
#include "showroom/module/ShowroomModule.h"
#include "showroom/x_input/CamController.h"
#include "platform/core/SceneObject.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: preview-car CAR OUT.png\n";
        return 1;
    }
    const fs::path data = SHOWROOM_DATA_DIR;
    // The process id keeps the data and cache folders of simultaneous runs apart.
    const fs::path work = fs::temp_directory_path() / ("showroom-consumer-" + std::to_string(::getpid()));
    std::string error;
    Platform::Gfx::Gles::GlesDeviceConfig deviceConfig;
    deviceConfig.screenSize = {320, 180};
    // Declared before the module, which is started with a reference to it, so on every return the
    // device is destroyed after the module.
    auto device = Platform::Gfx::Gles::GlesDevice::create(deviceConfig, error);
    if (!device) {
        std::cerr << "no GLES device: " << error << "\n";
        return 1;
    }
    Platform::ModuleConfig config;
    config.contentFolder = data / "content";
    config.dataFolder = work / "data";
    config.cacheFolder = work / "cache";
    Showroom::ShowroomModule module;
    if (!module.start(config, *device, nullptr, error)) {
        std::cerr << "start: " << error << "\n";
        return 1;
    }
    auto& loader = module.loader();
    // The version has to be on the loader before load() is called; a null result ends the run with
    // the reason in `error`.
    loader.versionAsset = Showroom::ShowroomModule::bundleVersion(data / "bundles" / "Windows" / "common.ab", error);
    if (!loader.versionAsset) {
        std::cerr << "bundle version: " << error << "\n";
        return 1;
    }
    loader.setPath("file://" + (data / "bundles").string() + "/");
    loader.load(argv[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // The body runs once before the condition is read. Each step advances the module by 1/30 s,
    // while the deadline counts 120 s of real time.
    do {
        module.step(1.0f / 30.0f);
    } while ((loader.isLoadingCar || loader.runningTasks() > 0) && std::chrono::steady_clock::now() < deadline);
    // Covers a failed load as well as one cut off by the deadline.
    if (!loader.goCar()) {
        std::cerr << "the car did not load\n";
        return 1;
    }
    loader.goCar()->setActive(true);
    // The front three-quarter view of a car at the origin (its front faces +Z).
    XInput::CamPreset view;
    view.yaw = 225.0f;
    view.origin = {0.0f, 0.7f, 0.0f};
    view.posZ = -9.0f;
    module.camController().setPreset(view);
    // One second of module time passes between setting the view and saving the picture.
    for (int i = 0; i < 30; ++i) module.step(1.0f / 30.0f);
    if (!Platform::Graphics::saveToPng(Platform::RenderTargetIdentifier::cameraTarget(), argv[2], error)) {
        std::cerr << "cannot write " << argv[2] << ": " << error << "\n";
        return 1;
    }
    // Stopped first, so that the module has finished with its folders before they are deleted.
    module.stop();
    std::error_code ec;
    // With an error code instead of an exception, a failed cleanup doesn't spoil a picture that
    // has already been written.
    fs::remove_all(work, ec);
    std::cout << "previewed " << argv[1] << " into " << argv[2] << "\n";
    return 0;
}
