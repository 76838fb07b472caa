// The configurable extras of the test car: toggles, a light, a fading light, two-stage rotations and the
// tow hook's curve with its late turn, each reached through the car's setConfigExtra.

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "TestCar.h"
#include "showroom/controller/ConfigExtraLight.h"
#include "showroom/controller/ConfigExtraLightAnim.h"
#include "showroom/controller/ConfigExtraRotate2.h"
#include "showroom/controller/ConfigExtraRotateAndTranslate2.h"
#include "showroom/controller/ConfigExtraToggle.h"
#include "showroom/controller/Property.h"

namespace {

using Common::Car::ConfigExtra;
using Controller::Property;
using Platform::Color;

// Sets extras on a freshly loaded car and reads the outcome back from local positions, local
// rotations and material properties. A value goes in through setConfigExtra, or a tween is placed
// directly with setProgress when a single pose matters; the fixture's lookup hands out the extra
// object where a test needs its tween or light. Creating the car already applies the reset, so
// default extras are on or still fading in when a test body starts. Tweens advance with the
// stepped frames, and tests that need them at rest call settle() first.
class Extras : public CarTest::TestCar {
protected:
    template <class T>
    T& extra(ConfigExtra id) {
        // The id must match exactly, so a set registered under several bits is found by its
        // combined id and not by one of them. An object with the right id but another type is
        // passed over and the search goes on.
        for (const auto& e : car->configExtraObjs()) {
            if (e->id == id)
                if (auto* t = dynamic_cast<T*>(e.get())) return *t;
        }
        // A reference has no null to return, so a failed lookup ends the test here with the id in
        // its message.
        throw std::runtime_error("the test car has no such extra with id " + std::to_string(bits(id)));
    }
    // Toggles hide an object by moving it to local y 1000 and show it at 0, so this one coordinate
    // tells its visibility.
    float height(const std::string& path) { return at(path).localPosition().y; }
};

// ---- Toggle ----------------------------------------------------------------------------------------

struct ToggleCase {
    std::string name;
    float v;
    // Two flags are needed because a negative value hides both objects; one is not simply the
    // opposite of the other.
    bool t0Visible;
    bool t1Visible;
};

class Toggles : public Extras, public testing::WithParamInterface<ToggleCase> {};

// Both heights are checked for each value, so a toggle that moved one object and forgot the other
// would fail.
TEST_P(Toggles, ShowT0ExactlyWhenOffAndT1ExactlyWhenOn) {
    const auto& c = GetParam();
    car->setConfigExtra(ConfigExtra::行李架, c.v);
    EXPECT_EQ(height("RackFolded"), c.t0Visible ? 0.0f : 1000.0f);
    EXPECT_EQ(height("Rack"), c.t1Visible ? 0.0f : 1000.0f);
}

// Half shows that a value need not reach 1 to count as on: 0.5 puts RackFolded at 1000 and Rack at
// 0. At -1 both end at 1000. The names become test name suffixes, so they must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, Toggles,
                         testing::Values(ToggleCase{"Off", 0.0f, true, false}, ToggleCase{"Half", 0.5f, false, true},
                                         ToggleCase{"On", 1.0f, false, true}, ToggleCase{"Negative", -1.0f, false, false}),
                         [](const auto& info) { return info.param.name; });

// No setConfigExtra call is made here; the heights are those left by creating the car.
TEST_F(Extras, ToggleStartsFromTheResetDefaults) {
    // The rack is a default extra; its set (id 3) is not reached by a reset of single bits.
    EXPECT_EQ(height("RackFolded"), 1000.0f);
    EXPECT_EQ(height("Rack"), 0.0f);
    EXPECT_EQ(at("RackSetMarker").localPosition(), glm::vec3(0.1f, 0, 0));
}

