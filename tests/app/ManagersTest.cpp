// The view flights and layout offsets, the default-scene choice and time of day, driving, the
// render-time policy, the OTA and sentry presentations and the number plate.

#include <cmath>
#include <numbers>

#include "AppFixture.h"
#include "platform/core/PropertyId.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Shader.h"
#include "showroom/common/Func.h"
#include "showroom/controller/LightingAsset.h"
#include "showroom/controller_app/DriveMgr.h"
#include "showroom/controller_app/EffectMgr.h"
#include "showroom/controller_app/ExtraMgr.h"
#include "showroom/controller_app/Func.h"
#include "showroom/controller_app/LicenseMgr.h"
#include "showroom/controller_app/Property.h"
#include "showroom/particle_gpu/AParticle.h"
#include "showroom/controller_app/SceneMgr.h"
#include "showroom/controller_app/ViewMgr.h"

namespace AppTest {
namespace {

using Controller::App::Func;
using Controller::App::LicenseMgr;
using Controller::App::SN;
using Controller::App::ViewMgr;
using Controller::App::ViewType;

// The table is positional: entries 5 and 6 share Charge, 11 to 14 each have a page of their own,
// and the rest are Default. A view inserted into the enum shifts the later entries, so the table
// and the loop's bound of 15 must move with it.
TEST(ViewPages, EveryViewMapsToItsPage) {
    const SN expected[] = {SN::Default, SN::Default,  SN::Default,   SN::Default,        SN::Default,
                           SN::Charge,  SN::Charge,   SN::Default,   SN::Default,        SN::Default,
                           SN::Default, SN::CarCenter, SN::AirConditioner, SN::EnergyCenter, SN::SentryCenter};
    for (int v = 0; v < 15; ++v) EXPECT_EQ(Func::SN_ViewType(static_cast<ViewType>(v)), expected[v]) << v;
    // MaxValue and -1 name no real view, so both must fall back to Default instead of failing.
    EXPECT_EQ(Func::SN_ViewType(ViewType::MaxValue), SN::Default);
    EXPECT_EQ(Func::SN_ViewType(static_cast<ViewType>(-1)), SN::Default);
}

TEST(ViewEase, RisesWithoutOvershoot) {
    EXPECT_FLOAT_EQ(ViewMgr::ease(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(ViewMgr::ease(1.0f), 1.0f);
    float previous = 0.0f;
    // Steps of 0.01 compare each value with the one before it. Equal neighbours pass, so a flat
    // stretch is allowed but a dip is not.
    for (int i = 1; i <= 100; ++i) {
        const float x = ViewMgr::ease(static_cast<float>(i) / 100.0f);
        EXPECT_GE(x, previous) << i;
        EXPECT_LE(x, 1.0f) << i;
        previous = x;
    }
    // Half the time covers about 76 % of the way, where a straight line would give 0.5. This pins
    // the shape of the curve, which the end points and the rising check leave open.
    EXPECT_NEAR(ViewMgr::ease(0.5f), 0.75981f, 1e-4f);
}

// Loads a car and runs one frame before each test, then clears the recorded host calls, so that
// setViewFinishes() holds only what the test itself caused.
class Views : public AppFixture {
public:
    void SetUp() override {
        AppFixture::SetUp();
        loadTestCar();
        frame();
        host->clearCalls();
    }
};

// No frame runs here: the report for view 0 must arrive inside the call, and no tween may be
// started for a view that is already shown.
TEST_F(Views, TheViewInPlaceIsReportedAtOnce) {
    main->viewMgr->set(ViewType::Default, true);
    EXPECT_EQ(setViewFinishes(), std::vector<int>{0});
    EXPECT_FALSE(main->viewMgr->animCam().isPlaying());
}

TEST_F(Views, AFlightTakesPointSevenSecondsAndReportsOnce) {
    send("setView", {3});
    frame(4);
    EXPECT_TRUE(main->viewMgr->animCam().isPlaying());
    EXPECT_GT(cam->yaw, main->views[0]->yaw);
    int frames = 4;
    // The bound of 20 ends the wait when no report ever comes, so a broken flight fails on the
    // count below instead of hanging the run.
    while (setViewFinishes().empty() && frames < 20) {
        frame();
        ++frames;
    }
    // The command's frame, the tween's start, six frames of 0.125 s for 0.7 s of motion, and its end.
    EXPECT_EQ(frames, 9);
    // Three more frames after the end would reveal a second report.
    frame(3);
    EXPECT_EQ(setViewFinishes(), std::vector<int>{3});
    EXPECT_FLOAT_EQ(cam->yaw, main->views[3]->yaw);
}

// The second request comes two frames into the flight. It is answered with a 7 inside the call,
// while the flight goes on and adds its own 7 on arrival, so a host sees one report for each
// request.
TEST_F(Views, AskingForTheViewAFlightHeadsToReportsTwice) {
    main->setView(ViewType::Trunk, true);
    frame(2);
    main->setView(ViewType::Trunk, true);
    EXPECT_EQ(setViewFinishes(), std::vector<int>{7});
    frame(8);
    EXPECT_EQ(setViewFinishes(), (std::vector<int>{7, 7}));
}

// With animation off, the report and the final yaw are both in place without a frame being run.
TEST_F(Views, WithoutAnimationTheViewIsReachedInTheCall) {
    main->setView(ViewType::Ceiling, false);
    EXPECT_EQ(setViewFinishes(), std::vector<int>{9});
    EXPECT_FLOAT_EQ(cam->yaw, main->views[9]->yaw);
}

// Both layouts are sent before a frame runs, and both are answered with Success, yet only the
// first offset for page 1 is kept. The lens shift follows the page of the current view: a charger
// view takes Charge's offset, and leaving for the trunk puts it back to zero.
TEST_F(Views, ChargerViewsUseTheChargePageOffsetAndTheFirstOffsetStays) {
    EXPECT_EQ(send("setLayout", {1, 0.25f, -0.125f, 0.0f}), json(true, "setLayout Success"));
    EXPECT_EQ(send("setLayout", {1, -0.5f, 0.5f, 0.0f}), json(true, "setLayout Success"));
    frame();
    EXPECT_EQ(main->viewMgr->layoutOffsets().at(SN::Charge), glm::vec2(0.25f, -0.125f));
    main->setView(ViewType::ChargerL, false);
    EXPECT_EQ(camera->lensShift(), glm::vec2(0.25f, -0.125f));
    main->setView(ViewType::Trunk, false);
    EXPECT_EQ(camera->lensShift(), glm::vec2(0.0f)) << "the trunk belongs to Default, which has no offset";
}

// A layout for page 0 does more than store an offset: it takes the camera from the tail view to
// view 0 within one frame and reports 0. The fourth argument becomes the field of view of view 0,
// while view 11 keeps its 40.
TEST_F(Views, ADefaultLayoutJumpsToTheDefaultView) {
    main->setView(ViewType::Tail, false);
    host->clearCalls();
    // Emptied here so that the camParam entry checked at the end can only come from the layout.
    trace.clear();
    send("setLayout", {0, 0.125f, 0.0f, 35.0f});
    frame();
    EXPECT_EQ(setViewFinishes(), std::vector<int>{0});
    EXPECT_FLOAT_EQ(cam->yaw, main->views[0]->yaw);
    EXPECT_EQ(camera->lensShift(), glm::vec2(0.125f, 0.0f));
    EXPECT_FLOAT_EQ(main->views[0]->fov, 35.0f);
    EXPECT_FLOAT_EQ(main->views[11]->fov, 40.0f);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "sky: camParam"), trace.end());
}

// The offset must be blended during the flight, not applied at its start or end: after three
// frames it lies strictly between 0 and 0.5. Calling setView directly saves the command's frame,
// so the flight is over after 3 + 5 = 8 frames instead of 9.
TEST_F(Views, AFlightShiftsTheProjectionAlongTheWay) {
    send("setLayout", {1, 0.5f, 0.0f, 0.0f});
    frame();
    main->setView(ViewType::ChargerR, true);
    frame(3);
    const float midway = camera->lensShift().x;
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 0.5f);
    frame(5);
    EXPECT_FLOAT_EQ(camera->lensShift().x, 0.5f);
}

class Scenes : public AppFixture {};

// The switch has a fixed order: the old scene is hidden before the new one is shown, and only then
// does the new one get its light data, statues and time.
TEST_F(Scenes, TheFestivalChoiceSwitchesScenesAndSurvivesARestart) {
    auto lighting = std::make_shared<Controller::LightingAsset>();
    main->setLightingAsset(lighting);
    EXPECT_EQ(sky->lightData, lighting.get());
    trace.clear();
    send("setDefaultScene", {1});
    frame();
    EXPECT_EQ(main->sceneMgr->sceneCur(), festival);
    EXPECT_FALSE(sky->visible);
    EXPECT_TRUE(festival->visible);
    EXPECT_EQ(festival->lightData, lighting.get());
    const Trace expected{"sky: hide", "festival: show", "festival: lightData", "festival: statues 2", "festival: updateTime"};
    const auto from = std::find(trace.begin(), trace.end(), "sky: hide");
    // Without a "sky: hide" entry, from equals end() and the distance is 0. The assertion stops
    // the test there, before from + 5 would run past the end of the trace.
    ASSERT_GE(trace.end() - from, 5);
    EXPECT_EQ(Trace(from, from + 5), expected);
    // A separate Settings object reads the file again, which proves that the choice was written
    // out and not just held in memory.
    EXPECT_EQ(Platform::Settings(settingsFile).getInt("defaultSceneType"), 1);
    trace.clear();
    send("setDefaultScene", {1});
    frame();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "festival: show"), 0) << "the current choice again does nothing";

    // The next start opens with the festival scene.
    Platform::destroy(mainObject);
    mainObject = nullptr;
    frame();
    // Fresh settings are read from the same file, so the rebuilt scene can learn of the festival
    // choice only from what was saved.
    settings = std::make_shared<Platform::Settings>(settingsFile);
    buildScene();
    EXPECT_EQ(main->sceneMgr->sceneCur(), festival);
    EXPECT_TRUE(festival->visible);
}

