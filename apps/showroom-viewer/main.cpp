// showroom-viewer: the preview in an SDL2 window. Loads the car like showroom-run, then runs on the real
// clock: mouse and touch go through the input manager to the orbit camera, and the title shows the
// frame rate and the render state (live, cache, still), so that lazy rendering can be watched.
// Exit codes: 0 closed, 1 the preview failed, 2 bad arguments.

#include <chrono>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "apps/cli/ToolCommandLine.h"
#include "apps/preview/PreviewOptions.h"
#include "apps/preview/PreviewSession.h"
#include "apps/showroom-viewer/ViewerWindow.h"
#include "showroom/controller_app/LoaderOuterController.h"
#include "platform/core/Player.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "platform/input/Input.h"

namespace {

using Showroom::Preview::PreviewOptions;
using Showroom::Preview::PreviewSession;
using Showroom::Viewer::ViewerWindow;

// Frames per second measured over windows of this many seconds.
constexpr double fpsWindowSeconds = 0.5;

int view(const PreviewOptions& options) {
    std::string error;
    auto window = ViewerWindow::create("Showroom - " + options.car, options.size, error);
    if (!window) {
        std::cerr << "showroom-viewer: " << error << "\n";
        return 1;
    }
    Platform::Gfx::Gles::GlesDeviceConfig config;
    config.nativeWindow = window->nativeWindow();
    config.sRGBScreen = true;
    config.nativeDisplay = window->nativeDisplay();
    auto device = Platform::Gfx::Gles::GlesDevice::create(config, error);
    if (!device) {
        std::cerr << "showroom-viewer: cannot start the GLES device: " << error << "\n";
        return 1;
    }
    std::cout << "device: " << device->caps().name << " (" << device->contextKind() << ")" << std::endl;

    PreviewSession session;
    PreviewSession::Setup setup;
    setup.car = options.car;
    setup.fx = options.fx;
    setup.out = &std::cout;
    if (!session.start(*device, setup, error)) {
        std::cerr << "showroom-viewer: " << error << "\n";
        return 1;
    }

    int result = 0;
    using Clock = std::chrono::steady_clock;
    auto windowStart = Clock::now();
    int framesInWindow = 0;
    float fps = 0.0f;
    std::string shownTitle;
    session.setBeforeInput([&] {
        if (!window->pumpEvents(Platform::Input::main())) session.player().requestQuit();
        if (session.loadState() == PreviewSession::LoadState::Failed) {
            std::cerr << "showroom-viewer: loading '" << options.car << "' failed: " << session.loadError() << "\n";
            result = 1;
            session.player().requestQuit();
        }
        ++framesInWindow;
        const double elapsed = std::chrono::duration<double>(Clock::now() - windowStart).count();
        if (elapsed >= fpsWindowSeconds) {
            fps = float(framesInWindow / elapsed);
            framesInWindow = 0;
            windowStart = Clock::now();
        }
        const std::string state = session.loadState() == PreviewSession::LoadState::Loading
                                      ? "loading " + std::to_string(int(session.loader().progress() * 100.0f)) + "%"
                                      : session.renderStateName();
        std::string title = Showroom::Viewer::viewerTitle(options.car, fps, state);
        if (title != shownTitle) {
            window->setTitle(title);
            shownTitle = std::move(title);
        }
    });
    session.beginLoad();
    session.run();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 1 && args.front() == "--version") {
        std::cout << "showroom-viewer " << Showroom::Cli::version() << "\n";
        return 0;
    }
    const auto parsed = Showroom::Preview::parseViewerArguments(args);
    if (parsed.help) {
        std::cout << Showroom::Preview::viewerUsage();
        return 0;
    }
    if (!parsed.options) {
        std::cerr << "showroom-viewer: " << parsed.error << "\n" << Showroom::Preview::viewerUsage();
        return 2;
    }
    return view(*parsed.options);
}