// The two bits together reach the extra registered for the pair. Its marker starts at y 0, so the
// call with 1 alone would prove little; the call with 0 lifts it to 1000 while x stays 0.1.
TEST_F(Extras, ToggleWithoutT0ShowsOnlyT1) {
    car->setConfigExtra(ConfigExtra::行李架 | ConfigExtra::行李架灯, 1.0f);
    EXPECT_EQ(at("RackSetMarker").localPosition(), glm::vec3(0.1f, 0, 0));
    car->setConfigExtra(ConfigExtra::行李架 | ConfigExtra::行李架灯, 0.0f);
    EXPECT_EQ(at("RackSetMarker").localPosition(), glm::vec3(0.1f, 1000, 0));
    // The extra without bits is never reached.
    car->setConfigExtra(static_cast<ConfigExtra>(127), 0.0f);
    // Sent 0, a toggle that was reached would have lifted its marker to y 1000; it stays at y 0.
    EXPECT_EQ(at("UnassignedMarker").localPosition(), glm::vec3(0.2f, 0, 0));
}

// ---- Light ---------------------------------------------------------------------------------------

struct LightCase {
    std::string name;
    // The material decides how the light is driven: RackLight has its emission colour scaled,
    // FlashStrip takes the value in alpha.
    std::string material;
    float v;
    Color expected;
};

class LightExtras : public Extras, public testing::WithParamInterface<LightCase> {};

// The material is replaced on an extra that was already prepared, so setup() has to run again
// after the assignment and before the value is sent. The colour is read through the content's
// material, which shows that the light writes to that material itself.
TEST_P(LightExtras, WriteTheLightsRatio) {
    const auto& c = GetParam();
    auto& light = extra<Controller::ConfigExtraLight>(ConfigExtra::行李架灯);
    light.carLight.mat = content.assets().shared(c.material);
    light.carLight.colorOn = Color(5, 5, 5, 1);
    light.setup();
    car->setConfigExtra(ConfigExtra::行李架灯, c.v);
    EXPECT_EQ(content.mat(c.material).getColor(Property::_EmissionColor), c.expected);
}

// For RackLight the value scales red, green and blue and leaves alpha alone: 5 x 0 gives (0, 0, 0,
// 1). For FlashStrip the colour stays (5, 5, 5) and alpha becomes the value, 0.4 in the last case.
INSTANTIATE_TEST_SUITE_P(Cases, LightExtras,
                         testing::Values(LightCase{"On", "RackLight", 1.0f, Color(5, 5, 5, 1)},
                                         LightCase{"Off", "RackLight", 0.0f, Color(0, 0, 0, 1)},
                                         LightCase{"GradientOff", "FlashStrip", 0.0f, Color(5, 5, 5, 0)},
                                         LightCase{"GradientCarriesTheValue", "FlashStrip", 0.4f, Color(5, 5, 5, 0.4f)}),
                         [](const auto& info) { return info.param.name; });

// setup() is not called here, so the light type read below must have been found while the car was
// created.
TEST_F(Extras, LightWasPreparedWhenTheCarWasCreated) {
    EXPECT_EQ(extra<Controller::ConfigExtraLight>(ConfigExtra::行李架灯).carLight.lightType(), Controller::CarLightType::EmissionColor);
    // Not a default: the reset switched it off.
    EXPECT_EQ(content.mat("RackLight").getColor(Property::_EmissionColor), Color(0, 0, 0, 1));
}

// ---- Fading light ----------------------------------------------------------------------------------

TEST_F(Extras, SunroofGlowFadesOverEightSeconds) {
    auto& glow = extra<Controller::ConfigExtraLightAnim>(ConfigExtra::天窗);
    // A default extra: the reset started its fade in.
    EXPECT_FLOAT_EQ(glow.anim()->progressTarget(), 1.0f);
    EXPECT_EQ(glow.anim()->duration(), 8.0f);
    // The fade in has to finish first, otherwise the fade out would start from a partly lit value
    // and the frame count below would not hold.
    settle();
    EXPECT_FLOAT_EQ(content.mat("SunroofGlow").getFloat(Property::ratio), 1.0f);
    car->setConfigExtra(ConfigExtra::天窗, 0.0f);
    // Each frame moves progress by 0.125 / 8 = 1/64, so 32 moving frames take it from 1 to 0.5.
    // The extra frame is spent leaving the end.
    frames->frames(1 + 32);  // leaves the lit end, then 4 s at 1/8 per second
    EXPECT_FLOAT_EQ(glow.anim()->progress(), 0.5f);
    // The material trails the tween by one frame's step: it still holds 0.5 + 1/64 = 0.515625 when
    // progress is already 0.5.
    EXPECT_FLOAT_EQ(content.mat("SunroofGlow").getFloat(Property::ratio), 0.5f + 0.125f * CarTest::frameTime);
    // The remaining half needs 32 moving frames; the other eight leave room for arriving at the
    // end.
    frames->frames(40);
    EXPECT_FLOAT_EQ(content.mat("SunroofGlow").getFloat(Property::ratio), 0.0f);
    EXPECT_FALSE(glow.anim()->isPlaying());
}

