// The viewer's window on a virtual X display: the GLES device draws into the window, synthetic SDL mouse
// and finger events reach the orbit camera through the input around the demo sedan, the camera turns, and once the motion has ended
// the pipeline goes still; the title says so.

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "PreviewBundles.h"
#include "XvfbServer.h"
#include "apps/preview/PreviewSession.h"
#include "apps/showroom-viewer/ViewerWindow.h"
#include "platform/core/Log.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "platform/core/Transform.h"
#include "showroom/controller_app/Main.h"
#include "platform/render/Camera.h"
#include "showroom/x_input/CamController.h"

namespace AppsTest {
namespace {

namespace fs = std::filesystem;
using Showroom::Preview::PreviewSession;
using Showroom::Viewer::ViewerWindow;

constexpr float frameTime = 1.0f / 30.0f;

class ViewerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        display = new TestSupport::XvfbServer(displayError);
        if (display->display().empty())
            displayError = "no virtual display: " + displayError;
        else
            ::setenv("DISPLAY", display->display().c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete display;
        display = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(displayError.empty()) << displayError;
        Platform::Log::setConsoleOutput(false);
        fs::remove_all(root);
        std::string error;
        window = ViewerWindow::create("viewer test", {320, 180}, error);
        ASSERT_TRUE(window) << error;
        Platform::Gfx::Gles::GlesDeviceConfig config;
        config.nativeWindow = window->nativeWindow();
        config.nativeDisplay = window->nativeDisplay();
        device = Platform::Gfx::Gles::GlesDevice::create(config, error);
        ASSERT_TRUE(device) << error;
        session = std::make_unique<PreviewSession>();
        PreviewSession::Setup setup;
        setup.car = "DemoSedan";
        setup.bundleFolder = SHOWROOM_DEMO_BUNDLE_DIR;
        setup.out = &printed;
        setup.module.cacheFolder = root / "cache";
        ASSERT_TRUE(session->start(*device, setup, error)) << error;
        session->setBeforeInput([this] { window->pumpEvents(Platform::Input::main()); });
        ASSERT_TRUE(session->loadCar(120.0f, error)) << error;
    }
    void TearDown() override {
        session.reset();
        device.reset();
        window.reset();
        fs::remove_all(root);
    }

