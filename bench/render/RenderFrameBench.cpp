// Cost of one frame of 500 lit renderers through the render context: cull, build and sort the opaque
// renderer list, translate it into the device stream and submit. On the recording device this is the
// CPU side alone; on the GLES device (Mesa's llvmpipe when run headless) it includes the GL calls, and
// the "Finished" variant waits for the pixels by reading the screen back. Culling and sorting alone are
// measured too.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/core/Log.h"
#include "platform/core/PropertyId.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Shader.h"

namespace {

// The grid is 25 wide, so 500 renderers fill exactly 20 rows. The benchmarks also compare their
// counts with this number, so a new layout has to keep every renderer in view.
constexpr int kRenderers = 500;
constexpr glm::ivec2 kScreen{320, 180};

// 500 spheres and cubes on a 25 × 20 grid in front of the camera, with eight materials of the lit shader.
struct BenchScene {
    BenchScene() {
        Platform::Log::setConsoleOutput(false);
        Platform::Screen::setSize(kScreen.x, kScreen.y);
        camera = scene.createObject("Main Camera")->addComponent<Platform::Camera>();
        camera->setBackgroundColor(Platform::Color(0.1f, 0.1f, 0.1f, 1.0f));
        shader = Platform::Shader::loadFile(std::string(SHOWROOM_BENCH_CONTENT_DIR) + "/shaders/Lit.shader");
        // Leaves shader null and the scene without renderers; each benchmark tests shader right
        // after construction and skips itself then.
        if (!shader) return;
        std::vector<std::shared_ptr<Platform::Material>> materials;
        for (int i = 0; i < 8; ++i) {
            auto m = std::make_shared<Platform::Material>(shader, "Lit " + std::to_string(i));
            // Only red varies, from 0.2 for i = 0 to 0.9 for i = 7, so the materials share one
            // shader and differ in a property value.
            m->setColor(Platform::PropertyId::of("_Color"), Platform::Color(0.2f + 0.1f * float(i), 0.5f, 0.8f, 1.0f));
            materials.push_back(m);
        }
        const auto sphere = Platform::Primitives::sphere(16, 12);
        const auto cube = Platform::Primitives::cube();
        for (int i = 0; i < kRenderers; ++i) {
            auto object = scene.createObject(std::string("R").append(std::to_string(i)));
            const int x = i % 25, y = i / 25;
            // x runs over 0..24 and y over 0..19, which spans -10.8..10.8 across and -6..5.4
            // upwards. The depth is 14 to 24 and jumps between neighbours, for example 14, 21, 17
            // for i = 0, 1, 2, so creation order is not depth order.
            object->transform().setPosition({float(x - 12) * 0.9f, float(y - 10) * 0.6f, 14.0f + float((i * 7) % 11)});
            auto r = object->addComponent<Platform::MeshRenderer>();
            r->setMesh(i % 2 ? sphere : cube);
            // i * 5 modulo 8 gives 0, 5, 2, 7, 4, 1, 6, 3 and repeats, so consecutive renderers
            // never share a material. It also keeps the parity of i: spheres get the odd materials
            // and cubes the even ones.
            r->setSharedMaterial(materials[static_cast<std::size_t>(i * 5) % materials.size()]);
        }
    }

    // One frame as a pipeline draws it: camera setup, clear, opaque renderers, submit.
    void frame(Platform::RenderContext& context, std::uint64_t index) const {
        // Callers raise the index before each call, so frames count from 1 without gaps.
        context.beginFrame(index);
        context.setupCameraProperties(*camera);
        Platform::CommandBuffer cmd("Clear");
        cmd.clearRenderTarget(true, true, camera->backgroundColor());
        // Executed ahead of drawRenderers, because a clear that came later would wipe the draws.
        context.executeCommandBuffer(cmd);
        Platform::CullingParameters parameters;
        camera->tryGetCullingParameters(parameters);
        const auto culling = context.cull(parameters);
        context.drawRenderers(culling, Platform::DrawingSettings("ForwardBase", Platform::SortCommonOpaque),
                              Platform::FilteringSettings(Platform::RenderQueueRange::opaque()));
        context.endFrame();
    }