// The 0.7 stands for a value left in the material. No frame is stepped after setup(), so setup()
// itself must write the zero.
TEST_F(Extras, FadingLightStartsAtZero) {
    auto& glow = extra<Controller::ConfigExtraLightAnim>(ConfigExtra::天窗);
    content.mat("SunroofGlow").setFloat(Property::ratio, 0.7f);
    glow.setup();
    EXPECT_FLOAT_EQ(glow.anim()->progress(), 0.0f);
    EXPECT_FLOAT_EQ(content.mat("SunroofGlow").getFloat(Property::ratio), 0.0f);
}

// ---- Two-stage rotation -----------------------------------------------------------------------------

struct RotateCase {
    std::string name;
    float progress;
    // Expected local Euler angles in degrees, for the outer object here and for its child in the
    // next field.
    glm::vec3 rotator0;
    glm::vec3 rotator1;
};

class Rotate2Poses : public Extras, public testing::WithParamInterface<RotateCase> {};

// The gimbal uses the defaults: angles0 (0, 0, 3.1), angles1 (0, 0, -1).
TEST_P(Rotate2Poses, TurnRotator1FirstThenRotator0) {
    // setProgress poses the objects within the call, so no frame is stepped. rotationIs accepts
    // roughly 0.16 degrees of error, which still tells the half-degree steps of this table apart.
    const auto& c = GetParam();
    auto& gimbal = extra<Controller::ConfigExtraRotate2>(ConfigExtra::云台);
    gimbal.anim()->setProgress(c.progress, false);
    EXPECT_TRUE(CarTest::rotationIs(at("Gimbal"), c.rotator0));
    EXPECT_TRUE(CarTest::rotationIs(at("Gimbal/Head"), c.rotator1));
}

