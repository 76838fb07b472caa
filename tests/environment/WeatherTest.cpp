// Weather and planet modules with stand-in particle systems: rain and snow emission rates with ties
// to even, play and the disposal after the stop duration, the clear-sky rule for stars and moon, the
// sun's fade, the shooting-star schedule and angles, the light modules as light source or not, and the
// reflection source.

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EnvironmentFixture.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Cubemap.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/environment/Property.h"
#include "showroom/xrp/LightSystem.h"
#include "showroom/xrp/PropertyXRP.h"

namespace EnvironmentTest {
namespace {

using Environment::Property;

// The modules under test run against the fixture's recording particle systems. These keep the last
// rate, variables and instance range they were given and count starts and disposals, so the tests
// can check what a module asked for without a real emitter.
class WeatherTest : public SkyFixture {
protected:
    // A renderer with its own material, for the cloud layer, the sun and the moon.
    Platform::MeshRenderer* renderer(const std::string& name) {
        auto* r = scene.createObject(name)->addComponent<Platform::MeshRenderer>();
        r->setMesh(Platform::Primitives::quad());
        // A new material for each call keeps the sun, moon and clouds from sharing one, so a ratio
        // written for the sun cannot show up on the moon.
        r->setSharedMaterial(std::make_shared<Platform::Material>(TestSupport::contentShader("Unlit.shader"), name));
        return r;
    }
};

TEST_F(WeatherTest, EmissionRatesRoundToNearestWithTiesToEven) {
    struct Case {
        float density;
        int drops;
        float skyDensity;
        int rate;
    };
    // The rate is density × drops × sky density, rounded. Rounding halves up would give 3 for 2.5
    // and 5 for 4.5, so those rows tell the two rules apart. The float 0.7f lies just under 0.7,
    // but its product with 5 rounds to 3.5 in float and so counts as a tie, giving 4.
    const std::vector<Case> cases{
        {0.5f, 5, 1.0f, 2},   // 2.5
        {0.5f, 7, 1.0f, 4},   // 3.5
        {0.3f, 5, 1.0f, 2},   // 1.5
        {0.9f, 5, 1.0f, 4},   // 4.5
        {0.7f, 5, 1.0f, 4},   // 3.5
        {1.0f, 5, 0.5f, 2},   // 2.5 through the light-source density
        {1.0f, 5, 0.0f, 0},
    };
    show();
    for (const auto& c : cases) {
        // The casts give both list entries the same base pointer type, which the braced list needs
        // to deduce its element type.
        for (auto* module : {static_cast<Environment::APrecipitation*>(&sky->rain), static_cast<Environment::APrecipitation*>(&sky->snow)}) {
            sky->rain.rainDropNum = sky->snow.snowDropNum = c.drops;
            // Going through 0 first makes each case a real change of density, not a continuation
            // of the case before it.
            module->setDensity(0.0f);
            frame();
            sky->setDensity(c.skyDensity);
            module->setDensity(c.density);
            frame();
            auto& particles = module == &sky->rain ? *rain : *snow;
            const std::string what = std::to_string(c.density) + " × " + std::to_string(c.drops) + " × " + std::to_string(c.skyDensity);
            EXPECT_EQ(module->rate(), c.rate) << what;
            EXPECT_EQ(particles.rate, c.rate) << what;
            EXPECT_EQ(particles.variables["rateNum"], static_cast<float>(c.rate)) << what;
            EXPECT_EQ(particles.playing, c.skyDensity > 0.0f) << what << ": another light source stops the precipitation";
            // The shader global carries the density scaled by the sky's density but not by the
            // drop count: 1.0 × 0.5 gives 0.5, while the rate of that row is 2.
            EXPECT_FLOAT_EQ(global(module == &sky->rain ? Property::rainDensity : Property::snowDensity), c.density * c.skyDensity);
        }
    }
}

TEST_F(WeatherTest, PrecipitationKeepsFallingForItsDurationThenIsDisposed) {
    show();
    sky->rain.duration = 6.0f;
    sky->rain.setDensity(0.8f);
    frame();
    ASSERT_TRUE(rain->playing);
    EXPECT_TRUE(sky->isFalling());
    sky->rain.setDensity(0.0f);
    // This frame handles the new density and starts the stop timer, so its own second does not
    // count towards the duration. The five frames after it bring the timer to 5 s, the next to 5.5
    // s and the last to 6.5 s, past the 6 s limit.
    frame(1.0f);
    EXPECT_EQ(rain->rate, 0) << "no new drops";
    for (int second = 1; second < 6; ++second) {
        frame(1.0f);
        EXPECT_TRUE(rain->playing) << "the drops in the air finish falling, second " << second;
    }
    frame(0.5f);
    EXPECT_TRUE(rain->playing) << "5.5 s";
    frame(1.0f);
    EXPECT_FALSE(rain->playing) << "6.5 s: disposed";
    EXPECT_EQ(rain->disposals, 1);

    // Back above 0 within the duration: the timer stops and the same play goes on.
    sky->rain.setDensity(0.5f);
    frame();
    // Taken once the rain plays again, so a restart later on would raise the count above it.
    const int starts = rain->starts;
    sky->rain.setDensity(0.0f);
    frame(3.0f);
    sky->rain.setDensity(0.5f);
    frame(3.0f);
    EXPECT_FALSE(sky->rain.timerStop().isPlaying());
    // Longer than the whole duration: a stop timer that had gone on running would have disposed
    // the system by now.
    frame(10.0f);
    EXPECT_TRUE(rain->playing);
    EXPECT_EQ(rain->starts, starts);
    EXPECT_EQ(rain->disposals, 1);

    // Without animation the duration is 0: gone in the first frame after the density reached 0.
    sky->snow.duration = 0.0f;
    sky->snow.setDensity(1.0f);
    frame();
    sky->snow.setDensity(0.0f);
    frame();
    EXPECT_TRUE(snow->playing) << "the frame that set the density";
    frame();
    EXPECT_FALSE(snow->playing);
    EXPECT_EQ(snow->disposals, 1);

    hide();
    // The first disposal was the one after the stop duration. The rain was playing again when the
    // sky was hidden, which makes the second.
    EXPECT_EQ(rain->disposals, 2) << "hiding disposes the systems";
    // Checked on fresh modules because the test has overwritten the durations of the sky's own.
    EXPECT_EQ(Environment::Snow().duration, 13.0f);
    EXPECT_EQ(Environment::Rain().duration, 6.0f);
}

// Stars and moon are all or nothing: a tenth of rain, snow or overcast is enough to remove them.
// The sun only dims, for example 0.2 × 0.9⁴ ≈ 0.131. The cloud layer stays outside the fourth
// power and scales the sun linearly: at time 0.4 the day curve gives 0.8, and half clouds make it
// 0.4.
TEST_F(WeatherTest, StarsAndMoonNeedAClearSkyTheSunFadesWithClouds) {
    auto* sun = renderer("Sun");
    auto* moon = renderer("Moon");
    auto* clouds = renderer("Clouds");
    sky->planet.sun.reset(sun);
    sky->planet.moon.reset(moon);
    sky->cloud.meshRenderer.reset(clouds);
    struct Case {
        const char* name;
        float time, overcast, rain, snow, cloud, density, ratioSun;
        bool stars;
        float sunRatio;
    };
    // Night curve 1 → 0 from midnight to noon, day curve 0 → 1; clear = (density × the clear terms)⁴.
    const std::vector<Case> cases{
        {"clear night", 0.1f, 0, 0, 0, 0, 1, 1, true, 0.2f},
        {"overcast night", 0.1f, 0.1f, 0, 0, 0, 1, 1, false, 0.2f * std::pow(0.9f, 4.0f)},
        {"rainy night", 0.1f, 0, 0.1f, 0, 0, 1, 1, false, 0.2f * std::pow(0.9f, 4.0f)},
        {"snowy night", 0.1f, 0, 0, 0.1f, 0, 1, 1, false, 0.2f * std::pow(0.9f, 4.0f)},
        {"another light source", 0.1f, 0, 0, 0, 0, 0.9f, 1, false, 0.2f * std::pow(0.9f, 4.0f)},
        {"clouds hide the sun, not the moon", 0.1f, 0, 0, 0, 1, 1, 1, true, 0.0f},
        {"half clouds", 0.4f, 0, 0, 0, 0.5f, 1, 1, true, 0.4f},
        {"sun switched off", 0.5f, 0, 0, 0, 0, 1, 0, false, 0.0f},
        {"noon", 0.5f, 0, 0, 0, 0, 1, 1, false, 1.0f},
    };
    // The sky is shown once for all cases, so each case has to set all seven inputs. One left out
    // would keep the value of the case before.
    show();
    for (const auto& c : cases) {
        sky->setTime(c.time);
        sky->yin.setDensity(c.overcast);
        sky->rain.setDensity(c.rain);
        sky->snow.setDensity(c.snow);
        sky->cloud.setDensity(c.cloud);
        sky->setDensity(c.density);
        sky->planet.setRatioSun(c.ratioSun);
        frame();
        // The night curve written out for times up to noon: 0.1 gives 0.8 and 0.4 gives 0.2.
        // Without stars the expected ratio is 0, so the materials must be written in that case too
        // and not keep their last value.
        const float night = c.stars ? 1.0f - 2.0f * c.time : 0.0f;
        EXPECT_EQ(stars->playing, c.stars) << c.name;
        EXPECT_EQ(shootingStars->playing, c.stars) << c.name;
        EXPECT_EQ(moon->enabled(), c.stars) << c.name;
        EXPECT_NEAR(moon->material()->getFloat(Property::ratio), night, 1e-5f) << c.name;
        EXPECT_NEAR(stars->material->getFloat(Property::ratio), night, 1e-5f) << c.name;
        EXPECT_NEAR(sky->planet.ratioSunApplied(), c.sunRatio, 1e-5f) << c.name;
        EXPECT_EQ(sun->enabled(), c.sunRatio > 0.0f) << c.name;
        EXPECT_NEAR(sun->material()->getFloat(Property::ratio), c.sunRatio, 1e-5f) << c.name;
        // The layer is drawn while the product of cloud and sky density is above 0, so it stays on
        // in the half-cloud case and is off in all cases without clouds.
        EXPECT_EQ(clouds->enabled(), c.cloud * c.density > 0.0f) << c.name;
    }
}

TEST_F(WeatherTest, CloudMaterialTakesLightAndShape) {
    auto* clouds = renderer("Clouds");
    // Kept from before the first frame, to show at the end that the module wrote to the renderer's
    // instance and left this one alone.
    const auto authored = clouds->sharedMaterial();
    sky->cloud.meshRenderer.reset(clouds);
    // Both keys have the same colour, so the light colour does not depend on the time of day.
    sky->cloud.colorLight = gradient({{Color(1.0f, 0.8f, 0.6f), 0.0f}, {Color(1.0f, 0.8f, 0.6f), 1.0f}});
    sky->cloud.colorCloud = gradientWithAlpha(Color(0.5f, 0.5f, 0.5f, 0.0f), Color(0.3f, 0.3f, 0.3f, 1.0f));
    show();
    sky->yin.setDensity(0.5f);
    sky->cloud.setDensity(0.5f);
    frame();
    const auto material = clouds->material();
    // cc = (0.4, 0.4, 0.4, 0.5): the light is halfway from cl to cc.
    const glm::vec4 light = material->getVector(Property::_FlatCloudsLightColor);
    EXPECT_NEAR(light.x, 0.7f, 1e-5f);
    EXPECT_NEAR(light.y, 0.6f, 1e-5f);
    EXPECT_NEAR(light.w, 0.75f, 1e-5f);
    EXPECT_NEAR(material->getVector(Property::_FlatCloudsAmbientColor).x, 0.4f, 1e-5f);
    EXPECT_EQ(material->getVector(Property::_FlatCloudsParams), glm::vec4(1.05f, 2.975f, 200.0f, 1.0f));
    EXPECT_EQ(material->getFloat(Property::_Alpha), 1.0f);
    EXPECT_FALSE(authored->findValue(Property::_FlatCloudsParams)) << "the renderer's own instance, not the authored material";
}

TEST_F(WeatherTest, ShootingStarsFollowTheirSchedule) {
    auto* camera = scene.createObject("Main Camera")->addComponent<Platform::Camera>();
    // The camera's yaw is subtracted from the shooting stars' angles, so a yaw other than 0 is
    // needed to see that it is taken into account.
    camera->transform()->setEulerAngles({0.0f, 30.0f, 0.0f});
    sky->setTime(0.0f);
    show();
    // A frame of no length starts the stars without using up any of the 2 s wait, so the frames
    // below count from exactly 0.
    frame(0.0f);
    ASSERT_TRUE(shootingStars->playing);
    const auto& planet = sky->planet;
    // The first one starts 2 s after they begin to play.
    for (int i = 0; i < 19; ++i) frame(0.1f);
    EXPECT_EQ(planet.timerShootingStar, 0.0f) << "1.9 s: waiting";
    // Twenty steps of 0.1 may add up to slightly less or more than 2 in float, so a second frame
    // makes sure the flight has begun.
    frame(0.1f);
    frame(0.1f);
    EXPECT_GT(planet.timerShootingStar, 0.0f) << "in flight after 2 s";
    const float origin = CarRP::CarPipeline::timerCallback().origin();
    EXPECT_FLOAT_EQ(shootingStars->material->getFloat(Property::timeShootingStar), planet.timerShootingStar);
    // The render request begins at the current time, which shows that it was renewed in this very
    // frame and is not left over from the start.
    EXPECT_NEAR(origin, Platform::Time::time(), 1e-4f) << "a flight keeps the frames live";
    // In flight for 4/3 s (0.75 per second), then the next gap of 4 to 6 s with new angles and count.
    int flightFrames = 1;
    // At 0.75 per second a frame adds 0.075: 13 frames reach 0.975 and the 14th passes 1, which
    // ends the flight. The count starts at 1 for the frame already flown, and the limit of 100
    // keeps a flight that never ends from hanging the test.
    while (planet.timerShootingStar > 0.0f && flightFrames < 100) {
        frame(0.1f);
        ++flightFrames;
    }
    EXPECT_EQ(flightFrames, 14) << "1.4 s of 0.1 s frames";
    std::vector<int> gaps;
    for (int flight = 0; flight < 12; ++flight) {
        // Read between flights, when the timer is back at 0 and the next gap, angles and count
        // have been drawn.
        const float gap = planet.timeSpanShootingStar;
        EXPECT_TRUE(gap == 4.0f || gap == 5.0f || gap == 6.0f) << gap;
        gaps.push_back(static_cast<int>(gap));
        for (float a : planet.angleShootingStars) {
            // The angles are stored in radians. Whole degrees from 20 to 69 less the yaw of 30
            // give −10 to 39, and the tolerance absorbs the conversion.
            const float degrees = a * 180.0f / std::numbers::pi_v<float>;
            EXPECT_GE(degrees, 20.0f - 30.0f - 1e-3f);
            EXPECT_LE(degrees, 69.0f - 30.0f + 1e-3f);
            EXPECT_NEAR(degrees, std::round(degrees), 1e-3f) << "whole degrees";
        }
        const auto angles = shootingStars->material->values().find(Property::angleShootingStars);
        EXPECT_NE(angles, nullptr);
        EXPECT_EQ(shootingStars->instanceStart, 0);
        EXPECT_GE(shootingStars->instanceCount, 1);
        EXPECT_LE(shootingStars->instanceCount, 3);
        // The gap, then the next flight to its end.
        int guard = 0;
        while (planet.timerShootingStar == 0.0f && guard++ < 200) frame(0.1f);
        while (planet.timerShootingStar > 0.0f && guard++ < 400) frame(0.1f);
    }
    // Fails if all twelve gaps were 5 s.
    EXPECT_GT(std::count(gaps.begin(), gaps.end(), 4) + std::count(gaps.begin(), gaps.end(), 6), 0) << "the gaps vary";
    // Daylight stops the shooting stars: no more flights, no more live frames.
    sky->setTime(0.5f);
    frame(0.1f);
    EXPECT_FALSE(shootingStars->playing);
    // Called directly, outside a frame: false means the planet reports no activity that would need
    // live frames.
    EXPECT_FALSE(sky->planet.process());
}

TEST_F(WeatherTest, LightsReachThePipelineOnlyWhileTheSkyIsTheLightSource) {
    show();
    frame();
    // A known direction planted in the pipeline, so that a write from the sky would be noticed.
    XRP::LightSystem::setDirDirect({0.0f, 0.0f, 1.0f});
    // Anything below 1 means another light source is in charge, so the setters below keep their
    // values in the sky system without passing the direction on.
    sky->setDensity(0.5f);
    sky->lightDirect.setDir({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(sky->dirDirect(), glm::vec3(1.0f, 0.0f, 0.0f)) << "stored";
    EXPECT_EQ(XRP::LightSystem::dirDirect(), glm::vec3(0.0f, 0.0f, 1.0f)) << "the pipeline keeps its direction";
    const std::vector<glm::vec4> sh{glm::vec4(0.1f), glm::vec4(0.2f), glm::vec4(0.3f)};
    sky->lightAmbient.setSH(sh);
    EXPECT_EQ(sky->lightAmbient.SH(), sh);
    sky->setDensity(1.0f);
    sky->lightDirect.setDir({0.0f, 1.0f, 0.0f});
    // No frame has run since the call, so the setter itself passes the direction on.
    EXPECT_EQ(XRP::LightSystem::dirDirect(), glm::vec3(0.0f, 1.0f, 0.0f));
    sky->lightAmbient.setSH(sh);
    EXPECT_EQ(globalVector(XRP::PropertyXRP::SH[2]), glm::vec4(0.3f));
}

TEST_F(WeatherTest, ReflectionSourceSetsUpTheReflectionSystemOnce) {
    show();
    frame();
    // Until a lighting set gives one, the live sky is the source, filtered into the reflection map.
    ASSERT_TRUE(sky->reflection.skyCube());
    EXPECT_EQ(XRP::ReflectionSystem::src(), sky->reflection.skyCube());
    EXPECT_EQ(sky->reflection.skyCube()->dimension(), Platform::TextureDimension::Cube);
    // Counts draws by the name of their target, so blits and filter passes into other textures are
    // left out.
    const auto skyDraws = [&] {
        int n = 0;
        for (const auto& d : device.draws()) n += d.target.find("rtSkyCube") != std::string::npos;
        return n;
    };
    device.clearRecords();
    sky->setTime(0.3f);
    frame();
    EXPECT_EQ(skyDraws(), 6) << "a time change renders the six faces of the sky of the hour";
    auto cube = std::make_shared<Platform::Cubemap>(8, Platform::TextureFormat::RGBA16F);
    sky->reflection.setSrc(cube);
    // Remembered to show below that setting the same cube again does not set the reflection system
    // up a second time.
    const auto material = XRP::ReflectionSystem::mat();
    ASSERT_TRUE(material);
    // The source changes at once, while the reflection map is built by the update in the next
    // frame.
    EXPECT_EQ(XRP::ReflectionSystem::src(), cube);
    frame();
    EXPECT_TRUE(XRP::ReflectionSystem::rt()) << "the update built the reflection map";
    sky->reflection.setSrc(cube);
    EXPECT_EQ(XRP::ReflectionSystem::mat(), material) << "the same texture: no new material";
    EXPECT_FALSE(sky->reflection.isDirty);
    EXPECT_FALSE(sky->reflection.skyCube()) << "the lighting set's map replaces the sky";
    device.clearRecords();
    sky->setTime(0.4f);
    // The time change marks the reflection module dirty as before, but with a given cube as the
    // source there are no sky faces to draw.
    frame();
    EXPECT_EQ(skyDraws(), 0);
    EXPECT_EQ(XRP::ReflectionSystem::src(), cube);
}

}  // namespace
}  // namespace EnvironmentTest
