// The festival scene as default scene 1: the 15 s on / 120 s off cycle over 300 s of frames, the
// lens-shifted projection against a hand computation, "paramY", the day and night pictures, the render
// proxies on the default page and the pipeline's live frames while the effect runs.

#include <cmath>

#include "ScenesFixture.h"
#include "platform/core/PropertyId.h"
#include "platform/core/Screen.h"
#include "showroom/scenes/SceneContent.h"
#include "showroom/controller_app/EffectMgr.h"
#include "showroom/controller_app/LightMgr.h"
#include "showroom/xrp/RenderProxyMgr.h"

namespace ScenesTest {

using Controller::App::SceneFestival;

// Switches the default scene to the festival through host commands and steps fixed-length frames,
// then reads what the scene handed to its backdrop material, particle effect, render-proxy flag
// and pipeline. The particle object counts starts and keeps the variables and matrices it was
// given, so the effect can be checked without drawing. Screen size and the proxy flag are global,
// so they are put back after a test. A separate test without the fixture covers loading from a
// folder that has no pictures.
class Festival : public ScenesFixture {
public:
    // Both values are static and outlive the fixture, so a changed one would leak into the next
    // test. The base class tears down last, once they are restored.
    void TearDown() override {
        XRP::RenderProxyMgr::isEnable = true;
        Platform::Screen::setSize(screen.x, screen.y);
        ScenesFixture::TearDown();
    }
    // Read while the fixture is constructed, before a test body can resize the screen.
    glm::ivec2 screen{Platform::Screen::width(), Platform::Screen::height()};
    // The picture currently shown on the backdrop, compared by pointer with the day and night
    // textures.
    std::shared_ptr<Platform::Texture> picture() const {
        return festivalScene->matBG->getTexture(Platform::PropertyId::of("_MainTex"));
    }
};

TEST_F(Festival, SetDefaultSceneSwitchesAndIsRemembered) {
    EXPECT_FALSE(festivalScene->sceneObject()->activeSelf()) << "the sky-system scene starts current";
    EXPECT_EQ(send("setDefaultScene", {1}), AppTest::json(true, "setDefaultScene SpringFestival Success"));
    frame();
    EXPECT_EQ(main->sceneMgr->sceneCur(), festivalScene);
    EXPECT_TRUE(festivalScene->sceneObject()->activeSelf());
    EXPECT_FALSE(skySystem->sceneObject()->activeSelf());
    EXPECT_TRUE(festivalScene->isEffect());
    // The fallback of -1 is no scene number used here, so a missing setting cannot pass for a
    // stored 1.
    EXPECT_EQ(settings->getInt(Controller::App::SceneMgr::keyDefaultSceneType, -1), 1);
    EXPECT_EQ(main->lightMgr->cur, static_cast<Environment::ILightProcessData*>(skySystem))
        << "the light source stays the one chosen at start (the cross-fade never starts)";
}

// On 15 s, off 120 s, rebuilt and on again, over 300 s of 0.125 s frames.
TEST_F(Festival, CycleOver300Seconds) {
    send("setDefaultScene", {1});
    frame();
    // Taken after the first show, so the restarts of the cycle can be counted on their own.
    const int startsAtShow = festivalParticles->starts;
    EXPECT_EQ(startsAtShow, 1);
    std::vector<std::pair<float, float>> switches;  // (time, enable)
    // Starting from the present value keeps the initial "on" state out of the list of switches.
    float last = festivalScene->enable();
    // 2400 frames of 0.125 s make 300 s.
    for (int i = 1; i <= 2400; ++i) {
        frame();
        if (festivalScene->enable() != last) {
            last = festivalScene->enable();
            switches.emplace_back(static_cast<float>(i) * AppTest::frameTime, last);
        }
    }
    // The timer starts at the show; each switch happens in the first frame past the span.
    const std::vector<std::pair<float, float>> expected{{15.125f, 0.0f}, {135.25f, 1.0f}, {150.375f, 0.0f}, {270.5f, 1.0f}, {285.625f, 0.0f}};
    // Each span ends one frame late and the next is timed from that frame, so the delays add up:
    // 15.125, then + 120.125 = 135.25, + 15.125 = 150.375, and so on. The assertion also keeps the
    // loop below within both lists.
    ASSERT_EQ(switches.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The tolerance is just over one frame, so a switch may land one frame early or late but
        // no further.
        EXPECT_NEAR(switches[i].first, expected[i].first, 0.13f) << "switch " << i;
        EXPECT_EQ(switches[i].second, expected[i].second) << "switch " << i;
    }
    // The two starts belong to the switches at 135.25 s and 270.5 s.
    EXPECT_EQ(festivalParticles->starts, startsAtShow + 2) << "rebuilt at each new start";
    // The last switch, at 285.625 s, turned the effect off, and the next start would come long
    // after 300 s.
    EXPECT_EQ(festivalParticles->variables["enable"], 0.0f);
    EXPECT_EQ(festivalParticles->variables["ratio"], 1.0f);
    send("setDefaultScene", {0});
    frame();
    EXPECT_FALSE(festivalParticles->playing) << "hiding disposes the effect";
}

TEST_F(Festival, LensShiftProjectionMatchesAHandComputation) {
    const float fov = 40.0f, aspect = 16.0f / 9.0f, n = 0.3f, f = 200.0f;
    // The cotangent of half the vertical angle, the usual focal scale of a perspective matrix.
    const float c = 1.0f / std::tan(glm::radians(fov) / 2.0f);
    // Row-major by hand; glm stores columns.
    const float hand[4][4] = {{c / aspect, 0, 2 * 0.05f / aspect, 0},
                              {0, c, 2 * 0.1f, 0},
                              {0, 0, (n + f) / (n - f), 2 * f * n / (n - f)},
                              {0, 0, -1, 0}};
    const glm::mat4 m = SceneFestival::BuildPerspectiveWithLensShift(fov, aspect, n, f, {0.05f, 0.1f}, false);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) EXPECT_NEAR(m[col][row], hand[row][col], 1e-5f) << row << "," << col;
    // Column 2, row 1 holds the vertical shift, 2 × 0.1 = 0.2. Stated once more in plain indices,
    // it catches a transposed matrix even if the loop above were changed.
    EXPECT_NEAR(m[2][1], 0.2f, 1e-6f);
    const glm::mat4 symmetric = SceneFestival::BuildPerspectiveWithLensShift(fov, aspect, n, f, {0.0f, 0.0f}, false);
    // Without a shift the matrix must be an ordinary symmetric perspective, here with glm's depth
    // range of -1 to 1.
    const glm::mat4 ordinary = glm::perspective(glm::radians(fov), aspect, n, f);
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) EXPECT_NEAR(symmetric[col][row], ordinary[col][row], 1e-4f) << row << "," << col;
}

