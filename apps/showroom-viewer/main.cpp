// showroom-viewer: the showroom in an SDL2 window, driven as a host app drives it. The car is loaded
// with the host commands (setCar, showCar, then setView 0: the start-up scene's default view with its
// limits); keys and console lines (stdin, script lines as in docs/SCRIPTS.md) send host commands through
// the module's listener; mouse and touch go through the input manager to the orbit camera. The load
// progress, the render state (live, cache, still), the frame rate and the last answer are drawn in the
// window and shown in its title. `--record FILE` writes the session as a script.
// Exit codes: 0 closed, 1 the viewer failed, 2 bad arguments.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "apps/cli/ToolCommandLine.h"
#include "apps/preview/PreviewSession.h"
#include "apps/preview/ScriptSession.h"
#include "showroom/script/Script.h"
#include "showroom/script/ScriptRecorder.h"
#include "showroom/script/ScriptRunner.h"
#include "apps/showroom-viewer/TextOverlay.h"
#include "apps/showroom-viewer/ViewerConsole.h"
#include "apps/showroom-viewer/ViewerKeys.h"
#include "apps/showroom-viewer/ViewerWindow.h"
#include "platform/core/Application.h"
#include "platform/core/Player.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "platform/host/InProcessHost.h"
#include "showroom/module/ShowroomModule.h"
#include "platform/input/Input.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/controller_app/LoaderOuterController.h"

namespace {

namespace fs = std::filesystem;
using Showroom::Preview::PreviewSession;
using Showroom::Viewer::ViewerKeys;
using Showroom::Viewer::ViewerWindow;
using Clock = std::chrono::steady_clock;

struct ViewerOptions {
    std::string car = "DemoSedan";
    int width = 1280;
    int height = 720;
    std::string fx;
    fs::path record;
    fs::path shots = ".";
    bool console = true;
};

// Frames per second measured over windows of this many seconds.
constexpr double fpsWindowSeconds = 0.5;
// The frame step while recording (a fixed step replays the same frames) and the fastest pace.
constexpr float recordFrameTime = 1.0f / 30.0f;
constexpr double minFrameSeconds = 1.0 / 60.0;

// "live", "cache" or "still"; "none" before the pipeline runs.
std::string renderStateName() {
    auto* pipeline = CarRP::CarPipeline::Instance();
    return pipeline ? PreviewSession::renderStateName(pipeline->renderState()) : "none";
}

Showroom::Script::Step command(std::string name, std::vector<Platform::HostValue> args) {
    Showroom::Script::Step step;
    step.kind = Showroom::Script::Step::Kind::Command;
    step.name = std::move(name);
    step.args = std::move(args);
    return step;
}

std::string shotName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "viewer-%03d.png", index);
    return name;
}

