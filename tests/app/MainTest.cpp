// The root component: its start, the persisted theme, the log forwarding, tap-to-pick, showing and
// removing a car, the field-of-view routing, resize and pause, and the pages that setView never enters.

#include <algorithm>

#include "AppFixture.h"
#include "LiveFrames.h"
#include "platform/core/Application.h"
#include "platform/core/Screen.h"
#include "showroom/controller_app/DriveMgr.h"
#include "showroom/controller_app/EffectMgr.h"
#include "showroom/controller_app/ExtraMgr.h"
#include "showroom/controller_app/HighlightMgr.h"
#include "showroom/controller_app/LicenseMgr.h"
#include "showroom/controller_app/LightMgr.h"
#include "showroom/controller_app/SceneMgr.h"
#include "showroom/controller_app/ViewMgr.h"
#include "showroom/x_input/TriggerSphere.h"
#include "showroom/xrp/XPipeline.h"

namespace AppTest {
namespace {

using Controller::App::SN;
using StateMachine::Statues;

// Checks the running root component from outside, partly by host commands and partly by calling
// main and its managers directly. Results show up in three places: the calls recorded by the host,
// the trace written by the page and default scenes, and the state of the managers and camera.
// Commands sent through send() need a frame before their queued effect shows, while direct calls
// are often checked at once. Timed effects are stepped with frame(n), where a frame lasts 0.125 s,
// so 8 frames make one second.
class MainStart : public AppFixture {};

TEST_F(MainStart, BuildsInOrderAndTellsTheHostLast) {
    EXPECT_EQ(calls("onGameReady"), 1u);
    // This local copy hides the fixture's calls(method) for the rest of the test, so the count of
    // onGameReady has to be taken before it.
    const auto calls = host->calls();
    // Gives the position of a method's first call, or the list's size if it never came. A missing
    // listener call would therefore fail the "less than" check below.
    const auto at = [&calls](const std::string& method) {
        return std::find_if(calls.begin(), calls.end(), [&](const auto& c) { return c.method == method; }) - calls.begin();
    };
    EXPECT_LT(at("setListenerAndroid_Lmuex"), at("onGameReady")) << "the listener is registered before onGameReady";
    // Page scenes first, then the default scenes (scene manager), made current at the authored time.
    const Trace expectedStart{"blank: setup", "charger: setup", "energy: setup", "sky: setup", "festival: setup",
                              "sky: updateTime", "sky: show", "sky: light"};
    // Guards the next line, which copies the first eight entries and would run past the end of a
    // shorter trace.
    ASSERT_GE(trace.size(), expectedStart.size());
    EXPECT_EQ(Trace(trace.begin(), trace.begin() + static_cast<long>(expectedStart.size())), expectedStart);
    EXPECT_FLOAT_EQ(sky->time, 0.3f);
    // reset(): chargers off, then the first play of the page machine: New once for Default, Init, Start.
    const auto chargerL = std::find(trace.begin(), trace.end(), "charger: charger 0 0");
    ASSERT_NE(chargerL, trace.end());
    EXPECT_EQ(*(chargerL + 1), "charger: charger 1 0");
    // Skips the two charger entries, so that the page phases are looked for only in what came
    // after the reset.
    const Trace phases(chargerL + 2, trace.end());
    EXPECT_EQ(std::count(phases.begin(), phases.end(), "sky: statues 0"), 1);
    // The number after "statues" is the phase: 0 is New, 1 Init, 2 Start and 3 Update. New has to
    // come before Init.
    EXPECT_EQ(std::find(phases.begin(), phases.end(), "sky: statues 0") < std::find(phases.begin(), phases.end(), "sky: statues 1"), true);
    EXPECT_NE(std::find(phases.begin(), phases.end(), "sky: statues 2"), phases.end());
    EXPECT_EQ(main->stateMachine->stateCur(), SN::Default);
    // The machine has already reached Update without a frame from this test, so the first play
    // went through the earlier phases during start.
    EXPECT_EQ(main->stateMachine->statues(), Statues::Update);
    // The default view without animation.
    EXPECT_FLOAT_EQ(cam->yaw, main->views[0]->yaw);
    EXPECT_FALSE(main->isDarkTheme());
    EXPECT_FALSE(settings->hasKey("defaultSceneType")) << "a first run writes no scene choice";
    frame();
    EXPECT_EQ(trace.back(), "sky: statues 3") << "every frame passes Update to the scene";
}

// The stored value is set in the constructor because gtest constructs the fixture before it calls
// SetUp(), so the setting is there when the application starts.
class DarkStart : public AppFixture {
public:
    DarkStart() { storedSettings = {{"isDarkTheme", 3}}; }
};

TEST_F(DarkStart, AnyPositiveStoredThemeStartsDark) {
    EXPECT_TRUE(main->isDarkTheme());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "sky: dark"), trace.end());
    EXPECT_EQ(settings->getInt("isDarkTheme"), 1) << "stored back as 1";
}

