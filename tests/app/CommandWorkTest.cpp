// What the accepted commands queue and when it runs: keyed work reaches the car in the next frame and is
// dropped when the car was replaced meanwhile; plain work runs whatever car is loaded; "now" values are
// written before the answer returns; clearCache, removeCar and isCarReady around loading.

#include <filesystem>

#include "AppFixture.h"
#include "platform/render/Shader.h"
#include "showroom/controller_app/DriveMgr.h"
#include "showroom/controller_app/EffectMgr.h"
#include "showroom/controller_app/ExtraMgr.h"
#include "showroom/controller_app/LicenseMgr.h"
#include "showroom/controller_app/SceneMgr.h"

namespace AppTest {
namespace {

using Common::Car::DoorID;
using Common::Car::Side;

// Exercises the path from a command's answer to its effect: send() returns the answer, and frame()
// lets the queued work run. An expectation placed between the two shows what was written during
// the call, and one after frame() shows what was queued. Most tests load a car and run one frame
// before the first command. Effects are read from the car, the managers, the loader, the recorded
// host calls and the scene trace, so a "Success" answer is not taken as proof that the work was
// done.
class CommandWork : public AppFixture {};

TEST_F(CommandWork, KeyedWorkReachesTheCarInTheNextFrame) {
    auto* car = loadTestCar();
    frame();
    send("setDoor", {0, 1.0f});
    send("setCarPaint", {1});
    send("setTirePressure", {2, true});
    // Both checks must stay ahead of frame(), because after it they could not tell queued work
    // from an immediate write.
    EXPECT_EQ(car->indexCarPaint(), 0) << "nothing runs before the frame";
    EXPECT_FALSE(car->stateTirePressures().at(DoorID::RF));
    frame();
    EXPECT_EQ(car->indexCarPaint(), 1);
    EXPECT_TRUE(car->stateTirePressures().at(DoorID::RF));
    // The target is compared, not the current progress, so the result does not depend on how far
    // the door has moved after one frame.
    EXPECT_FLOAT_EQ(car->animDoor(DoorID::LF)->progressTarget(), 1.0f);
    // A tyre warning is a continuous effect: the pipeline's extra time becomes timeFX.
    EXPECT_FLOAT_EQ(extraTime(), main->effectMgr->timeFX());
}

// Both commands answer Success although the paint change is later dropped: the answer tells that a
// command was accepted, not that it ran.
TEST_F(CommandWork, KeyedWorkForAReplacedCarIsDropped) {
    auto* first = loadTestCar();
    frame();
    EXPECT_EQ(send("setCarPaint", {1}), json(true, "setCarPaint Success"));
    EXPECT_EQ(send("setDriving", {true}), json(true, "setDriving Success"));
    // The loader replaces the car before the next frame.
    removeCarNow();
    // No frame may run between the two commands and this swap, or the paint change would reach the
    // first car while it is still loaded.
    auto* second = loadTestCar();
    ASSERT_NE(first, second);
    frame();
    // A fresh test car starts with paint 0, so 0 here means untouched, while 1 would be the first
    // car's command arriving late.
    EXPECT_EQ(second->indexCarPaint(), 0) << "keyed work of the first car must not reach the second";
    EXPECT_TRUE(main->driveMgr->isDriving()) << "plain work runs with whatever car is loaded";
}

TEST_F(CommandWork, SetCarPaintZeroOnASinglePresetCarQueuesNothing) {
    PlainCar* car = loadPlainCar();
    frame();
    // Sets the paint directly on the car, past the command path, so both commands below ask for
    // the index that is already set.
    car->setCarPaint(0, false);
    EXPECT_EQ(send("setCarPaint", {0}), json(true, "setCarPaint Success"));
    EXPECT_EQ(send("setCarPaint", {0}), json(true, "setCarPaint Success"));
    frame();
    EXPECT_EQ(car->indexCarPaint(), 0);
}

// No frame runs until the charger has been accepted, so the values checked before that can only
// have been written inside send().
TEST_F(CommandWork, NowValuesAreWrittenBeforeTheAnswer) {
    auto* car = loadTestCar();
    frame();
    EXPECT_EQ(send("setDrivingSpeed", {55.5f}), json(true, "setDrivingSpeed Success"));
    EXPECT_FLOAT_EQ(main->driveMgr->speedMax.load(), 55.5f);
    send("setAssetBundlePath", {std::string("http://127.0.0.1:9/b/")});
    EXPECT_EQ(loader->path(), "http://127.0.0.1:9/b/");
    send("setRenderExtraTime", {2.0f, 12.0f});
    // The first argument lands in timeDefault and the second in timeFX, hence 2 and 12.
    EXPECT_FLOAT_EQ(main->effectMgr->timeDefault(), 2.0f);
    EXPECT_FLOAT_EQ(main->effectMgr->timeFX(), 12.0f);
    EXPECT_FLOAT_EQ(extraTime(), 2.0f) << "no continuous effect: timeDefault at once";
    // setCarType writes at once, so the charger check that follows sees the new type.
    EXPECT_EQ(send("setCharger", {0, 2}), json(false, "setCharger failed, : when car TestCar is 纯电, charger is L"));
    // The same charger command {0, 2} is refused before this line and accepted after it, with no
    // frame between, so the new type must already be visible to the check.
    EXPECT_EQ(send("setCarType", {std::string("增程式")}), json(true, "setCarType 增程式 Success"));
    EXPECT_EQ(send("setCharger", {0, 2}), json(true, "setCharger Success"));
    frame();
    EXPECT_EQ(car->carType.load(), Common::Car::CarType::增程式);
    // The charger state itself is queued work, so it is read after the frame: side 0 is L and its
    // value becomes 2.
    EXPECT_EQ(car->stateChargers().at(Side::L), 2);
    EXPECT_EQ(trace.back(), "charger: charger 0 2");
}

TEST_F(CommandWork, ClearCacheWhileLoadingCallsBackFalseBeforeItsAnswer) {
    loader->isLoadingCar = true;
    EXPECT_EQ(send("isCarReady", {std::string("x")}), "false");
    host->clearCalls();
    EXPECT_EQ(send("clearCache"), json(false, "clearCache failed, can't clear cache when loadingCar"));
    // No frame has run since clearCalls(), so a callback found here was sent during the clearCache
    // call itself.
    auto callback = host->lastCall("onClearCacheCallback");
    ASSERT_TRUE(callback);
    EXPECT_EQ(std::get<bool>(callback->args[0]), false);
    loader->isLoadingCar = false;
}

TEST_F(CommandWork, ClearCacheEmptiesTheDownloadCacheAndCallsBack) {
    // The folder name comes from this fixture's settings file, which keeps the test's cache apart
    // from the loader's previous folder.
    const auto folder = settingsFile.parent_path() / (settingsFile.stem().string() + "-cache");
    loader->setCacheFolder(folder);
    std::string error;
    ASSERT_TRUE(loader->cache().store("common.ab", Platform::Hash128{}, "bytes", error)) << error;
    host->clearCalls();
    EXPECT_EQ(send("clearCache"), json(true, "waiting for onClearCacheCallback to know if nameofclearCache is successful"));
    // Unlike the refusal while loading, an accepted clear reports later: there is no callback
    // until the next frame has run.
    EXPECT_EQ(calls("onClearCacheCallback"), 0u);
    frame();
    auto callback = host->lastCall("onClearCacheCallback");
    ASSERT_TRUE(callback);
    EXPECT_EQ(std::get<bool>(callback->args[0]), true);
    EXPECT_FALSE(loader->cache().contains("common.ab", Platform::Hash128{}));
    std::filesystem::remove_all(folder);
}

TEST_F(CommandWork, RemoveCarReportsOneFrameAfterTheUnload) {
    loadTestCar();
    frame();
    EXPECT_EQ(send("isCarReady", {std::string("")}), "true");
    host->clearCalls();
    EXPECT_EQ(send("removeCar"), json(true, "removeCar Success"));
    // The first frame unloads and the second reports, so the callback count goes 0, then 1.
    frame();
    EXPECT_EQ(calls("onRemoveCarFinish"), 0u) << "the unload runs first";
    frame();
    EXPECT_EQ(calls("onRemoveCarFinish"), 1u);
}

TEST_F(CommandWork, PlainWorkOnTheApplication) {
    loadTestCar();
    frame();
    send("setMSAA", {2});
    send("setTargetFPS", {24});
    send("setFX", {false});
    send("setDefaultScene", {1});
    send("setTime", {0.75f, false});
    send("setRainy", {0.5f, true});
    send("setCloudy", {0.25f, false});
    send("setSun", {false});
    send("setOTA", {true});
    frame();
    EXPECT_EQ(pipelineAsset->MSAA(), XRP::EMSAASamples::MSAA2x);
    EXPECT_EQ(pipelineAsset->targetFrameRate(), 24);
    EXPECT_EQ(pipelineAsset->postProcessingAsset, main->fxSimple);
    EXPECT_EQ(main->sceneMgr->sceneCur(), festival);
    // The progress is not the number that was sent: 0.75 in the command reads back as 0.25.
    EXPECT_FLOAT_EQ(main->sceneMgr->animTime().progress(), 0.25f);
    EXPECT_FLOAT_EQ(sky->cloudy.progress(), 0.25f);
    EXPECT_TRUE(main->extraMgr->isOTA());
    // Searches the whole trace, because the position of these entries among the others of the
    // frame is not part of the check.
    const auto has = [this](const std::string& entry) { return std::find(trace.begin(), trace.end(), entry) != trace.end(); };
    EXPECT_TRUE(has("sky: rainy 0.500000 anim"));
    EXPECT_TRUE(has("sky: sun 0.000000"));
    // Switching back shows that the effect asset follows the command in both directions.
    send("setFX", {true});
    frame();
    EXPECT_EQ(pipelineAsset->postProcessingAsset, main->fxDefault);
}

TEST_F(CommandWork, PlateCommandLaysOutThePlate) {
    auto* car = loadTestCar();
    frame();
    send("setLicense", {std::string("京A123456")});
    frame();
    EXPECT_EQ(main->licenseMgr->value(), "京A123456");
    // Compares object identity: the drawer must point at this car's own plate transforms, in the
    // same index order.
    EXPECT_EQ(drawer->transforms[0].get(), car->licenses[0].get());
    EXPECT_EQ(drawer->transforms[1].get(), car->licenses[1].get());
}

}  // namespace
}  // namespace AppTest
