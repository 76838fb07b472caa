// A host session against the real root over loopback HTTP: the demo sedan is packed by bundle-tool and
// served by the bundle server; the host sets the bundle path, loads the car with setCar, receives the
// load callbacks, shows it, drives a mix of commands, removes it and clears the cache, checking every
// answer and callback.

#include <chrono>
#include <filesystem>
#include <thread>

#include "AppFixture.h"
#include "DemoBundles.h"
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

}  // namespace
}  // namespace AppTest
