// The authored start-up content: the view presets keep the car in view (above the floor, outside the
// body, the default view's limits too), the start-up scene loads, wires Main and starts it, and the
// built-in meshes it names through ".primitive" files load or say what is wrong.

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "DispatcherFrames.h"
#include "RuntimeTest.h"
#include "platform/core/Log.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"
#include "platform/host/InProcessHost.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderRegistration.h"
#include "platform/serialize/ContentLibrary.h"
#include "showroom/car_rp/CarPipelineAsset.h"
#include "showroom/controller_app/API_Bridge.h"
#include "showroom/controller_app/AppRegistration.h"
#include "showroom/controller_app/Main.h"
#include "showroom/particle_gpu/ARender.h"
#include "showroom/particle_gpu/basic/ParticleBasic.h"
#include "showroom/x_input/CamController.h"
#include "showroom/x_input/CamControllerPreset.h"
#include "showroom/xrp/MeshRenderDrawer.h"

namespace AppTest {
namespace {

// Puts authored content and small written files through the real loading code and checks what
// comes out. Each test registers the types it needs first, then opens a ContentLibrary on a folder
// and loads by a path relative to it, with the reason for a failure returned in an error string.
// The view test turns preset numbers into camera positions. The scene test installs a recording
// host, loads the scene, steps it once and inspects what Main ended up holding. The mesh test
// writes its own files to a temporary folder and leaves the authored content alone.
const std::filesystem::path content = APP_CONTENT;

// The demo cars' body as a box around the car root: 2.1 m wide, 1.5 m high, 4.7 m long.
bool insideBody(const glm::vec3& p) { return std::abs(p.x) < 1.05f && p.y < 1.5f && std::abs(p.z) < 2.35f; }

// Rotates an offset of posZ along the z axis by the orbit angles and adds it to the point orbited.
// With an identity rotation, origin (0, 1, 0) and posZ -5 give (0, 1, -5).
glm::vec3 eye(const XInput::CamPreset& v, float posZ) {
    return v.origin + XInput::CamController::orbitRotation(v.yaw, v.pitch, v.roll) * glm::vec3(0.0f, 0.0f, posZ);
}

// Each test starts from a fresh runtime: the start-up scene registers the bridge and the pipeline.
class StartupContent : public TestSupport::RuntimeTest {};

// Works in two passes: the typed preset supplies the pitch, fov and distance limits to probe, then
// the raw JSON supplies the resting position of each view.
TEST_F(StartupContent, ViewPresetsKeepTheCarInView) {
    Controller::App::registerAppTypes();
    Platform::ContentLibrary library(content);
    std::string error;
    auto first = library.loadAs<XInput::CamControllerPreset>("assets/presets/views.json", &error);
    ASSERT_TRUE(first) << error;
    EXPECT_GT(first->pitchRange.x, 0.0f) << "never from under the floor";
    EXPECT_LT(first->pitchRange.y, 90.0f);
    // The preset's own fov has to lie within its limits, ends included.
    EXPECT_LE(first->fovRange.x, first->fov);
    EXPECT_GE(first->fovRange.y, first->fov);
    // At the nearest allowed distance and every allowed angle the camera stays outside the body.
    for (float yaw = 0.0f; yaw < 360.0f; yaw += 15.0f) {
        // Pitch is sampled at the two ends of its range. With 24 yaws, 0 to 345 degrees, that
        // makes 48 probes.
        for (float pitch : {first->pitchRange.x, first->pitchRange.y}) {
            // The copy keeps the preset's origin and roll, so only yaw and pitch vary between
            // probes.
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
    // The const auto copies the array out of the temporary document; a reference here would dangle
    // once the statement ends.
    const auto views = nlohmann::json::parse(file)["objects"];
    // The scene test expects the same count in Main's views, so adding or removing a view means
    // changing both numbers.
    ASSERT_EQ(views.size(), 15u);
    for (std::size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(views[i]["name"].get<std::string>());
        const auto& f = views[i]["fields"];
        XInput::CamPreset v;
        // The JSON is const, so operator[] cannot add a missing key: each view must carry origin,
        // yaw, pitch and posZ. Roll is not read and keeps CamPreset's default.
        v.origin = {f["origin"][0].get<float>(), f["origin"][1].get<float>(), f["origin"][2].get<float>()};
        v.yaw = f["yaw"].get<float>();
        v.pitch = f["pitch"].get<float>();
        const glm::vec3 p = eye(v, f["posZ"].get<float>());
        EXPECT_GT(p.y, 0.3f);
        // The driver's seat is picked out by its position in the file, so reordering the views
        // means changing this index. It still has to pass the height check above.
        if (i != 8) {
            EXPECT_FALSE(insideBody(p));
        }
    }
}

// The order matters: types are registered and the host installed before the scene loads, because
// the start-up code calls into the host.
TEST_F(StartupContent, TheSceneLoadsAndStartsMain) {
    Controller::App::registerAppTypes();
    auto host = std::make_shared<Platform::InProcessHost>();
    host->defineClass(std::string(Controller::App::API_Bridge::hostClassName), {"setListenerAndroid_Lmuex", "onGameReady", "onSetViewFinish"});
    // Installed before the step below, so that the onGameReady call lands on this host and is
    // counted.
    Platform::HostBridge::setCurrent(host);
    {
        // Declared before the player, which refers to it, and therefore destroyed after it.
        Platform::Scene scene;
        Platform::Player player(scene);
        Platform::ContentLibrary library(content);
        std::string error;
        ASSERT_TRUE(library.loadScene("scenes/startup.json", scene, &error)) << error;
        // A single step of an eighth of a second must be enough for Main to start and report ready
        // exactly once.
        player.step(0.125f);
        auto* mainObject = scene.find("Main");
        ASSERT_TRUE(mainObject);
        auto* main = mainObject->getComponent<Controller::App::Main>();
        ASSERT_TRUE(main);
        EXPECT_EQ(host->callCount("onGameReady"), 1u);
        ASSERT_EQ(main->views.size(), 15u);
        // The views are held through a base pointer; the cast shows that the first one was built
        // as the type that carries the limits.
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
        // Switches the effect stack on the pipeline asset itself. Both checks compare identity, so
        // the asset must hold the very stack Main refers to.
        main->setFX(false);
        EXPECT_EQ(main->carPipelineAsset->postProcessingAsset, main->fxSimple);

        // The road: its surface draws the road material the driving moves; hidden until driving.
        ASSERT_TRUE(main->matRoad && main->matHighlight);
        EXPECT_EQ(main->matHighlight->shader()->passCount(), 2) << "the highlight's two passes";
        ASSERT_TRUE(main->road);
        // Hiding is done by height: the road is moved away from y = 0.
        EXPECT_NE(main->road->localPosition().y, 0.0f) << "hidden at start";
        // The surface is looked up by position, so it must stay the road's first child.
        auto* surface = main->road->sceneObject()->child(0);
        ASSERT_TRUE(surface);
        auto* renderer = surface->getComponent<Platform::MeshRenderer>();
        ASSERT_TRUE(renderer && renderer->mesh());
        // Compared by identity: a separate copy of the material would not follow changes made
        // through matRoad.
        EXPECT_EQ(renderer->sharedMaterial(), main->matRoad);
        // The six plate slots: text plates, brand plates and brand emblems, each with a mesh and material.
        ASSERT_EQ(main->meshRenderDrawer->meshRenderAssets.size(), 6u);
        for (const auto& asset : main->meshRenderDrawer->meshRenderAssets) {
            ASSERT_TRUE(asset && asset->mesh);
            ASSERT_EQ(asset->drawerStructs.size(), 1u);
            EXPECT_TRUE(asset->drawerStructs[0].matShared);
        }
        // Slots 2 and 3 must share one mesh object, not merely equal shapes.
        EXPECT_EQ(main->meshRenderDrawer->meshRenderAssets[2]->mesh, main->meshRenderDrawer->meshRenderAssets[3]->mesh);
    }
}

// Each case gets its own file and a new library, so no result carries over from the case before.
TEST_F(StartupContent, PrimitiveFilesNameBuiltInMeshes) {
    Platform::registerRenderTypes();
    // The process id keeps test processes running at the same time out of each other's files.
    const auto folder = std::filesystem::temp_directory_path() / ("showroom-primitives-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    struct Case {
        const char* text;
        const char* error;  // empty: loads
        // Expected extent of the mesh's bounds; not compared when an error is expected.
        glm::vec3 size;
    };
    // Without a size the extent is 1 per axis, and a quad is flat, so its z is 0. A size needs
    // three numbers above zero: [1, 0, 1] and [1, 1] fail alike. A JSON array and unparsable text
    // give the same message.
    const Case cases[] = {
        {R"({"shape": "quad"})", "", {1.0f, 1.0f, 0.0f}},
        {R"({"shape": "cube", "size": [0.5, 0.1, 0.02]})", "", {0.5f, 0.1f, 0.02f}},
        {R"({"shape": "sphere", "segments": 8, "rings": 4})", "", {1.0f, 1.0f, 1.0f}},
        {R"({"shape": "torus"})", "unknown shape 'torus'", {}},
        {R"({"shape": "cube", "size": [1, 0, 1]})", "size: expected [x, y, z] of positive numbers", {}},
        {R"({"shape": "cube", "size": [1, 1]})", "size: expected [x, y, z] of positive numbers", {}},
        {R"({"shape": "quad", "flipU": true})", "", {1.0f, 1.0f, 0.0f}},
        {R"({"shape": "quad", "flipU": 1})", "flipU: expected true or false", {}},
        {R"(["quad"])", "expected {\"shape\"", {}},
        {"{shape", "expected {\"shape\"", {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string name = "m" + std::to_string(n++) + ".primitive";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the library reads it.
        std::ofstream(folder / name) << c.text;
        Platform::ContentLibrary library(folder);
        std::string error;
        auto mesh = library.loadAs<Platform::Mesh>(name, &error);
        if (*c.error == '\0') {
            ASSERT_TRUE(mesh) << error;
            const glm::vec3 size = mesh->bounds().size();
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(size[k], c.size[k], 1e-4f);
        } else {
            EXPECT_FALSE(mesh);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace AppTest
