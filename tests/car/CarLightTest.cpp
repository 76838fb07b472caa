// Car lights: the light type each material of the test car gets, what setRatio writes for it, and the
// light manager's switching and 10 s flash over frames.

#include "showroom/controller/CarLight.h"

#include <string>

#include <gtest/gtest.h>

#include "CarContent.h"
#include "RuntimeTest.h"
#include "LiveFrames.h"
#include "showroom/controller/LightMgr.h"
#include "showroom/controller/Property.h"
#include "showroom/controller/PresetCarController.h"
#include "platform/core/PropertyId.h"

namespace {

using Controller::CarLight;
using Controller::CarLightType;
using Controller::LightMgr;
using Controller::PresetCarController;
using Controller::Property;
using Platform::Color;

// Lights of the type Color write this property, which in the test car is the flash indicator. The
// other types write the emission or the base colour.
const int mainColor = Platform::PropertyId::of("_Color");

struct TypeCase {
    std::string name;
    std::string material;
    CarLightType type;
};

class CarLightTypes : public testing::TestWithParam<TypeCase> {};

TEST_P(CarLightTypes, ComeFromTheMaterial) {
    CarTest::CarAssets assets;
    CarLight light;
    // The material has to be set before setup, because setup derives the light type from it.
    light.mat = assets.shared(GetParam().material);
    light.setup();
    EXPECT_EQ(light.lightType(), GetParam().type);
}

// Each material leads to a different type. FlashIndicator is the fallback, reached when none of
// the other rules applies.
INSTANTIATE_TEST_SUITE_P(
    Cases, CarLightTypes,
    testing::Values(TypeCase{"GradientShaderWinsOverEmission", "FlashStrip", CarLightType::Gradient},
                    TypeCase{"EmissionKeyword", "HeadLight", CarLightType::EmissionColor},
                    TypeCase{"BaseColorProperty", "TailLight", CarLightType::BaseColor},
                    TypeCase{"OtherwiseMainColour", "FlashIndicator", CarLightType::Color}),
    [](const auto& info) { return info.param.name; });

struct RatioCase {
    std::string name;
    std::string material;
    float value;
    std::string property;  // the one written
    Color expected;
};

class CarLightRatios : public testing::TestWithParam<RatioCase> {};

TEST_P(CarLightRatios, WriteTheChosenProperty) {
    const auto& c = GetParam();
    CarTest::CarAssets assets;
    CarLight light;
    light.mat = assets.shared(c.material);
    // The two colours differ in each channel except alpha, so a wrong choice shows at once. Their
    // common alpha of 1 lets the ratio stand out where a gradient light writes it there.
    light.colorOff = Color(0.1f, 0.2f, 0.3f, 1.0f);
    light.colorOn = Color(2.0f, 3.0f, 4.0f, 1.0f);
    light.setup();
    auto& mat = assets.mat(c.material);
    // Only the chosen property is written.
    for (const char* p : {"_EmissionColor", "_BaseColor", "_Color"}) {
        // The other properties are checked before the write as well, which shows that setup only
        // chooses and does not write.
        if (p != c.property) {
            EXPECT_EQ(mat.findValue(Platform::PropertyId::of(p)), nullptr) << p << " before";
        }
    }
    light.setRatio(c.value);
    const int id = Platform::PropertyId::of(c.property);
    // The value must exist on the material itself before it is compared; the fatal assertion ends
    // the case if nothing was written.
    ASSERT_NE(mat.findValue(id), nullptr) << c.property;
    EXPECT_EQ(mat.getVector(id), c.expected.toVec4());
    for (const char* p : {"_EmissionColor", "_BaseColor", "_Color"}) {
        if (p != c.property) {
            EXPECT_EQ(mat.findValue(Platform::PropertyId::of(p)), nullptr) << p << " after";
        }
    }
}

// These two colours repeat the ones assigned to the light in the test body and must be changed
// together with them.
const Color off(0.1f, 0.2f, 0.3f, 1.0f);
const Color on(2.0f, 3.0f, 4.0f, 1.0f);

// The plain lights are switches with the threshold above 0.5: exactly 0.5 is still off and 0.51 is
// on. A gradient light has no threshold: it keeps the red, green and blue of the on colour and
// carries the ratio as alpha, so 0.3 gives (2, 3, 4, 0.3).
INSTANTIATE_TEST_SUITE_P(
    Cases, CarLightRatios,
    testing::Values(RatioCase{"EmissionOn", "HeadLight", 1.0f, "_EmissionColor", on},
                    RatioCase{"EmissionOff", "HeadLight", 0.0f, "_EmissionColor", off},
                    RatioCase{"HalfIsStillOff", "HeadLight", 0.5f, "_EmissionColor", off},
                    RatioCase{"JustAboveHalfIsOn", "HeadLight", 0.51f, "_EmissionColor", on},
                    RatioCase{"BaseColorOn", "TailLight", 0.75f, "_BaseColor", on},
                    RatioCase{"MainColourOff", "FlashIndicator", 0.25f, "_Color", off},
                    RatioCase{"GradientCarriesTheRatioInAlpha", "FlashStrip", 0.3f, "_EmissionColor", Color(2, 3, 4, 0.3f)},
                    RatioCase{"GradientAtZero", "FlashStrip", 0.0f, "_EmissionColor", Color(2, 3, 4, 0)}),
    [](const auto& info) { return info.param.name; });

// A light without a material must pass through both calls unharmed and keep its initial type.
TEST(CarLight, WithoutMaterialIsSkipped) {
    CarLight light;
    light.setup();
    light.setRatio(1.0f);
    EXPECT_EQ(light.lightType(), CarLightType::EmissionColor);
}

// The test car's flash set: an indicator (colour light, on above 0.5) and a strip (gradient light that
// receives the phase). Its switched set: head and tail lights.
class LightManager : public TestSupport::RuntimeTest {
protected:
    void SetUp() override {
        preset = content.load<PresetCarController>("cars/test_car_controller.json");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test builds a
        // manager on a null preset.
        ASSERT_TRUE(preset);
    }