TEST_F(MainStart, ThemeCommandPersists) {
    send("setDarkTheme", {true});
    frame();
    EXPECT_TRUE(main->isDarkTheme());
    // A second Settings object reads the file again, which proves that the theme was written to
    // disk and not just kept in memory.
    Platform::Settings reread(settingsFile);
    EXPECT_EQ(reread.getInt("isDarkTheme"), 1);
    send("setDarkTheme", {false});
    frame();
    // The fallback 7 separates a stored 0 from a missing key, which would also have to read as
    // "not dark" with a fallback of 0.
    EXPECT_EQ(Platform::Settings(settingsFile).getInt("isDarkTheme", 7), 0);
    EXPECT_EQ(trace.back(), "sky: light");
}

TEST_F(MainStart, ErrorsReachTheHostWarningsDoNot) {
    // Drops the calls made during start, so the counts below belong to this test's log lines.
    host->clearCalls();
    Platform::Log::warning("just a warning");
    Platform::Log::message("a message");
    EXPECT_EQ(calls("onErrorLog"), 0u);
    Platform::Log::error("boom");
    auto call = host->lastCall("onErrorLog");
    ASSERT_TRUE(call);
    EXPECT_EQ(std::get<std::string>(call->args[0]), "boom");
    Platform::Log::exception("thrown");
    Platform::Log::assertion("asserted");
    // Three calls in all: the error, the exception and the assertion. The warning and the plain
    // message added none.
    EXPECT_EQ(calls("onErrorLog"), 3u);
}

TEST_F(MainStart, ATapRunsOnlyTheNearerTrigger) {

    Platform::Screen::setSize(320, 180);
    // Puts the camera in a known pose, and the frame runs before the eye and forward direction are
    // read to place the spheres.
    cam->setPreset(*main->views[0]);
    frame();
    // Two spheres on the camera's axis: the nearer one must win.
    const glm::vec3 eye = camera->transform()->position();
    const glm::vec3 forward = camera->transform()->forward();
    int nearHits = 0;
    int farHits = 0;
    auto* nearer = frames->scene().createObject("Near")->addComponent<XInput::TriggerSphere>();
    nearer->transform()->setPosition(eye + forward * 2.0f);
    nearer->onTrigger = [&nearHits] { ++nearHits; };
    auto* farther = frames->scene().createObject("Far")->addComponent<XInput::TriggerSphere>();
    // Same axis at twice the distance, so the ray through the centre of the picture meets both
    // spheres and the choice rests on distance alone.
    farther->transform()->setPosition(eye + forward * 4.0f);
    farther->onTrigger = [&farHits] { ++farHits; };
    const glm::vec2 centre{camera->pixelWidth() * 0.5f, camera->pixelHeight() * 0.5f};
    // The tap is delivered directly to main and the counters are checked without a frame, so the
    // trigger has to run inside this call.
    main->onClickEnd(centre, 0.1f);
    EXPECT_EQ(nearHits, 1);
    EXPECT_EQ(farHits, 0);
    main->onClickEnd({1.0f, 1.0f}, 0.1f);
    EXPECT_EQ(nearHits + farHits, 1) << "a tap that hits nothing does nothing";
}

TEST_F(MainStart, ATapOnTheCarSendsOnClickCarOnlyWithACar) {
    Platform::Screen::setSize(320, 180);
    frame();
    const glm::vec2 centre{camera->pixelWidth() * 0.5f, camera->pixelHeight() * 0.5f};
    main->onClickEnd(centre, 0.1f);
    EXPECT_EQ(calls("onClickCar"), 0u) << "no car, no click";
    loadTestCar();
    // Repeats the tap that did nothing above, at the same point, so the loaded car is the only
    // difference.
    main->onClickEnd(centre, 0.1f);
    EXPECT_EQ(calls("onClickCar"), 1u);
    main->onClickEnd({2.0f, 2.0f}, 0.1f);
    EXPECT_EQ(calls("onClickCar"), 1u) << "a tap beside the car";
}

