// The preview session on the GLES device (llvmpipe) with a folder of bundles laid out like the
// built-in ones: the car comes through the loader from the loopback server, the host's callbacks are
// printed, the frame shows the car, lazy rendering goes still and a camera move brings live frames back,
// and missing or broken bundles end in a clear error.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "PreviewBundles.h"
#include "apps/preview/PreviewSession.h"
#include "showroom/car_rp/CarPipelineAsset.h"
#include "showroom/controller_app/LoaderOuterController.h"
#include "showroom/controller_app/Main.h"
#include "platform/core/Log.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "showroom/x_input/CamController.h"

namespace AppsTest {
namespace {

namespace fs = std::filesystem;
using Showroom::Preview::PreviewSession;

constexpr int width = 320;
constexpr int height = 180;
constexpr float frameTime = 1.0f / 30.0f;

// Gives each test its own bundle folder, a device and a session that is built but not started, so
// that a test can damage or remove bundles before it calls start.
class PreviewSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Log::setConsoleOutput(false);
        // The car prefab in the bundles names its component by type, so that type must be
        // registered before a session loads the car.
        registerTestCar();
        fs::remove_all(root);
        writeCarBundles(bundles, "PreviewCar", "previewcar");
        std::string error;
        Platform::Gfx::Gles::GlesDeviceConfig config;
        config.screenSize = {width, height};
        device = Platform::Gfx::Gles::GlesDevice::create(config, error);
        ASSERT_TRUE(device) << error;
        session = std::make_unique<PreviewSession>();
    }
    void TearDown() override {
        // The session was started on a reference to the device, so it has to go first.
        session.reset();
        device.reset();
        fs::remove_all(root);
    }

    // Collects the host's lines in `printed` and keeps cache and data under the test's root, so
    // nothing carries over from another test. A failure comes back as false with the reason in
    // `error`, which lets tests expect one.
    bool start(const std::string& car, std::string& error, const std::string& fx = "") {
        PreviewSession::Setup setup;
        setup.car = car;
        setup.fx = fx;
        setup.bundleFolder = bundles;
        setup.out = &printed;
        setup.module.cacheFolder = root / "cache";
        setup.module.dataFolder = root / "data";
        return session->start(*device, setup, error);
    }
    // Advances the session by n / 30 seconds of its own time without waiting: frames(120) is 4 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) session->step(frameTime);
    }

    // The process id and the test name keep tests that run side by side out of each other's
    // folders.
    const fs::path root = fs::temp_directory_path() / ("apps-test-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Built from `root`, so it must stay declared after it: members are initialised in the order
    // of declaration.
    const fs::path bundles = root / "bundles";
    std::ostringstream printed;
    std::unique_ptr<Platform::Gfx::Gles::GlesDevice> device;
    std::unique_ptr<PreviewSession> session;
};

// The effect stack by name: none takes the application's stack off, empty keeps it, a name replaces it.
TEST_F(PreviewSessionTest, TheEffectStackIsTheOneNamed) {
    // `stack` says whether an effect stack is expected at all, `authored` whether it is the
    // application's own default.
    const struct {
        const char* fx;
        bool stack;
        bool authored;
    } cases[] = {{"", true, true}, {"none", false, false}, {"fxSimple", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fx);
        // Each case starts from a fresh session; the assignment has destroyed the previous one by
        // the time start runs.
        session = std::make_unique<PreviewSession>();
        std::string error;
        ASSERT_TRUE(start("PreviewCar", error, c.fx)) << error;
        auto& main = session->showroom().main();
        const auto& stack = main.carPipelineAsset->postProcessingAsset;
        EXPECT_EQ(stack != nullptr, c.stack);
        // For "none" this also proves that fxDefault is set: with both pointers null they would
        // compare equal and the case would fail.
        EXPECT_EQ(stack == main.fxDefault, c.authored);
    }
}

TEST_F(PreviewSessionTest, LoadsTheCarThroughTheLoaderAndPrintsEveryCallback) {
    std::string error;
    ASSERT_TRUE(start("PreviewCar", error)) << error;
    ASSERT_TRUE(session->loadCar(60.0f, error)) << error << "\nprinted:\n" << printed.str();
    EXPECT_EQ(session->loadState(), PreviewSession::LoadState::Shown);
    ASSERT_NE(session->loader().goCar(), nullptr);
    EXPECT_TRUE(session->loader().goCar()->activeSelf()) << "a shown car is active";

    const std::string text = printed.str();
    const auto started = text.find("host: onLoadCarStart()");
    const auto finished = text.find("host: onLoadCarFinish()");
    EXPECT_NE(started, std::string::npos) << text;
    EXPECT_NE(finished, std::string::npos) << text;
    // npos is the largest position, so this comparison alone would pass with the finish line
    // missing; the two checks above rule that out.
    EXPECT_LT(started, finished) << text;
    EXPECT_NE(text.find("host: onLoadCarProgress(1)"), std::string::npos) << text;
    EXPECT_NE(text.find("host: setListenerAndroid_Lmuex(<listener>)"), std::string::npos) << text;
}