TEST_F(Festival, ParamYAndProjectionFromTheCamera) {
    // Size and lens shift are set before the scene is shown, so the first frame already computes
    // with them.
    Platform::Screen::setSize(1080, 2400);
    camera->setLensShift({0.0f, 0.12f});
    send("setDefaultScene", {1});
    frame();
    const glm::vec4 paramY = festivalScene->matBG->getVector(Controller::App::Property::paramY);
    // Height over width divided by 0.5: 2400 / 1080 = 2.222, which gives 4.444.
    EXPECT_NEAR(paramY.x, 2400.0f / 1080.0f / 0.5f, 1e-4f);
    EXPECT_NEAR(paramY.y, 0.12f, 1e-6f);
    // Built from the first view's angle through the same functions and then converted for the
    // device, which is why the comparison below can be exact.
    const glm::mat4 expected = Platform::Camera::deviceProjectionMatrix(
        SceneFestival::BuildPerspectiveWithLensShift(cam->getFovRaw(main->views[0]->fov), camera->aspect(), camera->nearClipPlane(),
                                                     camera->farClipPlane(), {0.0f, 0.12f}, false),
        true);
    EXPECT_EQ(festivalParticles->matrices["mtxP"], expected);
    EXPECT_EQ(festivalParticles->matrices["mtxMV"], festivalScene->mtxMV());
}

