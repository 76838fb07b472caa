// The GLES device alone (Mesa's llvmpipe when run headless): a prebuilt stream of one frame of 500
// lit spheres into the 320x180 screen, submitted and read back, so that each iteration includes the
// rasterisation. Variants: one program for every draw (the state cache skips almost every call),
// eight programs taken in turn (a program and uniform change per draw), and the same 500 spheres as
// one instanced draw. The counters show the GL state calls made and skipped, and the uniform uploads,
// per frame.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/core/PropertyId.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "platform/render/Primitives.h"

namespace {

using namespace Platform::Gfx;

// Everything is built once, before timing: a Frame holds the device, the sphere mesh, the programs
// and a command stream that can be submitted again unchanged. run() submits that stream once to
// warm up, then once per iteration, and turns the difference of two stats() snapshots into
// per-frame counters. The benchmarks differ only in the number they pass down, where 0 selects the
// instanced draw. Programs are created in a separate, earlier submit, so the timed stream creates
// none.
constexpr int kDraws = 500;
constexpr glm::ivec2 kScreen{320, 180};

// Without INSTANCING_ON the model matrix is a uniform, set per draw; with it, a vertex attribute.
// mat3(model) is enough for the normals because the spheres are scaled uniformly.
const char* const kVertex = R"(#version 300 es
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
in vec3 a_position;
in vec3 a_normal;
#ifdef INSTANCING_ON
in mat4 a_instanceMatrix;
#endif
out vec3 v_normal;
void main() {
#ifdef INSTANCING_ON
    mat4 model = a_instanceMatrix;
#else
    mat4 model = _ObjectToWorld;
#endif
    v_normal = mat3(model) * a_normal;
    gl_Position = _MatrixVP * model * vec4(a_position, 1.0);
}
)";

// Surfaces facing away are clamped to 0 and keep the 0.1 floor. Facing the light gives 0.1 + 1.0,
// so a blue of 0.8 comes out as 0.88.
const char* const kFragment = R"(#version 300 es
precision highp float;
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
in vec3 v_normal;
out vec4 fragColor;
void main() {
    float diffuse = max(dot(normalize(v_normal), normalize(_WorldSpaceLightPos0.xyz)), 0.0);
    fragColor = vec4(_Color.rgb * (0.1 + diffuse), 1.0);
}
)";

// GLSL ES wants #version on the first line, so the define goes in after it. In a source with no
// line break, npos + 1 wraps to 0 and the define lands at the front.
std::string withDefine(const char* source, const char* define) {
    std::string s(source);
    const auto line = s.find('\n') + 1;
    return s.substr(0, line) + "#define " + define + " 1\n" + s.substr(line);
}

// If no device can be made, the constructor stops early with `error` set and the stream empty, so
// callers must test `device` first. Members are destroyed in reverse order, the mesh before its
// device.
struct Frame {
    std::unique_ptr<Gles::GlesDevice> device;
    std::shared_ptr<Platform::Mesh> mesh;  // owns the buffers the draws use
    std::vector<GfxCommand> stream;
    std::string error;

