#pragma once
// Shared by the GPU suites: a GLES device on Mesa's software rasteriser with an offscreen screen of
// 320x180, and small helpers that build command streams (targets, buffers, programs, full-screen
// draws) and read targets back.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RuntimeTest.h"
#include "platform/gfx/gles/GlesDevice.h"

namespace GpuTest {

using namespace Platform::Gfx;

// Positions of a triangle that covers the whole target, made by the vertex shader from gl_VertexID.
// Clip-space positions from the vertex buffer.
inline constexpr const char* positionVertex = R"(#version 300 es
in vec3 a_position;
void main() { gl_Position = vec4(a_position, 1.0); }
)";

// One colour from the uniform u_color.
inline constexpr const char* solidFragment = R"(#version 300 es
precision highp float;
uniform vec4 u_color;
out vec4 fragColor;
void main() { fragColor = u_color; }
)";

// The texel of "_Source" under each pixel, unfiltered: copies a texture into a target of its size.
inline constexpr const char* texelCopyFragment = R"(#version 300 es
precision highp float;
uniform sampler2D _Source;
out vec4 fragColor;
void main() { fragColor = texelFetch(_Source, ivec2(gl_FragCoord.xy), 0); }
)";

inline constexpr const char* fullScreenVertex = R"(#version 300 es
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

class GpuTest : public TestSupport::RuntimeTest {
protected:
    static constexpr int width = 320;
    static constexpr int height = 180;

    void SetUp() override {
        std::string error;
        Gles::GlesDeviceConfig config;
        config.screenSize = {width, height};
        device = Gles::GlesDevice::create(config, error);
        ASSERT_TRUE(device) << error;
    }

    void TearDown() override {
        if (device && expectNoDiagnostics) {
            for (const auto& d : device->diagnostics()) ADD_FAILURE() << toString(d.kind) << ": " << d.message;
        }
        RuntimeTest::TearDown();
    }

    void run(const std::vector<GfxCommand>& stream) { device->submit(stream); }

    static cmd::Attachment at(TextureHandle h, int face = 0, int mip = 0, int slice = 0) {
        cmd::Attachment a;
        a.texture = h;
        a.face = face;
        a.mip = mip;
        a.slice = slice;
        return a;
    }
    static cmd::Attachment screen() {
        cmd::Attachment a;
        a.screen = true;
        return a;
    }

    static TextureDesc targetDesc(int w, int h, Format format = Format::RGBA8, int depthBits = 0, int samples = 1) {
        TextureDesc d;
        d.width = w;
        d.height = h;
        d.format = format;
        d.depthBits = depthBits;
        d.samples = samples;
        d.renderTarget = true;
        return d;
    }

    TextureHandle texture(const TextureDesc& desc, const std::string& name) {
        auto h = device->allocateTexture(name);
        run({cmd::CreateTexture{h, desc}});
        return h;
    }

    ProgramHandle program(const std::string& vertex, const std::string& fragment, const std::string& label = "test program") {
        auto h = device->allocateProgram(label);
        run({cmd::CreateProgram{h, vertex, fragment, label}});
        return h;
    }

    // A draw of the full-screen triangle with no culling or depth.
    static cmd::Draw fullScreen(ProgramHandle program, std::vector<UniformValue> uniforms = {}) {
        cmd::Draw d;
        d.program = program;
        d.state.cull = CullMode::Off;
        d.state.depthTest = CompareFunc::Always;
        d.state.depthWrite = false;
        d.vertexCount = 3;
        d.uniforms = std::move(uniforms);
        d.call = "drawFullScreen";
        return d;
    }

    // A vertex buffer of clip-space positions (x, y, z per vertex).
    BufferHandle positions(const std::vector<glm::vec3>& points, const std::string& name = "positions") {
        auto h = device->allocateBuffer(name);
        cmd::CreateBuffer c{h, BufferKind::Vertex, {}};
        c.data.resize(points.size() * sizeof(glm::vec3));
        std::memcpy(c.data.data(), points.data(), c.data.size());
        run({c});
        return h;
    }

    // A draw of the triangles in `buffer` (positions only) with no culling or depth.
    static cmd::Draw triangles(ProgramHandle program, BufferHandle buffer, int vertexCount, std::vector<UniformValue> uniforms = {}) {
        cmd::Draw d = fullScreen(program, std::move(uniforms));
        d.vertexBuffer = buffer;
        d.layout.attributes = {{VertexSemantic::Position, 3, 0}};
        d.layout.stride = sizeof(glm::vec3);
        d.vertexCount = vertexCount;
        d.call = "drawMesh";
        return d;
    }

    static cmd::BeginPass pass(std::vector<cmd::Attachment> colors, const char* call = "setRenderTarget") {
        cmd::BeginPass p;
        p.colors = std::move(colors);
        p.call = call;
        return p;
    }

    Image read(const cmd::Attachment& a) {
        auto image = std::make_shared<Image>();
        run({cmd::ReadPixels{a, image, "readPixels"}});
        return *image;
    }

    std::unique_ptr<Gles::GlesDevice> device;
    // Tests that provoke refusals switch the end-of-test check off.
    bool expectNoDiagnostics = true;
};

}  // namespace GpuTest
