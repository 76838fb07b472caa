#pragma once
// A scene on the recording device for the pipeline suites: a main camera at the origin looking along +Z
// at an opaque cube, a manual frame clock, and the car pipeline made active from an asset the test sets
// up. frame(dt) moves the clock and renders one frame through the render loop; the device then holds
// only that frame's records. Every process-wide value the pipeline keeps (timer, clock, still-state
// statics, target frame rate, globals) starts fresh in every test.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RuntimeTest.h"
#include "TestPipeline.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/car_rp/CarPipelineAsset.h"
#include "showroom/car_rp/PropertyCarRP.h"
#include "platform/render/Shader.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyId.h"
#include "platform/render/BuiltinResources.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/ImmediateDrawList.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/render/ShaderGlobals.h"
#include "tests/render/RenderTestSupport.h"

namespace PipelineTest {

class PipelineFixture : public TestSupport::RuntimeTest {
protected:
    void SetUp() override {
        Platform::Screen::setSize(320, 180);
        player = std::make_unique<Platform::Player>(scene);
        Platform::Graphics::setDevice(&device);
        camera = scene.createObject("Main Camera")->addComponent<Platform::Camera>();
        camera->setClearFlags(Platform::CameraClearFlags::SolidColor);
        place("Cube", {0.0f, 0.0f, 5.0f}, material("CubeMat"));
        asset = std::make_shared<CarRP::CarPipelineAsset>();
        asset->setName("TestPipeline");
    }
    void TearDown() override {
        for (const auto& d : device.diagnostics()) ADD_FAILURE() << d.message;
        RuntimeTest::TearDown();
    }

    std::shared_ptr<Platform::Material> material(const std::string& name, int queue = -1) {
        auto m = std::make_shared<Platform::Material>(shader, name);
        if (queue >= 0) m->setRenderQueue(queue);
        // Its own texture: the effect stack's global "_MainTex" (a temporary of its frame) is not for objects.
        m->setTexture(Platform::PropertyId::of("_MainTex"),
                      Platform::BuiltinResources::defaultTexture(Platform::UniformType::Sampler2D, "white"));
        return m;
    }
    Platform::MeshRenderer* place(const std::string& name, const glm::vec3& position, std::shared_ptr<Platform::Material> mat) {
        return TestSupport::placeRenderer(scene, name, position, cube, std::move(mat));
    }

    // Makes the asset active; the render loop creates the pipeline at the next frame.
    void activate() { Platform::RenderPipelineManager::setActiveAsset(asset); }
    void activate(std::shared_ptr<Platform::RenderPipelineAsset> other) {
        Platform::RenderPipelineManager::setActiveAsset(std::move(other));
    }
    XRP::XPipeline* basePipeline() const {
        return dynamic_cast<XRP::XPipeline*>(Platform::RenderPipelineManager::currentPipeline());
    }
    // Names of the drawn materials whose profiling path contains `group`, in order.
    std::vector<std::string> drawnIn(const std::string& group) const {
        std::vector<std::string> out;
        for (const auto* d : device.drawsIn(group)) out.push_back(d->material);
        return out;
    }
    CarRP::CarPipeline* pipeline() const {
        return dynamic_cast<CarRP::CarPipeline*>(Platform::RenderPipelineManager::currentPipeline());
    }
    // The clock moves by dt, then one frame is rendered; the device keeps only its records.
    void frame(float dt) {
        player->step(dt);
        device.clearRecords();
        Platform::RenderPipelineManager::renderFrame(device);
    }
    std::size_t drawCount() const { return device.draws().size(); }
    // Draws into `target` (a device texture name, or the screen).
    std::size_t drawsInto(const std::string& target) const {
        std::size_t n = 0;
        for (const auto& d : device.draws()) n += d.target == target;
        return n;
    }
    // "material>target" of every draw, in order.
    std::vector<std::string> drawList() const {
        std::vector<std::string> out;
        for (const auto& d : device.draws()) out.push_back(d.material + ">" + d.target);
        return out;
    }
    std::string dump() const {
        std::ostringstream os;
        for (const auto& c : device.commands()) os << c.name << " " << c.detail << "\n";
        for (const auto& d : device.draws()) os << "draw " << d.material << " > " << d.target << " [" << d.group << "]\n";
        return os.str();
    }

    std::shared_ptr<Platform::Shader> shader = TestSupport::testShader("Test/Scene");
    std::shared_ptr<Platform::Mesh> cube = Platform::Primitives::cube();
    Platform::Gfx::RecordingDevice device{{320, 180}};
    Platform::Scene scene;
    std::unique_ptr<Platform::Player> player;
    Platform::Camera* camera = nullptr;
    std::shared_ptr<CarRP::CarPipelineAsset> asset;
};

}  // namespace PipelineTest