// The stages split at progress 0.1. At 0.05 the head is at 0.05 / 0.1 = half of -1 degree and the
// gimbal has not moved; at 0.55 the gimbal is at (0.55 - 0.1) / 0.9 = half of 3.1, which is 1.55.
INSTANTIATE_TEST_SUITE_P(Cases, Rotate2Poses,
                         testing::Values(RotateCase{"Start", 0.0f, {0, 0, 0}, {0, 0, 0}},
                                         RotateCase{"HalfOfTheFirstTenth", 0.05f, {0, 0, 0}, {0, 0, -0.5f}},
                                         RotateCase{"FirstTenthDone", 0.1f, {0, 0, 0}, {0, 0, -1}},
                                         RotateCase{"HalfOfTheRest", 0.55f, {0, 0, 1.55f}, {0, 0, -1}},
                                         RotateCase{"End", 1.0f, {0, 0, 3.1f}, {0, 0, -1}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Extras, Rotate2TakesItsAuthoredDurationAndAngles) {
    auto& radar = extra<Controller::ConfigExtraRotate2>(ConfigExtra::雷达);
    EXPECT_EQ(radar.anim()->duration(), 2.0f);
    EXPECT_EQ(extra<Controller::ConfigExtraRotate2>(ConfigExtra::云台).anim()->duration(), 3.0f);
    // Requests left from creating the car must run out first, so that the one read below belongs
    // to the radar.
    settle();
    car->setConfigExtra(ConfigExtra::雷达, 1.0f);
    // The request lasts 0.1 s longer than the 2 s tween. It has to be read before a frame is
    // stepped, because its origin is compared with the current time.
    expectRequest(2.1f);
    frames->frames(1 + 16);  // 2 s after leaving the folded end
    EXPECT_TRUE(CarTest::rotationIs(at("Radar"), {0, 90, 0}));
    EXPECT_TRUE(CarTest::rotationIs(at("Radar/Dish"), {-20, 0, 0}));
}

// ---- Rotate and translate ------------------------------------------------------------------------

struct HookCase {
    std::string name;
    float progress;
    glm::vec3 position;
    glm::vec3 rotation;
};

// Position is checked on the hook itself and rotation on its arm, a child object.
class HookPoses : public Extras, public testing::WithParamInterface<HookCase> {};

// Defaults: pos0 (-0.02, 0.01, 0), pos1 (-0.03, -0.02, 0), angles (0, 0, -10).
TEST_P(HookPoses, FollowTheCurveAndTurnLate) {
    const auto& c = GetParam();
    extra<Controller::ConfigExtraRotateAndTranslate2>(ConfigExtra::拖钩).anim()->setProgress(c.progress, false);
    EXPECT_TRUE(CarTest::positionIs(at("TowHook"), c.position));
    EXPECT_TRUE(CarTest::rotationIs(at("TowHook/Arm"), c.rotation));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HookPoses,
    testing::Values(HookCase{"Start", 0.0f, {0, 0, 0}, {0, 0, 0}},
                    // 2 x 0.7 x 0.3 x pos0 + 0.09 x pos1
                    HookCase{"NotTurningYetAtThreeTenths", 0.3f, {-0.0084f - 0.0027f, 0.0042f - 0.0018f, 0}, {0, 0, 0}},
                    HookCase{"HalfTurned", 0.65f, {2 * 0.35f * 0.65f * -0.02f + 0.4225f * -0.03f, 2 * 0.35f * 0.65f * 0.01f + 0.4225f * -0.02f, 0},
                             {0, 0, -5}},
                    HookCase{"End", 1.0f, {-0.03f, -0.02f, 0}, {0, 0, -10}}),
    [](const auto& info) { return info.param.name; });

// Setting the value starts the tween at once, before a frame runs. Going back to 0 must undo the
// position and the arm's turn alike.
TEST_F(Extras, HookMovesOverItsDuration) {
    auto& hook = extra<Controller::ConfigExtraRotateAndTranslate2>(ConfigExtra::拖钩);
    EXPECT_EQ(hook.anim()->duration(), 3.0f);
    car->setConfigExtra(ConfigExtra::拖钩, 1.0f);
    EXPECT_FLOAT_EQ(hook.anim()->progressTarget(), 1.0f);
    EXPECT_TRUE(hook.anim()->isPlaying());
    settle();
    EXPECT_TRUE(CarTest::positionIs(at("TowHook"), {-0.03f, -0.02f, 0}));
    car->setConfigExtra(ConfigExtra::拖钩, 0.0f);
    settle();
    EXPECT_TRUE(CarTest::positionIs(at("TowHook"), {0, 0, 0}));
    EXPECT_TRUE(CarTest::rotationIs(at("TowHook/Arm"), {0, 0, 0}));
}

// One mask starts both tweens. The assertions before dispose() matter, since a tween that never
// started would pass the later checks too. The sunroof glow needs no start: its fade in from the
// reset is still running, as no frame has been stepped.
TEST_F(Extras, DisposeStopsTheTweens) {
    car->setConfigExtra(ConfigExtra::拖钩 | ConfigExtra::云台, 1.0f);
    auto& hook = extra<Controller::ConfigExtraRotateAndTranslate2>(ConfigExtra::拖钩);
    auto& gimbal = extra<Controller::ConfigExtraRotate2>(ConfigExtra::云台);
    ASSERT_TRUE(hook.anim()->isPlaying());
    ASSERT_TRUE(gimbal.anim()->isPlaying());
    hook.dispose();
    gimbal.dispose();
    extra<Controller::ConfigExtraLightAnim>(ConfigExtra::天窗).dispose();
    EXPECT_FALSE(hook.anim()->isPlaying());
    EXPECT_FALSE(gimbal.anim()->isPlaying());
    EXPECT_FALSE(extra<Controller::ConfigExtraLightAnim>(ConfigExtra::天窗).anim()->isPlaying());
}

}  // namespace
