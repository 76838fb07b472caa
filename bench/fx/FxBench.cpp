// The effect stack on the GLES device (Mesa's llvmpipe when run headless) at 1280x720: one frame of the
// stack from an HDR scene picture into a target, submitted and one pixel read back so that each
// iteration includes the rasterisation. One case per module alone in a stack (the uber pass included),
// the uber pass alone, and the authored stacks fxDefault and fxSimple. A module's own cost is its case
// minus "UberOnly".
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "showroom/fx/FXRegistration.h"
#include "showroom/fx/ModuleBloom.h"
#include "showroom/fx/ModuleBlur.h"
#include "showroom/fx/ModuleChromaticAberrationAfterUber.h"
#include "showroom/fx/ModuleColorAdjust.h"
#include "showroom/fx/ModuleColorGradingHDR.h"
#include "showroom/fx/ModuleFXAA.h"
#include "showroom/fx/ModuleSharpen.h"
#include "showroom/fx/ModuleVignette.h"
#include "showroom/fx/PostProcessingAsset.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderContext.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "platform/serialize/ContentLibrary.h"

namespace {

using namespace Platform;

// Shared by the device, the screen, the source picture and the target, so the stack runs at one
// size throughout.
constexpr glm::ivec2 kSize{1280, 720};

// The environment variable wins over the directory compiled in, so the same binary can run against
// another content tree.
std::filesystem::path contentDir() {
    const char* dir = std::getenv("SHOWROOM_CONTENT_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(SHOWROOM_BENCH_CONTENT_DIR);
}

std::shared_ptr<Shader> shader(const std::string& file) { return Shader::loadFile(contentDir() / "shaders" / "pipeline" / file); }

std::shared_ptr<Material> material(const std::string& file) { return std::make_shared<Material>(shader(file), file); }

// The base for the module cases: it has the uber material and the copy shader but no modules, so
// its cost is what those cases have in common.
std::shared_ptr<FX::PostProcessingAsset> emptyStack() {
    auto fx = std::make_shared<FX::PostProcessingAsset>();
    fx->matUber = material("FXUber.shader");
    fx->shaderCopy = shader("FXCopy.shader");
    return fx;
}

// Builds a stack holding a single module of type T. An omitted tune is an empty std::function,
// which tests false, so the module keeps its default settings.
template <class T>
std::shared_ptr<FX::PostProcessingAsset> stackWith(const std::string& shaderFile, const std::function<void(T&)>& tune = {}) {
    auto fx = emptyStack();
    auto m = std::make_shared<T>();
    // Resolved at compile time: a module type without an accessible mat member skips this line,
    // and shaderFile is then never loaded.
    if constexpr (requires { m->mat; }) m->mat = material(shaderFile);
    if (tune) tune(*m);
    fx->modules.push_back(m);
    return fx;
}

std::shared_ptr<FX::PostProcessingAsset> authored(const std::string& name) {
    FX::registerFXTypes();
    // Built on the first call and shared by later ones, so the content directory is read from the
    // environment only once for the authored stacks.
    static ContentLibrary library(contentDir());
    return library.loadAs<FX::PostProcessingAsset>("assets/" + name + ".json");
}

// Takes a factory instead of a finished stack because shaders and materials are to be loaded only
// after the device and screen size are set below. A null result skips the case with an error.
void runStack(benchmark::State& state, const std::function<std::shared_ptr<FX::PostProcessingAsset>()>& make) {
    Log::setConsoleOutput(false);
    std::string error;
    Gfx::Gles::GlesDeviceConfig config;
    config.screenSize = kSize;
    auto device = Gfx::Gles::GlesDevice::create(config, error);
    if (!device) {
        state.SkipWithError(error.c_str());
        return;
    }
    Graphics::setDevice(device.get());
    Screen::setSize(kSize.x, kSize.y);
    Scene scene;
    auto* camera = scene.createObject("Main Camera")->addComponent<Camera>();
    auto fx = make();
    if (!fx) {
        state.SkipWithError("no stack");
        return;
    }
    // A picture with highlights above white for the bloom and edges for FXAA and sharpening.
    auto picture = std::make_shared<Texture2D>(kSize.x, kSize.y, Gfx::Format::RGBA16F, false, "Scene");
    // Filled row by row with x running fastest, one entry per pixel, which is the order setPixels
    // receives.
    std::vector<Color> pixels;
    pixels.reserve(static_cast<std::size_t>(kSize.x * kSize.y));
    for (int y = 0; y < kSize.y; ++y)
        for (int x = 0; x < kSize.x; ++x) {
            // Diagonal bands 37 pixels wide. On row 0, x from 0 to 36 is a stripe and 37 to 73 is
            // dark; every two rows down the pattern moves one pixel left.
            const bool stripe = ((x + y / 2) / 37) % 2 == 0;
            // The picture divides into 8 by 8 cells of 160x90, and a cell whose column and row add
            // up to a multiple of 5 gets a 20x10 lamp in its corner. Cell (1, 4) has one, covering
            // x 160 to 179 and y 360 to 369. Lamps take precedence over stripes, and their values
            // up to 6 need the half-float format.
            const bool lamp = (x / 160 + y / 90) % 5 == 0 && x % 160 < 20 && y % 90 < 10;
            pixels.push_back(lamp ? Color(6, 5, 4, 1) : stripe ? Color(0.6f, 0.3f, 0.2f, 1) : Color(0.05f, 0.1f, 0.3f, 1));
        }
    picture->setPixels(pixels);
    auto dst = std::make_shared<RenderTexture>(RenderTextureDescriptor(kSize.x, kSize.y, Gfx::Format::RGBA8, 0), "Out");
    dst->create();
    // Describes the HDR source, not the target: the stack reads half-float colour and ends in the
    // 8-bit dst.
    const RenderTextureDescriptor desc(kSize.x, kSize.y, Gfx::Format::RGBA16F, 0);
    int frame = 1;
    // One complete frame, used for both the warm-up and the timed loop. The read-back is recorded
    // after the effects in the same command buffer, so it depends on their finished result. The
    // camera properties are set up before that buffer executes, and the frame number advances on
    // each call.
    const auto render = [&] {
        CommandBuffer cmd("FX");
        fx->render(cmd, *camera, desc, RenderTargetIdentifier(picture), RenderTargetIdentifier(dst), false);
        auto image = std::make_shared<Gfx::Image>();
        cmd.readPixels(RenderTargetIdentifier(dst), image);
        RenderContext context(*device);
        context.beginFrame(frame++);
        context.setupCameraProperties(*camera);
        context.executeCommandBuffer(cmd);
        context.submit();
        context.endFrame();
    };
    // Kept outside the timed loop so that these one-time costs don't distort the average.
    render();  // programs compiled, the grading table baked
    for (auto _ : state) render();
    // kIsRate divides the count by the elapsed time, which is wall-clock time under UseRealTime:
    // 100 iterations in 2 seconds show as 50.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The global pointer is cleared before the local device is destroyed at the end of the
    // function, so the next case doesn't start with a dangling one.
    Graphics::setDevice(nullptr);
}

}  // namespace

// Wall-clock time is used because llvmpipe rasterises on worker threads, whose work the main
// thread's CPU time would leave out.
BENCHMARK_CAPTURE(runStack, UberOnly, [] { return emptyStack(); })->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(runStack, ColorGradingHDR, [] { return stackWith<FX::ModuleColorGradingHDR>("FXLutBake.shader"); })
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(runStack, BloomHighQuality, [] { return stackWith<FX::ModuleBloom>("FXBloom.shader"); })->Unit(benchmark::kMillisecond)->UseRealTime();
// Same module and shader as the case above with only the quality flag changed, so the difference
// between the two is the price of high quality.
BENCHMARK_CAPTURE(runStack, BloomLowQuality,
                  [] { return stackWith<FX::ModuleBloom>("FXBloom.shader", [](auto& m) { m._highQuality = false; }); })
    ->Unit(benchmark::kMillisecond)->UseRealTime();
// Regions 0 and 1 are filled in and the region number is set to 2 to match.
BENCHMARK_CAPTURE(runStack, BlurTwoRegions,
                  [] {
                      return stackWith<FX::ModuleBlur>("FXBlur.shader", [](auto& m) {
                          m.setRegion(0, {0.1f, 0.1f, 0.4f, 0.4f}, 12.0f);
                          m.setRegion(1, {0.5f, 0.5f, 0.9f, 0.8f}, 12.0f);
                          m.setRegionNum(2);
                      });
                  })
    ->Unit(benchmark::kMillisecond)->UseRealTime();
// Turns fastMode off explicitly; FXAAFast below leaves the module untouched and so measures its
// default setting.
BENCHMARK_CAPTURE(runStack, FXAA, [] { return stackWith<FX::ModuleFXAA>("FXAA.shader", [](auto& m) { m.fastMode = false; }); })
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(runStack, FXAAFast, [] { return stackWith<FX::ModuleFXAA>("FXAA.shader"); })->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(runStack, SharpenCAS, [] { return stackWith<FX::ModuleSharpen>("FXSharpen.shader"); })->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(runStack, ChromaticAberrationAfterUber,
                  [] { return stackWith<FX::ModuleChromaticAberrationAfterUber>("FXChromaticAberration.shader"); })
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(runStack, ColorAdjust, [] { return stackWith<FX::ModuleColorAdjust>("FXColorAdjust.shader"); })
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(runStack, Vignette, [] { return stackWith<FX::ModuleVignette>(""); })->Unit(benchmark::kMillisecond)->UseRealTime();
// The authored cases load a whole stack from its JSON asset, so their cost covers the modules
// together with the settings stored there.
BENCHMARK_CAPTURE(runStack, fxDefault, [] { return authored("fxDefault"); })->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(runStack, fxSimple, [] { return authored("fxSimple"); })->Unit(benchmark::kMillisecond)->UseRealTime();