    // `programs` programs taken in turn by the draws; 0: one instanced draw of every sphere.
    explicit Frame(int programs) {
        Platform::Log::setConsoleOutput(false);
        Gles::GlesDeviceConfig config;
        config.screenSize = kScreen;
        device = Gles::GlesDevice::create(config, error);
        if (!device) return;

        std::vector<GfxCommand> setup;
        mesh = Platform::Primitives::sphere(16, 12);
        const auto copy = mesh->ensureOnDevice(*device, setup);
        const auto& sub = mesh->subMesh(0);
        const bool instanced = programs == 0;
        std::vector<ProgramHandle> handles;
        // max() gives the instanced case, where `programs` is 0, its one program. The eight
        // programs have identical sources; only their handles differ.
        for (int p = 0; p < std::max(programs, 1); ++p) {
            handles.push_back(device->allocateProgram("bench " + std::to_string(p)));
            setup.emplace_back(cmd::CreateProgram{handles.back(), instanced ? withDefine(kVertex, "INSTANCING_ON") : kVertex, kFragment,
                                                  "bench program " + std::to_string(p)});
        }
        // Must come before the stream is submitted, since its draws use these programs and the
        // mesh's buffers.
        device->submit(setup);

        const glm::mat4 vp = glm::perspective(glm::radians(60.0f), float(kScreen.x) / float(kScreen.y), 0.3f, 100.0f) *
                             glm::lookAt(glm::vec3(0, 0, 0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
        const int model = Platform::PropertyId::of("_ObjectToWorld"), viewProjection = Platform::PropertyId::of("_MatrixVP"),
                  color = Platform::PropertyId::of("_Color"), light = Platform::PropertyId::of("_WorldSpaceLightPos0");

        cmd::BeginPass pass;
        // Nothing is loaded because the Clear below overwrites it, and depth is dropped after the
        // pass. Colour is not, as ReadPixels needs it.
        pass.colors.resize(1);
        pass.colors[0].screen = true;
        pass.colors[0].load = LoadAction::DontCare;
        pass.hasDepth = true;
        pass.depth.screen = true;
        pass.depth.load = LoadAction::DontCare;
        pass.depth.store = StoreAction::DontCare;
        stream.emplace_back(cmd::BeginFrame{});
        stream.emplace_back(pass);
        stream.emplace_back(cmd::Clear{ClearAll, {0.1f, 0.1f, 0.1f, 1.0f}, 1.0f});

        cmd::Draw base;
        base.vertexBuffer = copy.vertexBuffer;
        base.indexBuffer = copy.indexBuffer;
        base.layout = copy.layout;
        base.firstIndex = sub.indexStart;
        base.indexCount = sub.indexCount;
        std::vector<glm::mat4> matrices;
        // A grid of 25 columns and 20 rows, at depths 14 to 24 in front of a camera looking down
        // -Z. Sphere 37 has x = 12, y = 1 and 259 % 11 = 6, so it sits at (0, -5.4, -20).
        for (int i = 0; i < kDraws; ++i) {
            const int x = i % 25, y = i / 25;
            matrices.push_back(glm::scale(glm::translate(glm::mat4(1.0f), {float(x - 12) * 0.9f, float(y - 10) * 0.6f, -14.0f - float((i * 7) % 11)}),
                                          glm::vec3(0.5f)));
        }
        // The view-projection and light are equal in every draw; the matrix and colour vary. With
        // eight programs, i % 8 picks both program and colour, so each program keeps one colour.
        const auto uniforms = [&](int i) {
            return std::vector<UniformValue>{UniformValue::ofMatrix(model, matrices[std::size_t(i)]), UniformValue::ofMatrix(viewProjection, vp),
                                             UniformValue::ofVector(color, {0.2f + 0.1f * float(i % 8), 0.5f, 0.8f, 1.0f}),
                                             UniformValue::ofVector(light, {0.3f, 0.5f, 1.0f, 0.0f})};
        };
        if (instanced) {
            cmd::Draw d = base;
            d.program = handles[0];
            // One set of uniforms serves all instances, so every sphere has the first one's
            // colour. The positions come from instanceMatrices.
            d.uniforms = uniforms(0);
            d.instanceCount = kDraws;
            d.instanceMatrices = matrices;
            stream.emplace_back(std::move(d));
        } else {
            for (int i = 0; i < kDraws; ++i) {
                cmd::Draw d = base;
                d.program = handles[std::size_t(i % programs)];
                d.uniforms = uniforms(i);
                stream.emplace_back(std::move(d));
            }
        }
        stream.emplace_back(cmd::EndPass{});
        cmd::ReadPixels read;
        read.source.screen = true;
        // The image is allocated once here and kept by the stream, so repeated submits share it.
        read.result = std::make_shared<Image>();
        stream.emplace_back(read);
        stream.emplace_back(cmd::EndFrame{});
    }
};

void run(benchmark::State& state, int programs) {
    Frame f(programs);
    if (!f.device) return state.SkipWithError(("no GLES device: " + f.error).c_str());
    // Untimed, so that first-use costs and the first filling of the state cache stay out of both
    // the timing and the `before` snapshot.
    f.device->submit(f.stream);
    const auto before = f.device->stats();
    for (auto _ : state) f.device->submit(f.stream);
    const auto after = f.device->stats();
    if (!f.device->diagnostics().empty()) return state.SkipWithError(f.device->diagnostics().front().message.c_str());
    // kAvgIterations divides by the iteration count: 50,000 more draws over 100 iterations show as
    // 500.
    const auto perFrame = [&](std::uint64_t a, std::uint64_t b) { return benchmark::Counter(double(a - b), benchmark::Counter::kAvgIterations); };
    state.counters["draws"] = perFrame(after.draws, before.draws);
    state.counters["stateCalls"] = perFrame(after.state.issued, before.state.issued);
    state.counters["stateSkipped"] = perFrame(after.state.skipped, before.state.skipped);
    state.counters["uniformsSent"] = perFrame(after.uniformsSent, before.uniformsSent);
    // Items are spheres, not draw calls, which keeps the instanced rate comparable with the
    // others.
    state.SetItemsProcessed(state.iterations() * kDraws);
    state.SetLabel(f.device->caps().name);
}

void BM_GlesFrameOneProgram(benchmark::State& state) { run(state, 1); }
BENCHMARK(BM_GlesFrameOneProgram)->Unit(benchmark::kMicrosecond);

void BM_GlesFrameEightPrograms(benchmark::State& state) { run(state, 8); }
BENCHMARK(BM_GlesFrameEightPrograms)->Unit(benchmark::kMicrosecond);

void BM_GlesFrameInstanced(benchmark::State& state) { run(state, 0); }
BENCHMARK(BM_GlesFrameInstanced)->Unit(benchmark::kMicrosecond);

}  // namespace