// Four calls give two notifications, one for the set and one for null. Null counts as a value of
// its own: it is passed on once and its repeat is dropped.
TEST_F(Scenes, TheSameLightingSetIsPassedOnce) {
    auto lighting = std::make_shared<Controller::LightingAsset>();
    trace.clear();
    main->setLightingAsset(lighting);
    main->setLightingAsset(lighting);
    main->setLightingAsset(nullptr);
    main->setLightingAsset(nullptr);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "sky: lightData"), 2);
}

// Times after noon are mirrored: 0.75 becomes 1 - 0.75 = 0.25, the same as the morning value, and
// 1.0 becomes 0. The last command passes true and gets 20 frames, 2.5 s, to arrive.
TEST_F(Scenes, MorningAndAfternoonFoldToTheSameTime) {
    send("setTime", {0.25f, false});
    frame();
    EXPECT_FLOAT_EQ(sky->time, 0.25f);
    send("setTime", {0.75f, false});
    frame();
    EXPECT_FLOAT_EQ(main->sceneMgr->animTime().progress(), 0.25f);
    send("setTime", {1.0f, true});
    frame(20);
    EXPECT_FLOAT_EQ(sky->time, 0.0f) << "midnight";
}

// Shows the car and lets ten frames, 1.25 s, pass, so that each test starts from a car already on
// display.
class Driving : public AppFixture {
public:
    void SetUp() override {
        AppFixture::SetUp();
        car = loadTestCar();
        main->showCar();
        frame(10);
    }
    float global(int id) const { return Platform::Shader::getGlobalFloat(id); }
    Controller::CarController* car = nullptr;
};

