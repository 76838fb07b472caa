#pragma once
// The effect stack on the recording device: one frame of a stack from "_CameraColorTexture", and the load
// actions of the passes; a fixture with a game camera, a stack with the authored uber and copy shaders,
// modules with materials of the authored shaders, and what the device recorded, by material and target.
// Device diagnostics and logged errors fail every test of the fixture.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "RuntimeTest.h"

#include "showroom/fx/PostProcessingAsset.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyId.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderContext.h"
#include "platform/render/ShaderGlobals.h"
#include "tests/render/RenderTestSupport.h"
#include "showroom/xrp/PropertyXRP.h"

namespace FxTest {

using Names = std::vector<std::string>;
inline const std::string screen = Platform::Gfx::RecordingDevice::screenName;

inline std::shared_ptr<Platform::Shader> shader(const std::string& file) {
    static std::map<std::string, std::shared_ptr<Platform::Shader>> cache;
    auto& s = cache[file];
    if (!s) s = TestSupport::contentShader("pipeline/" + file);
    return s;
}

// One frame on `device`: "_CameraColorTexture" of `size` (with `samples` per pixel) cleared to black, a
// full-screen draw of `backdrop` into it when given, then the stack from it into `dst` (which may be
// "_CameraColorTexture" itself).
inline void renderStackFrame(Platform::Gfx::RecordingDevice& device, Platform::Camera& camera, FX::PostProcessingAsset& fx,
                             glm::ivec2 size, const Platform::RenderTargetIdentifier& dst, int frame,
                             const std::shared_ptr<Platform::Material>& backdrop = nullptr, int samples = 1) {
    Platform::RenderTextureDescriptor desc(size.x, size.y, Platform::Gfx::Format::RGBA16F, 0);
    desc.msaaSamples = samples;
    const Platform::RenderTargetIdentifier src(XRP::PropertyXRP::rt);
    Platform::CommandBuffer cmd("FX");
    cmd.getTemporaryRT(XRP::PropertyXRP::rt, desc);
    cmd.setRenderTarget(src);
    cmd.clearRenderTarget(true, true, Platform::Color(0, 0, 0, 1));
    if (backdrop) cmd.drawFullscreen(backdrop);
    fx.render(cmd, camera, desc, src, dst, false);
    cmd.releaseTemporaryRT(XRP::PropertyXRP::rt);
    Platform::RenderContext context(device);
    context.beginFrame(frame);
    context.setupCameraProperties(camera);
    context.executeCommandBuffer(cmd);
    context.submit();
    context.endFrame();
}

// The colour load action ("Load" or "DontCare") of the pass each draw of `material` went into, in order.
inline Names colourLoads(const Platform::Gfx::RecordingDevice& device, const std::string& material) {
    Names out;
    std::string pass;
    for (const auto& c : device.commands()) {
        if (c.name == "BeginPass") pass = c.detail;
        if (c.name == "Draw" && c.detail.rfind("'" + material + "'", 0) == 0)
            out.push_back(pass.find("load=Load") != std::string::npos && pass.find("load=Load") < pass.find(" depth ") ? "Load" : "DontCare");
    }
    return out;
}

class FxRecording : public TestSupport::RuntimeTest {
protected:
    void SetUp() override {
        Platform::Screen::setSize(320, 180);
        Platform::Graphics::setDevice(&device);
        camera = scene.createObject("Main Camera")->addComponent<Platform::Camera>();
        fx->matUber = std::make_shared<Platform::Material>(shader("FXUber.shader"), "Uber");
        fx->shaderCopy = shader("FXCopy.shader");
    }
    // Device refusals and the errors the encoder logs instead of passing a draw on (an unknown temporary)
    // both fail the test.
    void TearDown() override {
        for (const auto& d : device.diagnostics()) ADD_FAILURE() << d.message;
        for (const auto& e : log.errors()) ADD_FAILURE() << e;
        RuntimeTest::TearDown();
    }

    // Adds a module of type T; `shaderFile` gives it a material named after the shader's file.
    template <class T>
    std::shared_ptr<T> add(const std::string& shaderFile = "") {
        auto m = std::make_shared<T>();
        if constexpr (requires { m->mat; }) {
            if (!shaderFile.empty())
                m->mat = std::make_shared<Platform::Material>(shader(shaderFile), shaderFile.substr(0, shaderFile.find('.')));
        }
        fx->modules.push_back(m);
        return m;
    }

    // One frame of the stack at `size` (scene with `samples` per pixel) into the camera target.
    void renderStack(glm::ivec2 size = {320, 180}, int samples = 1) {
        renderStackFrame(device, *camera, *fx, size, Platform::RenderTargetIdentifier::cameraTarget(), frameIndex++, nullptr, samples);
    }

    Names drawList() const {
        Names out;
        for (const auto& d : device.draws()) out.push_back(d.material + ">" + d.target);
        return out;
    }
    std::vector<const Platform::Gfx::RecordingDevice::Draw*> drawsOf(const std::string& material) const {
        std::vector<const Platform::Gfx::RecordingDevice::Draw*> out;
        for (const auto& d : device.draws())
            if (d.material == material) out.push_back(&d);
        return out;
    }
    const Platform::Gfx::RecordingDevice::Draw& uberDraw() const {
        const auto draws = drawsOf("Uber");
        EXPECT_EQ(draws.size(), 1u);
        return *draws.front();
    }
    // The acquire command of the temporary `name` in the last frame ("'LevelSrc0' 960x540 ..."), or "".
    std::string acquired(const std::string& name) const {
        for (const auto& c : device.commands())
            if (c.name == "AcquireTemporary" && c.detail.rfind("'" + name + "'", 0) == 0) return c.detail;
        return "";
    }
    Names loadsOf(const std::string& material) const { return colourLoads(device, material); }

    TestSupport::LogCapture log;
    Platform::Gfx::RecordingDevice device{{320, 180}};
    Platform::Scene scene;
    Platform::Camera* camera = nullptr;
    std::shared_ptr<FX::PostProcessingAsset> fx = std::make_shared<FX::PostProcessingAsset>();
    int frameIndex = 1;
};

}  // namespace FxTest