TEST_F(MainStart, TheLightManagerFollowsOnlyAGivenTarget) {
    // A marker colour written by hand into shared static state: if updateLight() wrote anything
    // without a target, the 0.5 would be lost.
    XRP::XPipeline::_LightColor0 = {0.5f, 0.5f, 0.5f, 1.0f};
    main->lightMgr->updateLight();
    EXPECT_FLOAT_EQ(XRP::XPipeline::_LightColor0.r, 0.5f) << "no target: nothing changes";
    EXPECT_EQ(main->lightMgr->cur, sky->lightProcessData()) << "the current source is the default scene's";
    // Starts the target at density 0, so that the 1 expected later must come from the transition.
    festival->setDensity(0.0f);
    main->lightMgr->transitionTo(festival);
    // Eight frames are one second, after which the two densities have changed places and cur has
    // moved to the target.
    frame(8);
    EXPECT_FLOAT_EQ(festival->density(), 1.0f);
    EXPECT_FLOAT_EQ(sky->density(), 0.0f);
    EXPECT_EQ(main->lightMgr->cur, festival);
    EXPECT_FLOAT_EQ(XRP::XPipeline::_LightColor0.r, 1.0f) << "the target's direct colour";
}

TEST_F(MainStart, ShowCarDrivesInOnceAndIgnoresAShownCar) {
    auto* car = loadTestCar();
    frame();
    EXPECT_FALSE(drawer->meshRenderAssets[0]->enabled) << "a freshly loaded car keeps its plate hidden";
    EXPECT_EQ(send("showCar"), json(true, "showCar Success"));
    frame();
    EXPECT_TRUE(carRoot->activeSelf());
    EXPECT_TRUE(drawer->meshRenderAssets[0]->enabled);
    EXPECT_TRUE(main->driveMgr->animDriveIn().isPlaying());
    // The drive-in moves the first child and not the car's root, so the offset is read from the
    // child's local position.
    Platform::SceneObject* body = carRoot->child(0);
    EXPECT_LT(body->transform().localPosition().x, 0.0f) << "the body starts left of its place";
    // Ten frames are 1.25 s, enough for the drive-in to end, report once and bring the body back
    // to x = 0.
    frame(10);
    EXPECT_EQ(calls("onCarAnimationFinish"), 1u);
    EXPECT_FLOAT_EQ(body->transform().localPosition().x, 0.0f);
    send("showCar");
    frame(10);
    EXPECT_EQ(calls("onCarAnimationFinish"), 1u) << "a shown car is left alone";
    (void)car;
}

TEST_F(MainStart, TheSecondCarShownInARunAppearsAtOnce) {
    loadTestCar();
    main->showCar();
    frame(10);
    removeCarNow();
    loadTestCar();
    // Removes the first car's onCarAnimationFinish from the record, so the single call counted
    // below belongs to the second car.
    host->clearCalls();
    main->showCar();
    // No frame has run since showCar(), so the second car reports its finish inside that call
    // instead of after an animation.
    EXPECT_EQ(calls("onCarAnimationFinish"), 1u);
    EXPECT_FALSE(main->driveMgr->animDriveIn().isPlaying());
}

TEST_F(MainStart, RemovingTheCarResetsEverything) {
    loadTestCar();
    main->showCar();
    frame(10);
    // From here on, states are moved away from their defaults first; otherwise the checks after
    // the removal would pass without any reset.
    main->extraMgr->setIsOTA(true);
    main->extraMgr->setIsSentryMode(true);
    main->driveMgr->setIsDriving(true);
    main->licenseMgr->setValue("京A123456");
    main->setView(Controller::App::ViewType::Trunk, false);
    // With the trace emptied, its first two entries must come from the removal, which starts by
    // switching off both chargers.
    trace.clear();
    removeCarNow();
    EXPECT_EQ(Trace(trace.begin(), trace.begin() + 2), (Trace{"charger: charger 0 0", "charger: charger 1 0"}));
    EXPECT_FALSE(main->extraMgr->isOTA());
    EXPECT_FALSE(main->extraMgr->isSentryMode());
    EXPECT_FALSE(main->driveMgr->isDriving());
    EXPECT_EQ(main->licenseMgr->value(), "");
    EXPECT_FALSE(drawer->transforms[0]) << "no plate is drawn";
    EXPECT_EQ(main->viewMgr->viewTypeEnd(), Controller::App::ViewType::Default);
    EXPECT_FLOAT_EQ(cam->yaw, main->views[0]->yaw) << "the default view is reached without animation";
    EXPECT_FALSE(main->viewMgr->animCam().isPlaying());
}