// At 0.125 s a frame, four frames give 0.5 s and a speed of 10, eight give 1 s and 20. The
// command's own frame adds no speed, which is why it is run apart from the counted ones.
TEST_F(Driving, AcceleratesToTopSpeedInOneSecondAndShowsTheRoad) {
    // Keeps the camera away from the side, where the wheel angle is not handed to the car and the
    // angleOffset check would fail.
    cam->yaw = 30.0f;
    send("setDriving", {true});
    frame();  // the command's work
    frame(4);
    EXPECT_FLOAT_EQ(main->driveMgr->speed(), 10.0f);
    frame(4);
    EXPECT_FLOAT_EQ(main->driveMgr->speed(), 20.0f);
    EXPECT_FLOAT_EQ(global(Controller::App::Property::driving), 1.0f);
    EXPECT_FLOAT_EQ(road->localPosition().y, 0.0f) << "visible";
    EXPECT_FLOAT_EQ(car->angleOffset(), main->driveMgr->angleWheel());
    EXPECT_FLOAT_EQ(extraTime(), main->effectMgr->timeFX()) << "driving is a continuous effect";
}

// Slowing down mirrors the start: 20 falls to 10 in four frames and to 0 in eight, and then the
// road is hidden. The wheels still turn at that point and go on until the turn is complete, so
// they do not freeze at an odd angle.
TEST_F(Driving, CoastsToAStopInTheRestOrientation) {
    main->driveMgr->setIsDriving(true);
    frame(10);
    main->driveMgr->setIsDriving(false);
    EXPECT_FLOAT_EQ(main->driveMgr->angleWheel(), 0.0f) << "a toggle zeroes the angle";
    frame(4);
    EXPECT_FLOAT_EQ(main->driveMgr->speed(), 10.0f);
    frame(4);
    EXPECT_FLOAT_EQ(main->driveMgr->speed(), 0.0f);
    EXPECT_FLOAT_EQ(road->localPosition().y, Common::Func::hiddenHeight);
    // At 10 rad/s a full turn takes 0.63 s: the wheels stop within six more frames, exactly at 0.
    for (int i = 0; i < 8 && main->driveMgr->angleWheel() != 0.0f; ++i) frame();
    // Compared exactly, not with a float tolerance: the angle must be set to 0 at the end of the
    // turn, not merely come near it.
    EXPECT_EQ(main->driveMgr->angleWheel(), 0.0f);
    const float angle = car->angleOffset();
    frame(3);
    EXPECT_EQ(car->angleOffset(), angle) << "stopped";
}