    Platform::Scene scene;
    // Set before the constructor can return early, so it points to the camera component even when
    // the shader did not load.
    Platform::Camera* camera = nullptr;
    std::shared_ptr<Platform::Shader> shader;
};

void BM_FrameRecordingDevice(benchmark::State& state) {
    BenchScene s;
    if (!s.shader) return state.SkipWithError("Lit.shader did not load");
    Platform::Gfx::RecordingDevice device(kScreen);
    Platform::RenderContext context(device);
    std::uint64_t frame = 0;
    s.frame(context, ++frame);  // programs and buffers are made in the first frame
    std::size_t draws = 0;
    for (auto _ : state) {
        // Drops the previous frame's records, so draws() counts one frame and the recording does
        // not grow with the number of iterations. The clearing itself is part of the measured
        // time.
        device.clearRecords();
        s.frame(context, ++frame);
        draws = device.draws().size();
    }
    // Checks the last frame's count. Were some renderers culled, the rate below would be computed
    // from 500 items that were not all drawn.
    if (draws != kRenderers) return state.SkipWithError("not every renderer was drawn");
    state.counters["draws"] = double(draws);
    // One item is one renderer, so the reported rate is renderers per second, not frames.
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(BM_FrameRecordingDevice)->Unit(benchmark::kMicrosecond);

// Culling and the sorted opaque list alone, without translating or submitting.
void BM_CullAndSortOpaque(benchmark::State& state) {
    BenchScene s;
    if (!s.shader) return state.SkipWithError("Lit.shader did not load");
    Platform::Gfx::RecordingDevice device(kScreen);
    Platform::RenderContext context(device);
    Platform::CullingParameters parameters;
    // Fetched once outside the loop: the camera does not move, so the same parameters serve each
    // iteration.
    s.camera->tryGetCullingParameters(parameters);
    std::size_t items = 0;
    for (auto _ : state) {
        const auto culling = context.cull(parameters);
        // Same pass name, sort order and queue range as in BenchScene::frame, so that this time
        // can be set against that of a whole frame.
        const auto list = context.createRendererList(culling, Platform::DrawingSettings("ForwardBase", Platform::SortCommonOpaque),
                                                     Platform::FilteringSettings(Platform::RenderQueueRange::opaque()));
        items = list.size();
        // Makes the size count as used, so the compiler cannot drop the work that leads to it.
        benchmark::DoNotOptimize(items);
    }
    if (items != kRenderers) return state.SkipWithError("not every renderer was listed");
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(BM_CullAndSortOpaque)->Unit(benchmark::kMicrosecond);

// Body of both GLES benchmarks. Without finish, an iteration may end while GL is still drawing, so
// the time covers issuing the frame but not necessarily its pixels.
void glesFrame(benchmark::State& state, bool finish) {
    BenchScene s;
    if (!s.shader) return state.SkipWithError("Lit.shader did not load");
    std::string error;
    Platform::Gfx::Gles::GlesDeviceConfig config;
    config.screenSize = kScreen;
    auto device = Platform::Gfx::Gles::GlesDevice::create(config, error);
    if (!device) return state.SkipWithError(("no GLES device: " + error).c_str());
    Platform::RenderContext context(*device);
    std::uint64_t frame = 0;
    // Warm-up frame, drawn before the statistics are sampled and the timing starts, so neither
    // includes first-use work.
    s.frame(context, ++frame);
    auto image = std::make_shared<Platform::Gfx::Image>();
    Platform::Gfx::cmd::ReadPixels read;
    read.source.screen = true;
    read.result = image;
    read.call = "readPixels";
    // Built once, since the same read-back is submitted in each iteration and always writes to the
    // same image.
    const std::vector<Platform::Gfx::GfxCommand> readStream{read};
    const auto before = device->stats();
    for (auto _ : state) {
        s.frame(context, ++frame);
        if (finish) device->submit(readStream);
    }
    const auto after = device->stats();
    // Anything the device reported during the run turns the result into a skip that shows the
    // first message.
    if (!device->diagnostics().empty()) return state.SkipWithError(device->diagnostics().front().message.c_str());
    // The device's draw count is a running total, so the difference belongs to the timed loop;
    // kAvgIterations then divides it, and 5000 draws in 10 iterations show as 500.
    state.counters["draws"] = benchmark::Counter(double(after.draws - before.draws), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kRenderers);
    state.SetLabel(device->caps().name + " (" + device->contextKind() + ")");
}

void BM_FrameGlesDevice(benchmark::State& state) { glesFrame(state, false); }
BENCHMARK(BM_FrameGlesDevice)->Unit(benchmark::kMicrosecond);

void BM_FrameGlesDeviceFinished(benchmark::State& state) { glesFrame(state, true); }
BENCHMARK(BM_FrameGlesDeviceFinished)->Unit(benchmark::kMicrosecond);

}  // namespace
