// A host session against the real root over loopback HTTP: the demo sedan is packed by bundle-tool and
// served by the bundle server; the host sets the bundle path, loads the car with setCar, receives the
// load callbacks, shows it, drives a mix of commands, removes it and clears the cache, checking every
// answer and callback.

#include <chrono>
#include <filesystem>
#include <thread>

#include "AppFixture.h"
#include "DemoBundles.h"
#include "platform/render/MeshRenderer.h"
#include "showroom/controller_app/DriveMgr.h"
#include "showroom/controller_app/LicenseMgr.h"

namespace AppTest {
namespace {

class HostSession : public ServedDemoBundles {
public:
    bool waitFor(const std::string& method, std::size_t count = 1) { return waitForCallback(*this, method, count); }
};

TEST_F(HostSession, LoadShowDriveRemoveAndClear) {
    EXPECT_EQ(send("setAssetBundlePath", {server.origin() + "/Orvanta/AssetBundles/"}),
              json(true, "setAssetBundlePath value(" + server.origin() + "/Orvanta/AssetBundles/) Success"));
    EXPECT_EQ(send("setCar", {std::string("DemoSedan")}), json(true, "setCar DemoSedan Success"));
    EXPECT_EQ(send("isCarReady", {std::string("DemoSedan")}), "false");
    ASSERT_TRUE(waitFor("onLoadCarFinish")) << "load callbacks: start " << calls("onLoadCarStart") << ", error "
                                            << calls("onLoadCarError");
    EXPECT_EQ(calls("onLoadCarStart"), 1u);
    EXPECT_GE(calls("onLoadCarProgress"), 1u);
    EXPECT_EQ(calls("onLoadCarError"), 0u);
    frame();
    EXPECT_EQ(send("isCarReady", {std::string("")}), "true");
    auto* car = main->carController();
    ASSERT_TRUE(car);
    EXPECT_FALSE(car->sceneObject()->activeSelf()) << "loaded hidden";

    EXPECT_EQ(send("showCar"), json(true, "showCar Success"));
    ASSERT_TRUE(waitFor("onCarAnimationFinish"));
    EXPECT_TRUE(car->sceneObject()->activeSelf());

    EXPECT_EQ(send("setDoor", {0, 1.0f}), json(true, "setDoor LF Success"));
    EXPECT_EQ(send("setCarPaint", {1}), json(true, "setCarPaint Success"));
    EXPECT_EQ(send("setLicense", {std::string("京A123456")}), json(true, "setLicense Success"));
    EXPECT_EQ(send("setView", {7}), json(true, "setView Trunk Success"));
    frame();
    EXPECT_EQ(car->indexCarPaint(), 1);
    EXPECT_FLOAT_EQ(car->animDoor(Common::Car::DoorID::LF)->progressTarget(), 1.0f);
    EXPECT_EQ(main->licenseMgr->value(), "京A123456");
    ASSERT_TRUE(waitFor("onSetViewFinish", 1));

    host->clearCalls();
    EXPECT_EQ(send("removeCar"), json(true, "removeCar Success"));
    ASSERT_TRUE(waitFor("onRemoveCarFinish"));
    EXPECT_EQ(send("isCarReady", {std::string("")}), "false");
    EXPECT_EQ(main->licenseMgr->value(), "") << "removing the car clears the plate";

    EXPECT_EQ(send("clearCache"), json(true, "waiting for onClearCacheCallback to know if nameofclearCache is successful"));
    ASSERT_TRUE(waitFor("onClearCacheCallback"));
    EXPECT_EQ(std::get<bool>(host->lastCall("onClearCacheCallback")->args[0]), true);
    EXPECT_TRUE(loader->cache().versions("demosedan.ab").empty());
}

// The first car shown drives in: half-way through, every part keeps its place on the body, the car is
// behind its place along its own length, and it arrives where it stands.
TEST_F(HostSession, TheWholeDemoSedanDrivesIn) {
    send("setAssetBundlePath", {server.origin() + "/Orvanta/AssetBundles/"});
    ASSERT_EQ(send("setCar", {std::string("DemoSedan")}), json(true, "setCar DemoSedan Success"));
    ASSERT_TRUE(waitFor("onLoadCarFinish"));
    frame();
    auto* car = main->carController();
    ASSERT_TRUE(car);
    Platform::Transform* root = car->transform();
    Platform::Transform* body = root->child(0);
    ASSERT_TRUE(body);
    std::vector<Platform::Transform*> parts = {car->doorLF.get(), car->doorRB.get(), car->trunk.get(), car->ceiling.get()};
    for (auto* r : car->sceneObject()->getComponentsInChildren<Platform::MeshRenderer>(true)) parts.push_back(r->transform());
    std::vector<glm::vec3> atRest;
    for (auto* part : parts) atRest.push_back(part->position());
    const glm::vec3 bodyAtRest = body->position();

    ASSERT_EQ(send("showCar"), json(true, "showCar Success"));
    const auto& anim = main->driveMgr->animDriveIn();
    for (int i = 0; i < 20 && !anim.isPlaying(); ++i) frame();
    for (int i = 0; i < 200 && anim.isPlaying() && anim.progress() < 0.4f; ++i) frame();
    ASSERT_TRUE(anim.isPlaying());
    const glm::vec3 shift = body->position() - bodyAtRest;
    EXPECT_LT(shift.z, -0.3f) << "the car comes from behind, along its length";
    EXPECT_NEAR(shift.x, 0.0f, 1e-4f) << "not from the side";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const glm::vec3 offset = parts[i]->position() - atRest[i] - shift;
        EXPECT_LT(glm::length(offset), 1e-3f) << parts[i]->sceneObject()->name() << " stays behind the body";
    }

    ASSERT_TRUE(waitFor("onCarAnimationFinish"));
    for (std::size_t i = 0; i < parts.size(); ++i)
        EXPECT_LT(glm::length(parts[i]->position() - atRest[i]), 1e-4f) << parts[i]->sceneObject()->name() << " is back in its place";
}

}  // namespace
}  // namespace AppTest