// At a yaw of 92 the car's wheel offset stays as it was, while the driving time in the shader
// global still advances.
TEST_F(Driving, SideViewsLeaveTheWheelsAlone) {
    cam->yaw = 92.0f;
    const float before = car->angleOffset();
    main->driveMgr->setIsDriving(true);
    frame(4);
    EXPECT_EQ(car->angleOffset(), before);
    EXPECT_NE(global(Controller::App::Property::timeDriving), 0.0f) << "the road still moves";
}

// The alpha is the speed over 20, here 100 / 20 = 5, while the driving global stops at 1. Forty
// frames are 5 s, enough to reach 100 even at a gain of 20 per second.
TEST_F(Driving, TopSpeedAboveTwentyRaisesTheRoadAlpha) {
    send("setDrivingSpeed", {100.0f});
    main->driveMgr->setIsDriving(true);
    frame(40);
    EXPECT_FLOAT_EQ(main->driveMgr->speed(), 100.0f);
    EXPECT_FLOAT_EQ(main->matRoad->getFloat(Controller::App::Property::_Alpha), 5.0f);
    EXPECT_FLOAT_EQ(global(Controller::App::Property::driving), 1.0f);
}

// The first value, 0.5, is the extra time at rest and the second, 12, the one used during a
// continuous effect. Leaving sentry mode must bring back 0.5, disable the proxy and move the
// sentry object to the hidden height.
TEST_F(Driving, SentryModeKeepsFramesLiveThenReturnsToTheDefaultTime) {
    main->effectMgr->setRenderExtraTime(0.5f, 12.0f);
    EXPECT_FLOAT_EQ(extraTime(), 0.5f);
    send("setSentryMode", {true});
    frame();
    EXPECT_FLOAT_EQ(extraTime(), 12.0f);
    EXPECT_TRUE(proxy->enabled());
    EXPECT_FLOAT_EQ(sentry->localPosition().y, 0.0f);
    send("setSentryMode", {false});
    frame();
    EXPECT_FLOAT_EQ(extraTime(), 0.5f);
    EXPECT_FALSE(proxy->enabled());
    EXPECT_FLOAT_EQ(sentry->localPosition().y, Common::Func::hiddenHeight);
}