    // Frames until the pipeline is still; false when that takes more than `limit` frames.
    bool untilStill(int limit) {
        for (int i = 0; i < limit; ++i) {
            if (session->renderStateName() == "still") return true;
            session->step(frameTime);
        }
        return session->renderStateName() == "still";
    }
    static void push(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    static inline TestSupport::XvfbServer* display = nullptr;
    static inline std::string displayError;
    const fs::path root = fs::temp_directory_path() / ("apps-viewer-test-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::ostringstream printed;
    std::unique_ptr<ViewerWindow> window;
    std::unique_ptr<Platform::Gfx::Gles::GlesDevice> device;
    std::unique_ptr<PreviewSession> session;
};

TEST_F(ViewerTest, AMouseDragTurnsTheCameraAndThePipelineGoesStillAfterwards) {
    EXPECT_EQ(device->contextKind(), "window");
    ASSERT_TRUE(untilStill(300)) << "the pipeline never went still after the load";
    const float yawBefore = session->camController().yaw;

    push(SDL_MOUSEMOTION, 100, 90);
    push(SDL_MOUSEBUTTONDOWN, 100, 90);
    session->step(frameTime);
    for (int x = 130; x <= 220; x += 30) {
        push(SDL_MOUSEMOTION, x, 90);
        session->step(frameTime);
        EXPECT_EQ(session->renderStateName(), "live") << "a moving camera renders live frames";
    }
    push(SDL_MOUSEBUTTONUP, 220, 90);
    session->step(frameTime);

    ASSERT_TRUE(untilStill(300)) << "the pipeline did not go still after the motion";
    const float yawAfter = session->camController().yaw;
    EXPECT_GT(std::abs(yawAfter - yawBefore), 1.0f) << "the drag did not turn the camera";
    session->step(frameTime);
    EXPECT_FLOAT_EQ(session->camController().yaw, yawAfter) << "the camera still moves once still";
}

TEST_F(ViewerTest, OneFingerDraggedAcrossTheWindowTurnsTheCameraToo) {
    ASSERT_TRUE(untilStill(300));
    const float yawBefore = session->camController().yaw;
    const auto finger = [](Uint32 type, float x) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 7;
        // Fractions of the window, as SDL reports fingers.
        e.tfinger.x = x;
        e.tfinger.y = 0.5f;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    finger(SDL_FINGERDOWN, 0.3f);
    session->step(frameTime);
    for (float x = 0.4f; x <= 0.71f; x += 0.1f) {
        finger(SDL_FINGERMOTION, x);
        session->step(frameTime);
    }
    finger(SDL_FINGERUP, 0.7f);
    session->step(frameTime);
    ASSERT_TRUE(untilStill(300));
    EXPECT_GT(std::abs(session->camController().yaw - yawBefore), 1.0f) << "the finger did not turn the camera";
}

// The viewer shows the car in the start-up scene's default view (setView 0, as its load ends): a drag
// far down and a long pinch outwards stop at the view's limits, above the floor and outside the car.
TEST_F(ViewerTest, TheDefaultViewKeepsTheCameraAboveTheFloorAndOutsideTheCar) {
    // What the host's setView 0 runs on the main thread.
    session->showroom().main().setView(Controller::App::ViewType::Default, false);
    for (int i = 0; i < 60; ++i) session->step(frameTime);
    auto& cam = session->camController();
    ASSERT_LT(cam.pitchRange.x, cam.pitchRange.y) << "the default view has no pitch limits";
    const auto finger = [](Uint32 type, float x, float y, std::int64_t id) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    // One finger dragged from the top to the bottom again and again: the camera tilts down to its limit.
    for (int round = 0; round < 3; ++round) {
        finger(SDL_FINGERDOWN, 0.5f, 0.05f, 1);
        session->step(frameTime);
        for (float y = 0.15f; y <= 0.96f; y += 0.1f) {
            finger(SDL_FINGERMOTION, 0.5f, y, 1);
            session->step(frameTime);
        }
        finger(SDL_FINGERUP, 0.5f, 0.95f, 1);
        session->step(frameTime);
    }
    // Two fingers spread wide again and again: the camera comes closer, to its limit.
    for (int round = 0; round < 3; ++round) {
        finger(SDL_FINGERDOWN, 0.45f, 0.5f, 1);
        finger(SDL_FINGERDOWN, 0.55f, 0.5f, 2);
        session->step(frameTime);
        for (float d = 0.1f; d <= 0.9f; d += 0.1f) {
            finger(SDL_FINGERMOTION, 0.5f - d * 0.5f, 0.5f, 1);
            finger(SDL_FINGERMOTION, 0.5f + d * 0.5f, 0.5f, 2);
            session->step(frameTime);
        }
        finger(SDL_FINGERUP, 0.05f, 0.5f, 1);
        finger(SDL_FINGERUP, 0.95f, 0.5f, 2);
        session->step(frameTime);
    }
    for (int i = 0; i < 120; ++i) session->step(frameTime);
    EXPECT_GE(cam.pitch, cam.pitchRange.x - 0.01f);
    EXPECT_LE(cam.pitch, cam.pitchRange.y + 0.01f);
    EXPECT_GE(cam.pitchRange.x, 0.0f) << "the limits let the camera below the floor";
    EXPECT_GE(cam.posZ, cam.posZRange.x - 0.01f);
    EXPECT_LE(cam.posZ, cam.posZRange.y + 0.01f);
    EXPECT_LE(cam.posZRange.y, -4.0f) << "the limits let the camera into the car";
    // Above the floor: the camera's height stays over the ground.
    EXPECT_GT(session->camera().transform()->position().y, 0.2f);
}

TEST(ViewerTitle, ShowsTheCarTheFrameRateAndTheRenderState) {
    EXPECT_EQ(Showroom::Viewer::viewerTitle("DemoSedan", 59.84f, "live"), "Showroom - DemoSedan - 59.8 fps - live");
    EXPECT_EQ(Showroom::Viewer::viewerTitle("DemoCoupe", 15.0f, "still"), "Showroom - DemoCoupe - 15.0 fps - still");
}

}  // namespace
}  // namespace AppsTest
