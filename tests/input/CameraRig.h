#pragma once
// A scene with a camera and the orbit controller that places it, stepped by a manual clock.

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "showroom/x_input/CamController.h"
#include "showroom/x_input/CamControllerPreset.h"
#include "RuntimeTest.h"

namespace TestSupport {

class CameraRig : public TestSupport::RuntimeTest {
protected:
    // 1000 x 500 pixels: aspect 2.
    void SetUp() override {
        Platform::Log::setConsoleOutput(false);
        Platform::Screen::setSize(1000, 500);
        camera = scene.createObject("Main Camera")->addComponent<Platform::Camera>();
        ctrl = scene.createObject("CamController")->addComponent<XInput::CamController>();
        ctrl->cam = camera;
        player.step(0.0f);
    }

    void frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) player.step(dt);
    }
    // Steps until no axis is damped any more; fails when that takes longer than `limit` frames.
    int settle(int limit = 1000, float dt = 0.05f) {
        int n = 0;
        while (ctrl->dampState != XInput::DampState::None && n < limit) {
            player.step(dt);
            ++n;
        }
        EXPECT_LT(n, limit) << "damping did not settle";
        return n;
    }

    // The view most tests start from: limits of a CamControllerPreset with its defaults.
    static XInput::CamControllerPreset limitedView(XInput::ZoomMode mode = XInput::ZoomMode::PosZ) {
        XInput::CamControllerPreset p;
        p.zoomMode = mode;
        return p;
    }

    Platform::Transform& camTransform() { return *camera->transform(); }

    Platform::Scene scene;
    Platform::Player player{scene};
    Platform::Camera* camera = nullptr;
    XInput::CamController* ctrl = nullptr;
};

}  // namespace TestSupport