int view(const ViewerOptions& options) {
    std::string error;
    auto window = ViewerWindow::create("Showroom - " + options.car, {options.width, options.height}, error);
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

    std::ofstream recordFile;
    std::shared_ptr<Showroom::Script::ScriptRecorder> recorder;
    if (!options.record.empty()) {
        recordFile.open(options.record, std::ios::binary | std::ios::trunc);
        if (!recordFile) {
            std::cerr << "showroom-viewer: cannot write the record " << options.record.string() << "\n";
            return 1;
        }
        recorder = std::make_shared<Showroom::Script::ScriptRecorder>(recordFile, recordFrameTime);
        const std::string size = std::to_string(options.width) + "x" + std::to_string(options.height);
        recorder->comment("a showroom-viewer session at " + size + "; replay: showroom-run script " +
                          options.record.filename().string() + " --size " + size);
        // Touches record and replay; the mouse's left button becomes finger 0.
        window->mouseAsTouch = true;
        window->touchObserver = [recorder](std::int32_t finger, Platform::TouchPhase phase, glm::vec2 p) {
            recorder->touch(finger, phase, p);
        };
    }

    // The module as showroom-run script starts it, so that a recorded session replays to the same frames.
    Showroom::Preview::ScriptSession session;
    Showroom::Preview::ScriptSession::Setup setup;
    setup.size = {options.width, options.height};
    setup.device = device.get();
    if (!session.start(setup, error)) {
        std::cerr << "showroom-viewer: " << error << "\n";
        return 1;
    }
    if (!options.fx.empty() && !session.module().setEffectStack(options.fx == "none" ? std::string() : options.fx, error)) {
        std::cerr << "showroom-viewer: " << error << "\n";
        return 1;
    }
    // The still state composites its cached picture every frame, so that the overlay stays current. Not
    // while recording: the composite's clock would differ from a replay's, whose still state draws nothing
    // (the overlay then shows the last live frame's state until the next one).
    CarRP::CarPipeline::enableOverlay = !recorder;
    auto overlay = Showroom::Viewer::TextOverlay::create(error);
    if (!overlay) {
        std::cerr << "showroom-viewer: the text overlay: " << error << "\n";
        return 1;
    }

    bool open = true;
    session.module().setBeforeInput([&] {
        if (!window->pumpEvents(Platform::Input::main())) open = false;
    });
    Showroom::Script::RunOptions runOptions;
    runOptions.out = &std::cout;
    runOptions.scriptName = "console";
    runOptions.frameTime = recordFrameTime;
    runOptions.recorder = recorder;
    // Screenshots and relative console shots land in --shots; a record names them relative, so that a
    // replay writes them into its own folder.
    runOptions.baseFolder = options.shots;
    Showroom::Script::ScriptRunner runner(session, runOptions);
    std::string lastAnswer;
    const auto run = [&](const Showroom::Script::Step& step) {
        if (!runner.execute(step)) {
            std::cerr << "showroom-viewer: " << runner.lastError() << std::endl;
            lastAnswer = runner.lastError();
            return false;
        }
        return true;
    };

    std::unique_ptr<Showroom::Viewer::ViewerConsole> console;
    if (options.console) console = std::make_unique<Showroom::Viewer::ViewerConsole>(std::cin);
    int consoleLine = 0;
    ViewerKeys keys;
    int shots = 0;

    // The car arrives as a host brings it: setCar, showCar once loaded, the default view once it drove in.
    enum class Phase { Loading, Driving, Shown, Failed } phase = Phase::Loading;
    run(command("setCar", {options.car}));
    auto& host = session.host();
    int result = 0;

    auto windowStart = Clock::now();
    int framesInWindow = 0;
    float fps = 0.0f;
    std::string shownTitle;
    auto lastFrame = Clock::now();
    while (open) {
        const auto frameBegin = Clock::now();
        // The real clock (at most 0.1 s a frame), or the fixed step of a recording.
        const double real = std::min(0.1, std::chrono::duration<double>(frameBegin - lastFrame).count());
        lastFrame = frameBegin;
        runner.frame(recorder ? recordFrameTime : float(std::max(real, 1e-3)));

        if (phase == Phase::Loading && host.callCount("onLoadCarError") > 0) {
            const auto failed = host.lastCall("onLoadCarError");
            std::cerr << "showroom-viewer: loading '" << options.car << "' failed: "
                      << (failed && !failed->args.empty() ? Showroom::Script::formatValue(failed->args.front()) : "") << std::endl;
            phase = Phase::Failed;
            result = 1;
            break;
        }
        if (phase == Phase::Loading && host.callCount("onLoadCarFinish") > 0) {
            run(command("showCar", {}));
            phase = Phase::Driving;
        } else if (phase == Phase::Driving && host.callCount("onCarAnimationFinish") > 0) {
            run(command("setView", {0}));
            phase = Phase::Shown;
            std::cout << "viewer: showing " << options.car << std::endl;
        }

        for (SDL_Keycode key : window->takeKeys()) {
            auto press = keys.press(key);
            if (press.action == ViewerKeys::Action::Quit) open = false;
            if (press.action == ViewerKeys::Action::Screenshot) {
                Showroom::Script::Step shot;
                shot.kind = Showroom::Script::Step::Kind::Shot;
                shot.file = shotName(shots++);
                if (run(shot)) {
                    const fs::path written = options.shots / shot.file;
                    std::cout << "screenshot: " << written.string() << std::endl;
                    lastAnswer = "wrote " + written.string();
                }
            }
            for (const auto& step : press.commands)
                if (run(step) && runner.listener()) lastAnswer = step.name + " sent";
        }
        while (console) {
            auto line = console->poll();
            if (!line) break;
            ++consoleLine;
            if (*line == "quit" || *line == "exit") {
                open = false;
                break;
            }
            const auto parsed = Showroom::Script::parseScript(*line);
            if (!parsed.script) {
                std::cerr << "showroom-viewer: console:" << consoleLine << ": " << parsed.error.substr(parsed.error.find(':') + 2)
                          << std::endl;
                lastAnswer = parsed.error.substr(parsed.error.find(':') + 2);
                continue;
            }
            for (auto step : parsed.script->steps) {
                step.line = consoleLine;
                if (run(step)) lastAnswer = "> " + *line;
            }
        }

        ++framesInWindow;
        const double elapsed = std::chrono::duration<double>(Clock::now() - windowStart).count();
        if (elapsed >= fpsWindowSeconds) {
            fps = float(framesInWindow / elapsed);
            framesInWindow = 0;
            windowStart = Clock::now();
        }
        const std::string state = phase == Phase::Loading
                                      ? "loading " + std::to_string(int(session.module().loader().progress() * 100.0f)) + "%"
                                      : phase == Phase::Driving ? "driving in" : renderStateName();
        std::string title = Showroom::Viewer::viewerTitle(options.car, fps, state);
        if (title != shownTitle) {
            window->setTitle(title);
            shownTitle = title;
        }
        char rate[32];
        std::snprintf(rate, sizeof rate, "%.1f fps", double(fps));
        overlay->setTop({options.car + "  " + state, rate});
        overlay->setBottom(lastAnswer.empty() ? std::string(ViewerKeys::help()).substr(6, 72) : lastAnswer);

        // At the frame rate the pipeline asks for (15 or 30 once still), never faster than 60 a second.
        const int target = Platform::Application::targetFrameRate();
        const double pace = target > 0 ? std::max(minFrameSeconds, 1.0 / double(target)) : minFrameSeconds;
        const double spent = std::chrono::duration<double>(Clock::now() - frameBegin).count();
        if (spent < pace) std::this_thread::sleep_for(std::chrono::duration<double>(pace - spent));
    }
    if (recorder) recorder->flush();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("The showroom in a window: load a car, turn around it, send host commands by key or console line.\n" +
                     std::string(ViewerKeys::help()) +
                     "console (stdin): script lines (docs/SCRIPTS.md), e.g. 'setCarPaint 2', 'setDoor 0 1 => ok'; 'quit' closes",
                 "showroom-viewer");
    Showroom::Cli::setUp(app);
    ViewerOptions options;
    app.add_option("--car", options.car, "the car to load (default DemoSedan)");
    Showroom::Cli::addSize(app, "--size", options.width, options.height, "the window size");
    app.add_option("--fx", options.fx, "the effect stack content/assets/<fx>.json, or none (default: the authored one)");
    app.add_option("--record", options.record, "writes the session (commands, touches, frames) as a script");
    app.add_option("--shots", options.shots, "the folder the s key writes screenshots into (default: here)");
    bool noConsole = false;
    app.add_flag("--no-console", noConsole, "reads no console lines from stdin");
    if (auto code = Showroom::Cli::parse(app, argc, argv)) return *code;
    options.console = !noConsole;
    return view(options);
}
