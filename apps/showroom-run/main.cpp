// showroom-run: the headless preview. Starts the module on an offscreen GLES device, serves the built-in
// bundles on a loopback port, loads the car through the loader, places the camera from the car's preset
// (or turns it around the car) and writes PNG frames, printing every host callback as it arrives.
// Exit codes: 0 done, 1 the preview failed, 2 bad arguments.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "apps/frame-writer/FrameWriter.h"
#include "apps/preview/PreviewOptions.h"
#include "apps/preview/PreviewSession.h"
#include "apps/showroom-run/RunCommandLine.h"
#include "apps/showroom-run/ScriptCommand.h"
#include "platform/core/Transform.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderTargetIdentifier.h"
#include "showroom/xrp/XPipeline.h"

namespace {

using Showroom::Preview::PreviewOptions;
using Showroom::Preview::PreviewSession;

// Wall-clock seconds a load may take (llvmpipe and a loopback server: far less in practice).
constexpr float loadTimeoutSeconds = 120.0f;
constexpr float frameTime = 1.0f / 30.0f;

std::string frameName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04d.png", index);
    return name;
}

int preview(const PreviewOptions& options) {
    std::string error;
    Platform::Gfx::Gles::GlesDeviceConfig config;
    config.screenSize = options.size;
    config.sRGBScreen = true;
    auto device = Platform::Gfx::Gles::GlesDevice::create(config, error);
    if (!device) {
        std::cerr << "showroom-run: cannot start the GLES device: " << error << "\n";
        return 1;
    }
    std::cout << "device: " << device->caps().name << " (" << device->contextKind() << "), " << options.size.x << "x"
              << options.size.y << std::endl;

    PreviewSession session;
    PreviewSession::Setup setup;
    setup.car = options.car;
    setup.fx = options.fx;
    setup.out = &std::cout;
    if (!session.start(*device, setup, error)) {
        std::cerr << "showroom-run: " << error << "\n";
        return 1;
    }
    if (!session.loadCar(loadTimeoutSeconds, error)) {
        std::cerr << "showroom-run: " << error << "\n";
        return 1;
    }
    if (options.backdrop) session.showFlatBackdrop(*options.backdrop);
    // The reflection refresh is spread over frames; the first PNG waits for it.
    if (!session.settle(frameTime)) std::cerr << "showroom-run: the reflection refresh did not finish; writing the frames anyway\n";

    std::error_code made;
    std::filesystem::create_directories(options.out, made);
    if (made) {
        std::cerr << "showroom-run: cannot make " << options.out.string() << ": " << made.message() << "\n";
        return 1;
    }
    // The frame loop only reads each frame back; encoding and writing run on the writer's thread.
    Showroom::FrameWriter::FrameWriter writer;
    const float startYaw = session.carPreset().yaw;
    {
        // Where the camera stands, for peers that render the same view (bench/peer).
        const glm::vec3 eye = session.camera().transform()->position();
        const glm::vec3 target = session.carPreset().origin;
        std::cout << "camera: position " << eye.x << " " << eye.y << " " << eye.z << " target " << target.x << " " << target.y
                  << " " << target.z << " fov " << session.camera().fieldOfView() << std::endl;
        // And the key light: the direction towards it and its colour (a white Lambert surface facing it shows this colour).
        const glm::vec3 l = XRP::XPipeline::_WorldSpaceLightPos0;
        const Platform::Color c = XRP::XPipeline::_LightColor0;
        std::cout << "light: direction " << l.x << " " << l.y << " " << l.z << " colour " << c.r << " " << c.g << " " << c.b
                  << std::endl;
    }
    for (int i = 0; i < options.frames; ++i) {
        if (options.orbit) session.setYaw(startYaw + 360.0f * float(i) / float(options.frames));
        const auto begin = std::chrono::steady_clock::now();
        session.step(frameTime);
        const auto path = options.out / frameName(i);
        // Outside a camera the camera target is the screen. Reading it back also waits for the frame.
        auto image = Platform::Graphics::readPixels(Platform::RenderTargetIdentifier::cameraTarget());
        const double frameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        if (image.empty()) {
            std::cerr << "showroom-run: cannot read frame " << i << " back\n";
            return 1;
        }
        if (!writer.write(std::move(image), path, error)) {
            std::cerr << "showroom-run: " << error << "\n";
            return 1;
        }
        std::cout << "frame: " << path.string() << " (" << session.renderStateName() << ") " << frameMs << " ms" << std::endl;
    }
    if (!writer.finish(error)) {
        std::cerr << "showroom-run: " << error << "\n";
        return 1;
    }
    std::cout << "wrote " << options.frames << (options.frames == 1 ? " frame" : " frames") << " to "
              << options.out.string() << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Showroom::Run::RunCommandLine line;
    if (auto code = Showroom::Run::parseRunCommandLine(argc, argv, line, std::cout, std::cerr)) return *code;
    if (line.command == Showroom::Run::RunCommandLine::Command::Script)
        return Showroom::Run::runScriptCommand(line.script, std::cout, std::cerr);
    if (line.command == Showroom::Run::RunCommandLine::Command::Sheet) {
        std::string error;
        if (!Showroom::Run::writeContactSheet(line.sheet, error)) {
            std::cerr << "showroom-run: " << error << "\n";
            return 1;
        }
        std::cout << "wrote the contact sheet " << line.sheet.out.string() << " of " << line.sheet.frames.size() << " frames" << std::endl;
        return 0;
    }
    return preview(line.preview);
}