TEST_F(Festival, DayAndNightPicturesByTheHour) {
    send("setDefaultScene", {1});
    frame();
    EXPECT_EQ(picture(), festivalScene->texDay) << "set up at noon";
    struct Case {
        float time;
        bool day;
    };
    // Times are fractions of a day. 0.25 (6:00) and 0.75 (18:00) count as night, so both limits
    // are outside the day; 0.3 (7:12) is already day. The order makes the picture change in both
    // directions.
    for (const Case c : {Case{0.25f, false}, Case{0.75f, false}, Case{0.5f, true}, Case{0.3f, true}, Case{0.1f, false}}) {
        festivalScene->setTime(c.time);
        // No frame is stepped: setTime() replaces the picture at once.
        EXPECT_EQ(picture(), c.day ? festivalScene->texDay : festivalScene->texNight) << c.time;
    }
    // Through the host: the picture jumps to the target's version at the tween's first step.
    send("setTime", {0.0f, true});
    frame(2);
    EXPECT_EQ(picture(), festivalScene->texNight);
}

TEST_F(Festival, RenderProxiesOffOnTheDefaultPage) {
    send("setDefaultScene", {1});
    frame();
    EXPECT_FALSE(XRP::RenderProxyMgr::isEnable) << "the scene manager starts the page for the new scene";
    // Leaving the page gives the proxies back to whatever comes next.
    festivalScene->onStatuesChange(StateMachine::Statues::Stop);
    EXPECT_TRUE(XRP::RenderProxyMgr::isEnable);
    // Update must not touch the flag; only entering the page turns it off.
    festivalScene->onStatuesChange(StateMachine::Statues::Update);
    EXPECT_TRUE(XRP::RenderProxyMgr::isEnable);
    festivalScene->onStatuesChange(StateMachine::Statues::Start);
    EXPECT_FALSE(XRP::RenderProxyMgr::isEnable);
}

// While the festival effect runs the pipeline keeps the effect manager's extra time; back on the sky
// scene without weather it returns to the default one.
TEST_F(Festival, PipelineLiveWhileTheEffectRuns) {
    // The first number is the ordinary extra time, the second the one used while an effect runs,
    // as the checks below show.
    send("setRenderExtraTime", {0.5f, 4.0f});
    // Enough frames for the starting value to settle, so that the later change can come only from
    // the scene switch.
    frame(20);
    EXPECT_FLOAT_EQ(extraTime(), 0.5f);
    send("setDefaultScene", {1});
    for (int i = 0; i < 10; ++i) {
        frame();
        // Checked in every frame, because a single frame at 0.5 would mean the effect had briefly
        // lost its hold on the pipeline.
        EXPECT_FLOAT_EQ(extraTime(), 4.0f) << "frame " << i;
    }
    send("setDefaultScene", {0});
    frame(2);
    EXPECT_FLOAT_EQ(extraTime(), 0.5f);
}

}  // namespace ScenesTest

namespace ScenesTest {

// A content folder without the festival pictures is refused with the file named; nothing reaches the
// scene.
TEST(DefaultSceneContent, MissingPicturesAreNamed) {
    Platform::Log::setConsoleOutput(false);
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("showroom-scenes-empty-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Platform::Scene scene;
    std::string error;
    // The shader lookup points at the real shaders, so the missing picture is the first thing that
    // can fail.
    const auto scenes = Controller::App::loadDefaultScenes(
        scene, folder, Platform::shaderFolderLookup(std::filesystem::path(APP_CONTENT) / "shaders"), nullptr, error);
    EXPECT_FALSE(scenes);
    EXPECT_NE(error.find("festival_day.png"), std::string::npos) << error;
    // A failed load must leave no half-built scene behind.
    EXPECT_EQ(scene.find("SceneSkySystem"), nullptr);
    std::string unknown;
    // This lookup finds nothing and writes its own message. The folder is still empty, yet the
    // shader is reported and not the picture, so shaders are looked up before pictures are read.
    EXPECT_FALSE(Controller::App::loadDefaultScenes(scene, folder, [](std::string_view name, std::string& e) {
        e = "no shader " + std::string(name);
        return std::shared_ptr<Platform::Shader>();
    }, nullptr, unknown));
    // The lookup's text arrives unchanged, and it names the first shader requested.
    EXPECT_EQ(unknown, "no shader Showroom/Scenes/FestivalBackdrop");
    std::filesystem::remove_all(folder);
}

}  // namespace ScenesTest