TEST_F(MainStart, SetFovRoutesByPage) {
    // Builds a new list on each call, so every check sees the fields of view as they are after the
    // latest setFov.
    const auto fovs = [this] {
        std::vector<float> out;
        for (const auto& v : main->views) out.push_back(v->fov);
        return out;
    };
    main->setFov(static_cast<int>(SN::Default), 33.0f);
    // Default changes views 0 to 10 and leaves 11 to 14 at 40, because those belong to other
    // pages.
    for (int i = 0; i < 15; ++i) EXPECT_FLOAT_EQ(fovs()[static_cast<std::size_t>(i)], i >= 11 && i <= 14 ? 40.0f : 33.0f) << i;
    main->setFov(static_cast<int>(SN::CarCenter), 50.0f);
    // The car centre page owns view 11 alone: it becomes 50 while its neighbour 12 keeps 40.
    EXPECT_FLOAT_EQ(fovs()[11], 50.0f);
    EXPECT_FLOAT_EQ(fovs()[12], 40.0f);
    main->setFov(static_cast<int>(SN::SentryCenter), 51.0f);
    EXPECT_FLOAT_EQ(fovs()[14], 51.0f);
    main->setFov(42, 34.0f);
    EXPECT_FLOAT_EQ(fovs()[0], 34.0f) << "a number outside SN counts as Default";
    // View 11 keeps the 50 set for the car centre, which shows that the unknown number 42 also
    // spares the other pages' views.
    EXPECT_FLOAT_EQ(fovs()[11], 50.0f);
}

TEST_F(MainStart, PortraitMakesTheFovAxisHorizontal) {
    Platform::Screen::setSize(180, 320);
    // The resize event is raised by hand with the main camera, since no frame runs here. A height
    // of 320 over a width of 180 counts as portrait.
    XRP::XPipeline::onResize.raise(camera);
    EXPECT_TRUE(cam->isFovHorizonalAxis);
    EXPECT_EQ(trace.back(), "sky: camParam") << "the main camera's resize reaches the scene";
    Platform::Screen::setSize(320, 180);
    XRP::XPipeline::onResize.raise(camera);
    EXPECT_FALSE(cam->isFovHorizonalAxis);
}

TEST_F(MainStart, PauseAndResumeAskForRendering) {
    CarTest::settle(*frames);
    Platform::Application::setPaused(true);
    CarTest::expectRequest(*frames, 0.1f);
    // Settles again before resuming, so that the second expectation is about the resume and not
    // about the request made by the pause.
    CarTest::settle(*frames);
    Platform::Application::setPaused(false);
    CarTest::expectRequest(*frames, 0.1f);
}

// setView only ever asks for Default; the other pages' reactions run when a page is entered directly.
TEST_F(MainStart, TheCarCentrePageHighlightsAfterHalfASecond) {
    auto* car = loadTestCar();
    main->showCar();
    frame(10);
    main->stateMachine->play(SN::CarCenter);
    // The car is marked at once, but the highlight manager waits half a second: still off after 3
    // frames (0.375 s), on after 5 (0.625 s).
    EXPECT_TRUE(car->isHighlight());
    frame(3);
    EXPECT_FALSE(main->highlightMgr->enabled()) << "0.375 s";
    frame(2);
    EXPECT_TRUE(main->highlightMgr->enabled());
    frame(10);
    EXPECT_FLOAT_EQ(blank->progress, 1.0f);
    EXPECT_TRUE(main->highlightMgr->isDrawing());
    // The host's view of the page has to follow the state machine, as the three answers below
    // depend on the current page.
    EXPECT_EQ(main->hostView()->page, static_cast<int>(SN::CarCenter));
    EXPECT_EQ(send("setDriving", {true}), json(true, "Should set in default page, ignore internally"));
    // The flag differs between ignored commands: setCar answers false, while setDriving and
    // setTirePressure answer true with a similar text.
    EXPECT_EQ(send("setCar", {std::string("x")}), json(false, "Should set in default or charge page, ignore internally"));
    EXPECT_EQ(send("setTirePressure", {0, true}), json(true, "Should set in default or charge page, ignore internally"));
    main->setView(Controller::App::ViewType::Default, false);
    // Leaving the page disables the highlight without a frame. Its drawing is checked later, once
    // the blank scene's progress is back at 0.
    EXPECT_FALSE(main->highlightMgr->enabled());
    frame(12);
    EXPECT_FLOAT_EQ(blank->progress, 0.0f);
    EXPECT_FALSE(main->highlightMgr->isDrawing());
}

TEST_F(MainStart, TheChargePageLocksTheCamera) {
    loadTestCar();
    main->stateMachine->play(SN::Charge);
    // The lock is set as soon as the page is entered, while the charger scene needs time: its
    // progress is 1 after 8 frames, or one second.
    EXPECT_TRUE(cam->isLock);
    frame(8);
    EXPECT_FLOAT_EQ(charger->progress, 1.0f);
    // The same command is ignored on the car centre page; the charge page lets it through.
    EXPECT_EQ(send("setTirePressure", {0, true}), json(true, "setTirePressure LF Success"));
    main->setIsDarkTheme(true);
    // A theme change is passed to the scene of the current page, so the last entry comes from the
    // charger and not from the sky.
    EXPECT_EQ(trace.back(), "charger: theme");
    main->stateMachine->play(SN::Default);
    EXPECT_FALSE(cam->isLock);
}

}  // namespace
}  // namespace AppTest