    // An exact comparison is enough, because the indicator takes only two colours: green is 0.6
    // when on and 0 when off.
    bool indicatorOn() { return content.mat("FlashIndicator").getColor(mainColor).g == 0.6f; }
    float stripAlpha() { return content.mat("FlashStrip").getVector(Property::_EmissionColor).w; }
    glm::vec4 head() { return content.mat("HeadLight").getVector(Property::_EmissionColor); }
    glm::vec4 tail() { return content.mat("TailLight").getVector(Property::_BaseColor); }

    CarTest::CarContent content;
    std::shared_ptr<PresetCarController> preset;
    // The step of 0.125 s is a binary fraction, so sums of it are exact and the times in the tests
    // below meet the table values without rounding.
    TestSupport::DispatcherFrames frames{0.125f};
};

TEST_F(LightManager, PreparesEveryLightOfThePreset) {
    // Building the manager sets up the lights inside the preset itself, not copies of them, so the
    // types can be read through the preset afterwards.
    LightMgr mgr(preset);
    EXPECT_EQ(preset->lightFlashes[0].lightType(), CarLightType::Color);
    EXPECT_EQ(preset->lightFlashes[1].lightType(), CarLightType::Gradient);
    EXPECT_EQ(preset->lights[0].lightType(), CarLightType::EmissionColor);
    EXPECT_EQ(preset->lights[1].lightType(), CarLightType::BaseColor);
}

TEST_F(LightManager, SwitchesTheLightSetAndAsksForLiveFrames) {
    LightMgr mgr(preset);
    CarTest::settle(frames);
    mgr.setLight(true);
    EXPECT_TRUE(mgr.stateLight());
    EXPECT_EQ(head(), glm::vec4(4, 4, 3.6f, 1));
    EXPECT_EQ(tail(), glm::vec4(3, 0, 0, 1));
    CarTest::expectRequest(frames, 0.1f);
    mgr.setLight(false);
    EXPECT_EQ(head(), glm::vec4(0.1f, 0.1f, 0.1f, 1));
    EXPECT_EQ(tail(), glm::vec4(0.2f, 0, 0, 1));
    // The flash lights are not part of the switched set.
    EXPECT_EQ(content.mat("FlashIndicator").findValue(mainColor), nullptr);
}

struct FlashFrame {
    float time;  // since the flash started
    bool indicatorOn;
    float stripAlpha;
};

TEST_F(LightManager, FlashBlinksAtOneHertz) {
    LightMgr mgr(preset);
    mgr.setLightFlash(true);
    EXPECT_TRUE(mgr.stateFlash());
    // Off for the first 0.25 s, on for 0.5 s, off for 0.5 s, ...; the strip gets the phase itself.
    const FlashFrame table[] = {
        {0.125f, false, 0.375f}, {0.25f, false, 0.5f},   {0.375f, true, 0.625f}, {0.625f, true, 0.875f},
        {0.75f, false, 0.0f},    {1.0f, false, 0.25f},   {1.25f, false, 0.5f},   {1.375f, true, 0.625f},
        {1.625f, true, 0.875f},  {1.75f, false, 0.0f},   {5.5f, true, 0.75f},    {9.875f, false, 0.125f},
    };
    float t = 0.0f;
    for (const auto& row : table) {
        while (t < row.time) {
            frames.frames(1);
            t += 0.125f;
            // Every step asks for 0.1 s; the previous frame's request ran out before this frame (0.125 s).
            CarTest::expectRequest(frames, 0.1f);
        }
        EXPECT_EQ(indicatorOn(), row.indicatorOn) << "at " << row.time;
        EXPECT_FLOAT_EQ(stripAlpha(), row.stripAlpha) << "at " << row.time;
        EXPECT_FLOAT_EQ(mgr.timeFlash(), row.time);
        EXPECT_TRUE(mgr.stateFlash());
    }
}

TEST_F(LightManager, FlashEndsAfterTenSecondsWithTheLightsBackOn) {
    LightMgr mgr(preset);
    mgr.setLight(true);
    mgr.setLightFlash(true);
    frames.frames(79);  // 9.875 s
    EXPECT_TRUE(mgr.stateFlash());
    // The odd colour is a marker. It must be gone after the next frame, which proves that the end
    // of the flash writes the lights again and does not just leave them on.
    content.mat("HeadLight").setColor(Property::_EmissionColor, Color(9, 9, 9, 1));
    frames.frames(1);  // 10 s: the last step
    EXPECT_FALSE(mgr.stateFlash());
    EXPECT_EQ(head(), glm::vec4(4, 4, 3.6f, 1)) << "switched-on lights are set on again";
    // The flash lights keep the last step's state (phase 0.25: off) and nothing steps any more.
    EXPECT_FALSE(indicatorOn());
    // At 10 s the phase is the fraction of 10.25, that is 0.25. The last step is still written to
    // the flash lights before the flash ends.
    EXPECT_FLOAT_EQ(stripAlpha(), 0.25f);
    // Another marker, this time to prove that nothing happens: one more step would overwrite the
    // 0.9.
    content.mat("FlashStrip").setColor(Property::_EmissionColor, Color(0, 0, 0, 0.9f));
    frames.frames(8);
    EXPECT_FLOAT_EQ(stripAlpha(), 0.9f);
    EXPECT_FLOAT_EQ(mgr.timeFlash(), 10.0f);
}

TEST_F(LightManager, FlashThatRunsOutWithTheLightsOffLeavesThemAsTheyWere) {
    LightMgr mgr(preset);
    // The manager alone does not switch the lights off when it is built, so the marker stays. It
    // must also outlast the end of the flash, as lights that were not switched on are not written.
    content.mat("HeadLight").setColor(Property::_EmissionColor, Color(7, 7, 7, 1));
    mgr.setLightFlash(true);
    frames.frames(80);
    EXPECT_FALSE(mgr.stateFlash());
    EXPECT_EQ(head(), glm::vec4(7, 7, 7, 1));
    EXPECT_EQ(content.mat("TailLight").findValue(Property::_BaseColor), nullptr);
}

TEST_F(LightManager, StoppingWithTheLightsOnLeavesFlashLightsOffAndLightsOn) {
    LightMgr mgr(preset);
    mgr.setLight(true);
    mgr.setLightFlash(true);
    frames.frames(3);  // 0.375 s: the indicator is on
    ASSERT_TRUE(indicatorOn());
    // The marker shows that an early stop also sets the switched-on lights again, just as running
    // out does.
    content.mat("TailLight").setColor(Property::_BaseColor, Color(9, 9, 9, 1));
    mgr.setLightFlash(false);
    EXPECT_FALSE(mgr.stateFlash());
    EXPECT_FALSE(indicatorOn());
    EXPECT_EQ(content.mat("FlashIndicator").getColor(mainColor).toVec4(), glm::vec4(0, 0, 0, 1));
    // Stopping writes a ratio of 0 to the flash lights, so the strip's alpha falls to 0 and does
    // not keep its last phase.
    EXPECT_FLOAT_EQ(stripAlpha(), 0.0f);
    EXPECT_EQ(head(), glm::vec4(4, 4, 3.6f, 1));
    EXPECT_EQ(tail(), glm::vec4(3, 0, 0, 1));
    CarTest::expectRequest(frames, 0.1f);
    frames.frames(4);
    EXPECT_FLOAT_EQ(stripAlpha(), 0.0f) << "a stopped flash does not step";
}

TEST_F(LightManager, FlashAskedAgainKeepsItsPhaseAndRunsTenSecondsFromItsLastWholeSecond) {
    LightMgr mgr(preset);
    mgr.setLightFlash(true);
    for (int i = 0; i < 36; ++i) frames.step(0.1f);  // 3.6 s
    EXPECT_NEAR(stripAlpha(), 0.85f, 1e-4f);
    mgr.setLightFlash(true);
    // A new request drops the whole seconds and keeps the fraction: 3.6 s becomes 0.6 s. The phase
    // depends on the fraction alone, so it goes on from 0.85, and 9.4 s remain until 10 s.
    EXPECT_NEAR(mgr.timeFlash(), 0.6f, 1e-4f);
    frames.step(0.1f);
    EXPECT_NEAR(stripAlpha(), 0.95f, 1e-4f) << "the blink goes on without a jump";
    EXPECT_TRUE(indicatorOn());
    // 9.4 s after the second request: still running 0.05 s before, ended 0.05 s after.
    for (int i = 0; i < 185; ++i) frames.step(0.05f);  // 9.35 s after the request
    EXPECT_TRUE(mgr.stateFlash());
    // The first step lands almost exactly on 10 s, where the rounding of the many added steps
    // decides whether the flash has ended. The state is therefore read only after a second step,
    // clearly past the end.
    frames.step(0.05f);
    frames.step(0.05f);  // 9.45 s
    EXPECT_FALSE(mgr.stateFlash());
}

// Without a running flash the stop must return early: it writes no off colour and asks for no live
// frames, unlike the stop of a flash in progress.
TEST_F(LightManager, StoppingWithoutAFlashDoesNothing) {
    LightMgr mgr(preset);
    CarTest::settle(frames);
    mgr.setLightFlash(false);
    EXPECT_FALSE(mgr.stateFlash());
    EXPECT_EQ(content.mat("FlashIndicator").findValue(mainColor), nullptr);
    CarTest::expectNoRequest(frames);
}

TEST_F(LightManager, StartingTwiceInOneFrameStepsOnce) {
    LightMgr mgr(preset);
    mgr.setLightFlash(true);
    mgr.setLightFlash(false);
    mgr.setLightFlash(true);
    frames.frames(1);
    // Being entered twice for the frame would show here as 0.25. The flash must step once per
    // frame, however often it was started.
    EXPECT_FLOAT_EQ(mgr.timeFlash(), 0.125f);
}

TEST_F(LightManager, DestroyedManagerLeavesTheFrame) {
    {
        // The inner scope destroys the manager while its flash is still running, so its destructor
        // has to take it out of the frame loop.
        LightMgr mgr(preset);
        mgr.setLightFlash(true);
        frames.frames(1);
    }
    // Stepping a freed manager would be caught by the address sanitizer.
    frames.frames(2);
    // The strip keeps the phase of the single step, 0.125 + 0.25. Two more steps would have raised
    // it to 0.625.
    EXPECT_FLOAT_EQ(stripAlpha(), 0.375f);
}

}  // namespace