// The setter writes the shader global within the call, with no frame needed. The off state is (0,
// -10), not a zero vector.
TEST_F(Driving, OTASetsTheCarRange) {
    main->extraMgr->setIsOTA(true);
    EXPECT_EQ(Platform::Shader::getGlobalVector(Controller::App::Property::carRange), glm::vec4(0.2f, 1.4f, 0.0f, 0.0f));
    main->extraMgr->setIsOTA(false);
    EXPECT_EQ(Platform::Shader::getGlobalVector(Controller::App::Property::carRange), glm::vec4(0.0f, -10.0f, 0.0f, 0.0f));
}

// Counts the life-cycle steps the software-update presentation drives, without GPU work of its own.
class CountingParticle : public ParticleGPU::AParticle {
public:
    int inits = 0, plays = 0, disposes = 0;

protected:
    bool check() override { return true; }
    void doInit() override { ++inits; }
    void doPlay() override { ++plays; }
    void doDispose() override { ++disposes; }
    void update(Platform::CommandBuffer&) override {}
};

// Both true commands are queued before one frame, so the second must find the presentation already
// on. Turning it off disposes the particles once and leaves their state at None.
TEST_F(Driving, OTAStartsItsParticlesOnceAndDisposesThem) {
    auto ota = std::make_shared<CountingParticle>();
    main->particleOTA = ota;
    send("setOTA", {true});
    send("setOTA", {true});
    frame();
    EXPECT_TRUE(ota->isPlaying());
    EXPECT_EQ(ota->inits, 1) << "a second true changes nothing";
    EXPECT_EQ(ota->plays, 1);
    EXPECT_FLOAT_EQ(extraTime(), main->effectMgr->timeFX()) << "the presentation is a continuous effect";
    send("setOTA", {false});
    frame();
    EXPECT_EQ(ota->state(), ParticleGPU::State::None);
    EXPECT_EQ(ota->disposes, 1);
}

TEST_F(Driving, ASceneEffectCountsOnTheDefaultPage) {
    sky->effect = true;
    main->effectMgr->update();
    EXPECT_TRUE(main->effectMgr->check());
    // The second check() follows without an update(), so its answer must come from the scene's
    // flag as it is now, not from a stored result.
    sky->effect = false;
    EXPECT_FALSE(main->effectMgr->check());
}

class Plate : public AppFixture {
public:
    void SetUp() override {
        AppFixture::SetUp();
        car = loadTestCar();
        plate = main->licenseMgr.get();
    }
    Controller::CarController* car = nullptr;
    LicenseMgr* plate = nullptr;
};

// The atlas has eight columns: x is the cell modulo 8 and y the cell divided by 8. Cell 36 gives
// (4, 4), 63 gives (7, 7) and 70 gives (6, 8). Characters 1 to 8 use the entries of the same
// number.
TEST_F(Plate, EightCharactersSelectAtlasCells) {
    plate->setValue("京A12345 ");
    EXPECT_EQ(LicenseMgr::xs()[1], 0.0f);
    EXPECT_EQ(LicenseMgr::ys()[1], 0.0f);
    EXPECT_EQ(LicenseMgr::xs()[2], 4.0f) << "A is cell 36";
    EXPECT_EQ(LicenseMgr::ys()[2], 4.0f);
    EXPECT_EQ(LicenseMgr::xs()[8], 7.0f) << "a blank is cell 63";
    EXPECT_EQ(LicenseMgr::ys()[8], 7.0f);
    plate->setValue("沪B000009");
    EXPECT_EQ(LicenseMgr::xs()[8], 6.0f) << "9 is cell 70";
    EXPECT_EQ(LicenseMgr::ys()[8], 8.0f);
    EXPECT_EQ(LicenseMgr::xs()[1], 1.0f) << "沪 is cell 33";
    EXPECT_EQ(LicenseMgr::ys()[1], 4.0f);
    EXPECT_EQ(drawer->transforms[0].get(), car->licenses[0].get());
    EXPECT_FALSE(drawer->transforms[2]);
    EXPECT_EQ(LicenseMgr::xs()[0], 0.0f) << "entry 0 is never written";
}

