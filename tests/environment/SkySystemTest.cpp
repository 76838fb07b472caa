// The sky system on the recording device: the time of day with its day wrap and globals, the theme and
// density setters and the modules each marks dirty, the fixed module order seen through the values the
// later modules read in the same frame, the change and process events with their render requests, and
// a full set-up at every show with every texture released at every hide.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EnvironmentFixture.h"
#include "platform/render/Cubemap.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/environment/Property.h"
#include "showroom/xrp/LightSystem.h"

namespace EnvironmentTest {
namespace {

using Environment::Property;

class SkySystemTest : public SkyFixture {
protected:
    // Names of the dirty modules, in module order.
    std::vector<std::string> dirty() {
        static const char* names[] = {"yin", "lightAmbient", "lightDirect", "sky", "skyColor", "reflection",
                                      "cloud", "planet", "rain", "snow", "floor"};
        std::vector<std::string> out;
        const auto& modules = sky->modules();
        for (std::size_t i = 0; i < modules.size(); ++i)
            if (modules[i]->isDirty) out.push_back(names[i]);
        return out;
    }
    void settle() {
        frame();
        ASSERT_TRUE(dirty().empty());
    }
};

TEST_F(SkySystemTest, ModulesRunInTheirFixedOrder) {
    const std::vector<Environment::AModule*> want{&sky->yin,   &sky->lightAmbient, &sky->lightDirect, &sky->sky,
                                                  &sky->skyColor, &sky->reflection, &sky->cloud,     &sky->planet,
                                                  &sky->rain,  &sky->snow,         &sky->floor};
    const auto& modules = sky->modules();
    EXPECT_EQ(std::vector<Environment::AModule*>(modules.begin(), modules.end()), want);
    EXPECT_EQ(&sky->modules(), &modules) << "built once";
}

TEST_F(SkySystemTest, TimeWrapsIntoTheNextDayAndSetsTheGlobals) {
    struct Case {
        float from, to;
        float day;
        float globalTime;
    };
    const std::vector<Case> cases{
        {0.95f, 0.05f, 1.0f, 1.05f},  // past midnight: the global time goes on rising
        {0.5f, 0.05f, 0.0f, 0.05f},   // a drop of 0.45 is no new day
        {0.9f, 0.09f, 1.0f, 1.09f},   // a drop of 0.81
        {0.8f, 0.0f, 0.0f, 0.0f},     // a drop of exactly 0.8 is not more than 0.8
        {0.05f, 0.95f, 0.0f, 0.95f},  // forwards never wraps
    };
    show();
    for (const auto& c : cases) {
        sky->day = 0.0f;
        sky->setTime(c.from);
        settle();
        sky->setTime(c.to);
        const std::string what = std::to_string(c.from) + " -> " + std::to_string(c.to);
        EXPECT_FLOAT_EQ(sky->day, c.day) << what;
        EXPECT_FLOAT_EQ(Environment::SkySystem::timeGlobal, c.globalTime) << what;
        EXPECT_FLOAT_EQ(global(Property::_GlobalTime), c.globalTime) << what;
        EXPECT_FLOAT_EQ(global(Property::skyTime), c.to) << what;
        EXPECT_EQ(dirty().size(), 11u) << what << ": every module";
    }
}

TEST_F(SkySystemTest, DayTimeExcludesBothEnds) {
    const std::vector<std::pair<float, bool>> cases{{0.0f, false}, {0.25f, false}, {0.2501f, true}, {0.5f, true},
                                                    {0.7499f, true}, {0.75f, false}, {1.0f, false}};
    for (const auto& [time, day] : cases) {
        sky->setTime(time);
        EXPECT_EQ(sky->isDayTime(), day) << time;
    }
}

TEST_F(SkySystemTest, SettersMarkTheirModulesDirty) {
    struct Case {
        const char* name;
        std::function<void(Environment::SkySystem&)> set;
        std::vector<std::string> dirty;
    };
    const std::vector<Case> cases{
        {"isDarkTheme", [](auto& s) { s.setIsDarkTheme(true); }, {"yin", "sky", "skyColor", "reflection", "floor"}},
        {"density", [](auto& s) { s.setDensity(0.5f); }, {"skyColor", "reflection", "cloud", "planet", "rain", "snow"}},
        {"density unchanged", [](auto& s) { s.setDensity(s.density()); }, {}},
        {"Yin.density", [](auto& s) { s.yin.setDensity(0.5f); }, {"yin", "lightAmbient", "lightDirect", "sky", "skyColor", "planet"}},
        {"Yin.density unchanged", [](auto& s) { s.yin.setDensity(s.yin.density()); }, {}},
        {"Cloud.density", [](auto& s) { s.cloud.setDensity(0.5f); }, {"cloud", "planet"}},
        {"Rain.density", [](auto& s) { s.rain.setDensity(0.5f); }, {"planet", "rain"}},
        {"Snow.density", [](auto& s) { s.snow.setDensity(0.5f); }, {"planet", "snow"}},
        {"Planet.ratioSun", [](auto& s) { s.planet.setRatioSun(0.0f); }, {"planet"}},
        {"LightDirect.dir", [](auto& s) { s.lightDirect.setDir({1.0f, 0.0f, 0.0f}); }, {}},
        {"Reflection.src", [](auto& s) { s.reflection.setSrc(std::make_shared<Platform::Cubemap>(4, Platform::TextureFormat::RGBA16F)); }, {"reflection"}},
    };
    for (const auto& c : cases) {
        hide();
        show();
        settle();
        c.set(*sky);
        EXPECT_EQ(dirty(), c.dirty) << c.name;
    }
}

TEST_F(SkySystemTest, LaterModulesReadTheFreshValuesOfEarlierOnesInTheSameFrame) {
    sky->setTime(0.5f);
    show();
    settle();
    // The direct light at noon is 1 by its gradient; overcast 0 multiplies it by the authored start
    // colour 0.9, not by white.
    EXPECT_NEAR(sky->lightDirect.color().r, 0.9f, 1e-5f);
    EXPECT_NEAR(sky->lightAmbient.color().r, 0.5f * 0.8f, 1e-5f);
    // Overcast (first in the order) and the lights after it update in one frame: 0.5 of overcast
    // multiplies by the middle of the authored multipliers.
    sky->yin.setDensity(0.5f);
    frame();
    EXPECT_NEAR(sky->lightDirect.color().r, 0.5f, 1e-5f);
    EXPECT_NEAR(sky->lightAmbient.color().r, 0.5f * 0.6f, 1e-5f);
    EXPECT_NEAR(XRP::LightSystem::colorDirect().r, 0.5f, 1e-5f) << "the light source writes the pipeline's light";
    EXPECT_NEAR(XRP::LightSystem::colorAmbient().r, 0.3f, 1e-5f);
}

TEST_F(SkySystemTest, SkyAndSunColoursFollowTimeOvercastThemeAndDensity) {
    struct Case {
        const char* name;
        float time, overcast, density;
        bool dark;
        glm::vec4 skyColor;
        float sunAlpha;
    };
    // At midnight the horizon (last column) is the first gradient's end key, (0, 0, 0.2); the overcast
    // gradient's is 0.5 grey. The sun's alpha is its gradient (the time of day) × density × clear sky.
    const std::vector<Case> cases{
        {"clear midnight", 0.0f, 0.0f, 1.0f, false, {0.0f, 0.0f, 0.2f, 1.0f}, 0.0f},
        {"half overcast", 0.0f, 0.5f, 1.0f, false, {0.25f, 0.25f, 0.35f, 1.0f}, 0.0f},
        {"full overcast", 0.0f, 1.0f, 1.0f, false, {0.5f, 0.5f, 0.5f, 1.0f}, 0.0f},
        {"dark midnight", 0.0f, 0.0f, 1.0f, true, {0.01f, 0.01f, 0.01f, 1.0f}, 0.0f},
        {"noon sun", 0.5f, 0.0f, 1.0f, false, {-1.0f, 0.0f, 0.0f, 0.0f}, 0.5f},
        {"noon sun, overcast", 0.5f, 0.5f, 1.0f, false, {-1.0f, 0.0f, 0.0f, 0.0f}, 0.25f},
        {"another light source", 0.5f, 0.0f, 0.0f, false, {-1.0f, 0.0f, 0.0f, 0.0f}, 0.0f},
    };
    show();
    for (const auto& c : cases) {
        sky->setTime(c.time);
        sky->yin.setDensity(c.overcast);
        sky->setDensity(c.density);
        sky->setIsDarkTheme(c.dark);
        frame();
        const glm::vec4 color = globalVector(Property::skyColor);
        if (c.skyColor.x >= 0.0f) {
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(color[i], c.skyColor[i], 2e-3f) << c.name << " channel " << i;
        }
        EXPECT_EQ(sky->skyColor.color().toVec4(), color) << c.name;
        EXPECT_NEAR(globalVector(Property::colorSun).w, c.sunAlpha, 1e-5f) << c.name;
        EXPECT_FLOAT_EQ(global(Property::isDarkTheme), c.dark ? 1.0f : 0.0f) << c.name;
    }
    hide();
    EXPECT_EQ(globalVector(Property::colorSun), glm::vec4(0.0f)) << "hidden: no sun";
}

TEST_F(SkySystemTest, AThemeSwitchUploadsTheOtherGradients) {
    const auto uploads = [&] {
        int n = 0;
        for (const auto& c : device.commands())
            if (c.name == "UploadTexture" && c.detail.find("'texSkyGradient'") != std::string::npos) ++n;
        return n;
    };
    show();
    frame();
    ASSERT_EQ(uploads(), 1);
    frame();
    EXPECT_EQ(uploads(), 1) << "nothing changed";
    sky->setIsDarkTheme(true);
    frame();
    EXPECT_EQ(uploads(), 2) << "the dark gradients reach the GPU before the blit";
}

TEST_F(SkySystemTest, EventsAndRenderRequestsFollowTheUpdates) {
    int changes = 0;
    int processes = 0;
    sky->onChange().add([&] { ++changes; });
    sky->onProcess().add([&] { ++processes; });
    show();
    frame();
    EXPECT_EQ(changes, 1) << "every module starts dirty";
    EXPECT_EQ(processes, 1);
    const auto requested = CarRP::CarPipeline::timerCallback();
    EXPECT_GE(requested.duration(), 1.0f) << "the cloud and reflection modules ask for a second";
    frame(5.0f);
    EXPECT_EQ(changes, 1) << "nothing dirty, no change";
    EXPECT_EQ(processes, 2) << "the precipitation modules report activity every frame";
    EXPECT_EQ(CarRP::CarPipeline::timerCallback().origin(), requested.origin()) << "no new render request";
    sky->setDensity(1.0f);
    frame(5.0f);
    EXPECT_EQ(changes, 1) << "the density it already has";
    EXPECT_EQ(CarRP::CarPipeline::timerCallback().origin(), requested.origin());
    sky->planet.setRatioSun(0.0f);
    frame(5.0f);
    EXPECT_EQ(changes, 2);
    EXPECT_GT(CarRP::CarPipeline::timerCallback().origin(), requested.origin()) << "a change asks for live frames";
}

TEST_F(SkySystemTest, EveryShowSetsUpAndEveryHideReleasesEveryTexture) {
    // A first show and hide makes the device's built-in default textures (the filter's unbound
    // samplers read them), which it keeps; everything the environment makes must go at every hide.
    show();
    frame();
    hide();
    frame();
    const std::size_t before = device.aliveTextures();
    for (int round = 0; round < 2; ++round) {
        show();
        ASSERT_TRUE(sky->sky.tex && sky->sky.rt && sky->yin.skyTexOverride) << round;
        frame();
        ASSERT_TRUE(sky->reflection.skyCube()) << "the live sky is the reflection source";
        EXPECT_EQ(XRP::ReflectionSystem::src(), sky->reflection.skyCube());
        EXPECT_GT(device.aliveTextures(), before) << "the sky gradient was blitted on the device";
        EXPECT_EQ(Platform::ShaderGlobals::global().values().getTexture(Property::skyTex), sky->sky.rt) << round;
        hide();
        EXPECT_FALSE(sky->sky.tex || sky->sky.rt || sky->yin.skyTexOverride || sky->reflection.skyCube()) << round;
        frame();
        EXPECT_EQ(device.aliveTextures(), before) << "round " << round;
    }
    EXPECT_TRUE(device.diagnostics().empty());
}

}  // namespace
}  // namespace EnvironmentTest
