// The authored start-up content: the view presets keep the car in view (above the floor, outside the
// body, the default view's limits too), and the start-up scene loads, wires Main and starts it.

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "DispatcherFrames.h"
#include "RuntimeTest.h"
#include "platform/core/Log.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"
#include "platform/host/InProcessHost.h"
#include "platform/serialize/ContentLibrary.h"
#include "showroom/car_rp/CarPipelineAsset.h"
#include "showroom/controller_app/API_Bridge.h"
#include "showroom/controller_app/AppRegistration.h"
#include "showroom/controller_app/Main.h"
#include "showroom/particle_gpu/ARender.h"
#include "showroom/particle_gpu/basic/ParticleBasic.h"
#include "showroom/x_input/CamController.h"
#include "showroom/x_input/CamControllerPreset.h"

namespace AppTest {
namespace {

const std::filesystem::path content = APP_CONTENT;

// The demo cars' body as a box around the car root: 2.1 m wide, 1.5 m high, 4.7 m long.
bool insideBody(const glm::vec3& p) { return std::abs(p.x) < 1.05f && p.y < 1.5f && std::abs(p.z) < 2.35f; }

glm::vec3 eye(const XInput::CamPreset& v, float posZ) {
    return v.origin + XInput::CamController::orbitRotation(v.yaw, v.pitch, v.roll) * glm::vec3(0.0f, 0.0f, posZ);
}

// Each test starts from a fresh runtime: the start-up scene registers the bridge and the pipeline.
class StartupContent : public TestSupport::RuntimeTest {};

TEST_F(StartupContent, ViewPresetsKeepTheCarInView) {
    Controller::App::registerAppTypes();
    Platform::ContentLibrary library(content);
    std::string error;
    auto first = library.loadAs<XInput::CamControllerPreset>("assets/presets/views.json", &error);
    ASSERT_TRUE(first) << error;
    EXPECT_GT(first->pitchRange.x, 0.0f) << "never from under the floor";
    EXPECT_LT(first->pitchRange.y, 90.0f);
    EXPECT_LE(first->fovRange.x, first->fov);
    EXPECT_GE(first->fovRange.y, first->fov);
    // At the nearest allowed distance and every allowed angle the camera stays outside the body.
    for (float yaw = 0.0f; yaw < 360.0f; yaw += 15.0f) {
        for (float pitch : {first->pitchRange.x, first->pitchRange.y}) {
            XInput::CamPreset probe = *first;
            probe.yaw = yaw;
            probe.pitch = pitch;
            const glm::vec3 p = eye(probe, first->posZRange.y);
            EXPECT_FALSE(insideBody(p)) << "yaw " << yaw << " pitch " << pitch;
            EXPECT_GT(p.y, 0.05f) << "yaw " << yaw << " pitch " << pitch;
        }
    }
    // Every view sits above the floor and outside the body, except the driver's seat, which is inside.
    std::ifstream file(content / "assets/presets/views.json");
    const auto views = nlohmann::json::parse(file)["objects"];
    ASSERT_EQ(views.size(), 15u);
    for (std::size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(views[i]["name"].get<std::string>());
        const auto& f = views[i]["fields"];
        XInput::CamPreset v;
        v.origin = {f["origin"][0].get<float>(), f["origin"][1].get<float>(), f["origin"][2].get<float>()};
        v.yaw = f["yaw"].get<float>();
        v.pitch = f["pitch"].get<float>();
        const glm::vec3 p = eye(v, f["posZ"].get<float>());
        EXPECT_GT(p.y, 0.3f);
        if (i != 8) {
            EXPECT_FALSE(insideBody(p));
        }
    }
}

TEST_F(StartupContent, TheSceneLoadsAndStartsMain) {
    Controller::App::registerAppTypes();
    auto host = std::make_shared<Platform::InProcessHost>();
    host->defineClass(std::string(Controller::App::API_Bridge::hostClassName), {"setListenerAndroid_Lmuex", "onGameReady", "onSetViewFinish"});
    Platform::HostBridge::setCurrent(host);
    {
        Platform::Scene scene;
        Platform::Player player(scene);
        Platform::ContentLibrary library(content);
        std::string error;
        ASSERT_TRUE(library.loadScene("scenes/startup.json", scene, &error)) << error;
        player.step(0.125f);
        auto* mainObject = scene.find("Main");
        ASSERT_TRUE(mainObject);
        auto* main = mainObject->getComponent<Controller::App::Main>();
        ASSERT_TRUE(main);
        EXPECT_EQ(host->callCount("onGameReady"), 1u);
        ASSERT_EQ(main->views.size(), 15u);
        EXPECT_TRUE(dynamic_cast<XInput::CamControllerPreset*>(main->views[0].get()));
        EXPECT_TRUE(main->carPipelineAsset && main->carPipelineAsset->postProcessingAsset);
        EXPECT_EQ(main->carPipelineAsset->postProcessingAsset, main->fxDefault);
        EXPECT_TRUE(main->loaderOuter && main->triggerCar && main->meshRenderDrawer && main->camController);
        ASSERT_TRUE(main->particleOTA) << "the software-update particles";
        auto* ota = dynamic_cast<ParticleGPU::Basic::ParticleBasic*>(main->particleOTA.get());
        ASSERT_TRUE(ota);
        EXPECT_TRUE(ota->shader);
        ASSERT_FALSE(main->particleOTA->renders.empty());
        EXPECT_TRUE(main->particleOTA->renders[0]->mat);
        main->setFX(false);
        EXPECT_EQ(main->carPipelineAsset->postProcessingAsset, main->fxSimple);
    }
}

}  // namespace
}  // namespace AppTest