// The lower-case a has no cell, so entry 2 keeps the (4, 4) that the A before it left there.
TEST_F(Plate, ACharacterOutsideTheAtlasKeepsThePreviousGlyph) {
    plate->setValue("京A123456");
    plate->setValue("京a123456");
    EXPECT_EQ(LicenseMgr::xs()[2], 4.0f);
    EXPECT_EQ(LicenseMgr::ys()[2], 4.0f);
}

// Slots 0 and 1 hold the text plates and 2 to 5 the brand meshes, even slots at the front anchor
// and odd ones at the rear. An empty transform hides a slot, so just one of the two groups is
// placed at a time.
TEST_F(Plate, TheBrandTextShowsTheBrandMeshesAtBothAnchors) {
    plate->setValue("青石小舟");
    EXPECT_FALSE(drawer->transforms[0]);
    EXPECT_FALSE(drawer->transforms[1]);
    EXPECT_EQ(drawer->transforms[2].get(), car->licenses[0].get());
    EXPECT_EQ(drawer->transforms[3].get(), car->licenses[1].get());
    EXPECT_EQ(drawer->transforms[4].get(), car->licenses[0].get());
    EXPECT_EQ(drawer->transforms[5].get(), car->licenses[1].get());
    plate->setValue("京A123456");
    EXPECT_TRUE(drawer->transforms[0]);
    EXPECT_FALSE(drawer->transforms[2]);
}

// Hiding by text and hiding by flag are separate: the empty text clears the six transforms, while
// the enabled flags set by setVisible stay true.
TEST_F(Plate, TheEmptyTextHidesEveryMeshButKeepsTheFlags) {
    plate->setVisible(true);
    plate->setValue("京A123456");
    plate->setValue("");
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_FALSE(drawer->transforms[i]) << i;
        EXPECT_TRUE(drawer->meshRenderAssets[i]->enabled) << i;
    }
}

TEST_F(Plate, ACarsOwnPlateFillsItsTextSlot) {
    const auto authored0 = drawer->meshRenderAssets[0];
    const auto authored1 = drawer->meshRenderAssets[1];
    // The test car's plate objects have no mesh: the authored text plates stay.
    EXPECT_EQ(drawer->meshRenderAssets[0], authored0);
    auto* front = car->licenses[0]->sceneObject()->getComponent<Platform::MeshRenderer>();
    ASSERT_TRUE(front && front->sharedMaterial());
    front->setMesh(Platform::Primitives::quad());
    // Run again by hand because the mesh was added only after the car had loaded.
    plate->adoptCarPlates();
    const auto& adopted = drawer->meshRenderAssets[0];
    // Stops the test if nothing was adopted, since the checks below would then look at the
    // authored plate.
    ASSERT_NE(adopted, authored0);
    EXPECT_EQ(adopted->mesh, front->mesh());
    ASSERT_EQ(adopted->drawerStructs.size(), 1u);
    EXPECT_EQ(adopted->drawerStructs[0].matShared, front->sharedMaterial());
    EXPECT_FALSE(front->enabled()) << "only the drawer draws the plate";
    EXPECT_EQ(drawer->meshRenderAssets[1], authored1) << "the rear plate object has no mesh";
    for (std::size_t i = 2; i < 6; ++i) EXPECT_TRUE(drawer->meshRenderAssets[i]) << "brand slots untouched";
    // A car without plate objects brings the authored plates back.
    removeCarNow();
    loadPlainCar();
    EXPECT_EQ(drawer->meshRenderAssets[0], authored0);
    EXPECT_EQ(drawer->meshRenderAssets[1], authored1);
}

TEST(PlateAtlas, SeventyOneCellsInTheirOrder) {
    EXPECT_EQ(LicenseMgr::textMap.size(), 71u);
    EXPECT_EQ(LicenseMgr::textMap.find(U'Z'), 59u);
    EXPECT_EQ(LicenseMgr::textMap.find(U'I'), std::u32string_view::npos);
    EXPECT_EQ(LicenseMgr::textMap.find(U'O'), std::u32string_view::npos);
    // The size counts characters, not bytes: the first one alone takes three bytes in UTF-8.
    EXPECT_EQ(LicenseMgr::decode("京A1").size(), 3u);
    EXPECT_EQ(LicenseMgr::decode("\xff\xfe").size(), 2u) << "invalid bytes count one each";
}

}  // namespace
}  // namespace AppTest
