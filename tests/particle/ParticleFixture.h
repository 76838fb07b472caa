#pragma once
// Shared by the particle suites: a scene with a main camera at the origin looking along +Z, the car
// pipeline active on a device the suite chooses (recording or GLES), a manual clock with frame(dt), the
// content's particle shaders, and the process-wide state the particles touch (pipeline clock, render
// loop and its handlers, globals, immediate draws) fresh in every test.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "RuntimeTest.h"

#include "TestPipeline.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/ImmediateDrawList.h"
#include "platform/render/Material.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderGlobals.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/car_rp/CarPipelineAsset.h"
#include "showroom/particle_gpu/Renders.h"
#include "showroom/particle_gpu/basic/ExtendEmitAll.h"
#include "showroom/particle_gpu/basic/ParticleBasic.h"
#include "showroom/xrp/XPipeline.h"

namespace ParticleTest {

inline std::filesystem::path contentDir() {
    const char* dir = std::getenv("SHOWROOM_CONTENT_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path("content");
}

inline std::shared_ptr<Platform::Shader> particleShader(const std::string& file) {
    auto shader = Platform::Shader::loadFile(contentDir() / "shaders" / "particle" / file);
    EXPECT_TRUE(shader) << file;
    return shader;
}

// A ParticleBasic of the content's basic shader: channel 0 position/age, channel 1 velocity/life, both
// read and written by every pass (ping-pong), 32-bit float so that read-backs compare tightly; every
// particle emitted at play by the emit pass; one billboard renderer over all particles.
struct BasicSystem {
    std::shared_ptr<ParticleGPU::Basic::ParticleBasic> system = std::make_shared<ParticleGPU::Basic::ParticleBasic>();
    std::shared_ptr<ParticleGPU::Basic::ExtendEmitAll> emitAll = std::make_shared<ParticleGPU::Basic::ExtendEmitAll>();
    std::shared_ptr<ParticleGPU::RenderDirectMeshDynamic> render = std::make_shared<ParticleGPU::RenderDirectMeshDynamic>();

    explicit BasicSystem(int num, Platform::Gfx::Format format = Platform::Gfx::Format::RGBA32F) {
        system->setName("TestParticles");
        system->num = num;
        system->computeMode = ParticleGPU::ParamState::All;
        system->shader = particleShader("ParticleBasic.shader");
        system->passEmit = 0;
        system->passUpdate = 1;
        for (int i = 0; i < 2; ++i) {
            ParticleGPU::Basic::ParticleChannelRT channel;
            channel.format = format;
            system->channelRTs.push_back(channel);
        }
        emitAll->_state = ParticleGPU::ParamState::Emit;
        system->extends.push_back(emitAll);
        render->meshDynamicType = ParticleGPU::MeshDynamicType::RegularPolygon;
        render->num = 4;
        render->mat = std::make_shared<Platform::Material>(particleShader("ParticleBillboard.shader"), "ParticleBillboard");
        system->renders.push_back(render);
    }
};

class ParticleScene : public TestSupport::RuntimeTest {
protected:
    // The device frames render on; set by the suite before SetUp's end.
    virtual Platform::Gfx::GfxDevice* frameDevice() = 0;

    void SetUp() override {
        Platform::Log::setConsoleOutput(std::getenv("PARTICLE_LOG") != nullptr);
        Platform::Screen::setSize(320, 180);
        player = std::make_unique<Platform::Player>(scene);
        camera = scene.createObject("Main Camera")->addComponent<Platform::Camera>();
        camera->setClearFlags(Platform::CameraClearFlags::SolidColor);
        camera->setBackgroundColor(Platform::Color(0.0f, 0.0f, 0.0f, 1.0f));
        asset = std::make_shared<CarRP::CarPipelineAsset>();
        asset->setName("ParticlePipeline");
        Platform::RenderPipelineManager::setActiveAsset(asset);
        // As the render loop's attach does: commands run at once (clears, read-backs) go to it too.
        Platform::Graphics::setDevice(frameDevice());
    }

    // The clock moves by dt, then one frame renders.
    void frame(float dt) {
        player->step(dt);
        Platform::RenderPipelineManager::renderFrame(*frameDevice());
    }

    Platform::Scene scene;
    std::unique_ptr<Platform::Player> player;
    Platform::Camera* camera = nullptr;
    std::shared_ptr<CarRP::CarPipelineAsset> asset;
};

// The same scene drawn on the GLES device (llvmpipe in the GPU suites) with a screen of `screenSize()`;
// the device's diagnostics fail the test.
class ParticleGlesScene : public ParticleScene {
protected:
    virtual glm::ivec2 screenSize() const { return {320, 180}; }
    Platform::Gfx::GfxDevice* frameDevice() override { return device.get(); }

    void SetUp() override {
        std::string error;
        Platform::Gfx::Gles::GlesDeviceConfig config;
        config.screenSize = screenSize();
        device = Platform::Gfx::Gles::GlesDevice::create(config, error);
        ASSERT_TRUE(device) << error;
        ParticleScene::SetUp();
        Platform::Screen::setSize(config.screenSize.x, config.screenSize.y);
    }
    void TearDown() override {
        if (device)
            for (const auto& d : device->diagnostics()) ADD_FAILURE() << Platform::Gfx::toString(d.kind) << ": " << d.message;
        ParticleScene::TearDown();
    }

    std::unique_ptr<Platform::Gfx::Gles::GlesDevice> device;
};

}  // namespace ParticleTest
