#pragma once
// A 320x180 screen on the GLES device for pipeline tests: the render loop, the application, the shader
// globals, the live-render timer and the pipelines' clocks reset around each test, a scene with a player
// and a main camera, frames stepped and rendered, the screen read back, and the device's diagnostics
// reported as failures at the end.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RuntimeTest.h"
#include "TestPipeline.h"
#include "showroom/car_rp/CarPipeline.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/render/ShaderGlobals.h"
#include "showroom/xrp/XPipeline.h"

namespace PipelineTest {

template <class Base = TestSupport::RuntimeTest>
class GpuPipelineScene : public Base {
protected:
    static constexpr int width = 320;
    static constexpr int height = 180;

    void SetUp() override {
        using namespace Platform;
        std::string error;
        Gfx::Gles::GlesDeviceConfig config;
        config.screenSize = {width, height};
        device = Gfx::Gles::GlesDevice::create(config, error);
        ASSERT_TRUE(device) << error;
        Graphics::setDevice(device.get());
        Screen::setSize(width, height);
        player = std::make_unique<Player>(scene);
        camera = scene.createObject("Main Camera")->template addComponent<Camera>();
    }
    void TearDown() override {
        using namespace Platform;
        if (device)
            for (const auto& d : device->diagnostics()) ADD_FAILURE() << Gfx::toString(d.kind) << ": " << d.message;
        Base::TearDown();
    }

    void frame(float dt) {
        player->step(dt);
        Platform::RenderPipelineManager::renderFrame(*device);
    }
    Platform::Gfx::Image readScreen() {
        using namespace Platform;
        Gfx::cmd::Attachment screen;
        screen.screen = true;
        auto image = std::make_shared<Gfx::Image>();
        const std::vector<Gfx::GfxCommand> stream{Gfx::cmd::ReadPixels{screen, image, "readPixels"}};
        device->submit(stream);
        return *image;
    }

    std::unique_ptr<Platform::Gfx::Gles::GlesDevice> device;
    Platform::Scene scene;
    std::unique_ptr<Platform::Player> player;
    Platform::Camera* camera = nullptr;
};

}  // namespace PipelineTest