TEST_F(PreviewSessionTest, TheFrameShowsTheCarInTheMiddleAndTheBackgroundAround) {
    std::string error;
    ASSERT_TRUE(start("PreviewCar", error)) << error;
    ASSERT_TRUE(session->loadCar(60.0f, error)) << error;
    frames(3);
    // The fixture does not make the "out" folder, so saveFrame has to create it.
    const fs::path png = root / "out" / "frame-0000.png";
    ASSERT_TRUE(session->saveFrame(png, error)) << error;

    const auto image = Platform::Gfx::Image::load(png, error);
    ASSERT_FALSE(image.empty()) << error;
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    // The cube's unlit paint is red (strongly, whatever the output encoding); the corners are not.
    const glm::vec4 centre = image.pixel(width / 2, height / 2);
    // The paint is linear (0.9, 0.1, 0.05). Written as it is, green is 0.11 of red; sRGB encoded
    // it is about 0.35 to 0.95, or 0.37 of red. Both stay under the half allowed, so the check
    // holds with either encoding.
    EXPECT_GT(centre.r, 0.5f);
    EXPECT_LT(centre.g, 0.5f * centre.r);
    EXPECT_LT(centre.b, 0.5f * centre.r);
    // Counts red pixels by the same test as the centre. Of 57600 pixels, more than 2880 and fewer
    // than 28800 must pass, which catches a car that is tiny or fills the view.
    int carPixels = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const glm::vec4 p = image.pixel(x, y);
            if (p.r > 0.5f && p.g < 0.5f * p.r && p.b < 0.5f * p.r) ++carPixels;
        }
    // A unit cube seen from the fitted distance covers a clear part of the picture, but not all of it.
    EXPECT_GT(carPixels, width * height / 20);
    EXPECT_LT(carPixels, width * height / 2);
    // Two opposite corners, each two pixels in from the edges, so a car pushed to either side
    // along that diagonal is noticed.
    for (const auto& corner : {image.pixel(2, 2), image.pixel(width - 3, height - 3)}) {
        EXPECT_FALSE(corner.r > 0.5f && corner.g < 0.5f * corner.r) << "corner shows the car colour";
    }
}

TEST_F(PreviewSessionTest, GoesStillAfterTheLoadAndLiveAgainWhenTheCameraTurns) {
    std::string error;
    ASSERT_TRUE(start("PreviewCar", error)) << error;
    ASSERT_TRUE(session->loadCar(60.0f, error)) << error;
    EXPECT_EQ(session->renderStateName(), "live");
    // The load's requests (2 s for the pipeline and for the shown car) run out, then the cache frames.
    frames(120);
    // The 120 frames make 4 s, twice as long as the requests last, which leaves time for the
    // frames that fill the cache.
    EXPECT_EQ(session->renderStateName(), "still");
    const float before = session->camController().yaw;
    session->setYaw(before + 90.0f);
    // The new yaw is read only after a step, and a single frame must be enough to leave the still
    // state.
    frames(1);
    EXPECT_EQ(session->renderStateName(), "live");
    // Asks only that the camera has begun to turn, not that it has reached the 90 degrees.
    EXPECT_NE(session->camController().yaw, before);
}

TEST_F(PreviewSessionTest, AMissingCarNamesTheMissingFilesAndTheCarsThere) {
    std::string error;
    EXPECT_FALSE(start("DemoSedan", error));
    // The name is lowered to form the file names. common.ab exists here, so only the car's two
    // bundles are listed, and start fails before any load begins.
    EXPECT_NE(error.find("missing demosedan.ab, hdr_demosedan.ab"), std::string::npos) << error;
    EXPECT_NE(error.find("cars there: previewcar"), std::string::npos) << error;
}

TEST_F(PreviewSessionTest, ACarNameThatLeavesTheFolderFindsNothing) {
    // These files lie one level above the bundle folder, so "../outside.ab" does exist when
    // followed from there. A bare check for existence would find it; start must report it missing
    // all the same.
    std::ofstream(root / "outside.ab") << "x";
    std::ofstream(root / "hdr_outside.ab") << "x";
    std::string error;
    EXPECT_FALSE(start("../outside", error));
    EXPECT_NE(error.find("missing ../outside.ab"), std::string::npos) << error;
}

TEST_F(PreviewSessionTest, ABrokenCarBundleEndsTheLoadWithTheLoadersError) {
    // The file is still there under its right name, so start succeeds and the damage shows only in
    // loadCar. The temporary stream closes at the end of the statement, so the new content is on
    // disk before start.
    std::ofstream(bundles / "previewcar.ab", std::ios::binary | std::ios::trunc) << "not a zip archive";
    std::string error;
    ASSERT_TRUE(start("PreviewCar", error)) << error;
    EXPECT_FALSE(session->loadCar(60.0f, error));
    EXPECT_EQ(session->loadState(), PreviewSession::LoadState::Failed);
    EXPECT_NE(error.find("loading 'PreviewCar' failed"), std::string::npos) << error;
    // The failure has to reach the host's callback too, not just the caller of loadCar.
    EXPECT_NE(printed.str().find("host: onLoadCarError("), std::string::npos) << printed.str();

}

TEST_F(PreviewSessionTest, ErrorsOfTheLogReachTheHostAndWarningsDoNot) {
    std::string error;
    ASSERT_TRUE(start("PreviewCar", error)) << error;
    // Logged before the error, so a forwarded warning would already be in `printed` when the text
    // is read.
    Platform::Log::warning("a warning stays local");
    Platform::Log::error("an error for the host");
    // No frame is stepped in between, so the error must reach the host during the log call itself.
    const std::string text = printed.str();
    EXPECT_NE(text.find("host: onErrorLog(\"an error for the host\""), std::string::npos) << text;
    EXPECT_EQ(text.find("a warning stays local"), std::string::npos) << text;
}

TEST_F(PreviewSessionTest, WithoutACommonBundleNothingStarts) {
    // The car's own two bundles stay in place, so the missing common bundle alone must stop start.
    fs::remove(bundles / "common.ab");
    std::string error;
    EXPECT_FALSE(start("PreviewCar", error));
    EXPECT_NE(error.find("missing common.ab"), std::string::npos) << error;
}

}  // namespace
}  // namespace AppsTest
