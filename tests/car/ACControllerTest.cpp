// The test car's climate module: seat heat from the value shown, air flow recorded only, the scent
// fade, and the fade of the whole module with its move out of sight.

#include "showroom/controller/ACController.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TestCar.h"
#include "showroom/controller/Property.h"

namespace {

using Controller::ACController;
using Controller::Property;

// Adds a shortcut to the climate controller of the test car. The base SetUp has to run first
// because it provides the car; if the assertion fails, GoogleTest skips the test body.
class Climate : public CarTest::TestCar {
protected:
    void SetUp() override {
        CarTest::TestCar::SetUp();
        ac = car->acController.get();
        ASSERT_TRUE(ac);
    }
    // Reads what the heater's material shows now, which during a fade differs from the target in
    // valueSeatHeats.
    float heat(std::size_t i) { return ac->heaterMaterial(i)->getFloat(Property::value); }

    ACController* ac = nullptr;
};

TEST_F(Climate, PreparesOneTweenAndOwnMaterialPerHeater) {
    ASSERT_EQ(ac->heaters.size(), 2u);
    EXPECT_EQ(ac->valueSeatHeats(), (std::vector<float>{0, 0}));
    EXPECT_EQ(ac->valueSeatHeatStarts(), (std::vector<float>{0, 0}));
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(ac->animSeatHeat(i));
        EXPECT_EQ(ac->animSeatHeat(i)->id(), static_cast<std::int32_t>(i));
        EXPECT_EQ(ac->animSeatHeat(i)->duration(), 0.5f);
        EXPECT_FLOAT_EQ(ac->animSeatHeat(i)->progress(), 0.0f);
        // Each heater draws its own instance, not the shared heater material.
        EXPECT_NE(ac->heaterMaterial(i).get(), &content.mat("Heater"));
        // The renderer has to hold the very instance the controller writes to, or a change of heat
        // would not be seen.
        EXPECT_EQ(ac->heaters[i]->sharedMaterial(), ac->heaterMaterial(i));
    }
    EXPECT_NE(ac->heaterMaterial(0), ac->heaterMaterial(1));
    EXPECT_EQ(ac->animAirFlow()->duration(), 0.5f);
    EXPECT_EQ(ac->animAmbientScent()->duration(), 0.5f);
    EXPECT_EQ(ac->animAll()->duration(), ACController::durationAll);
    EXPECT_FLOAT_EQ(content.mat("Scent").getFloat(Property::ratio), 0.0f);
}

struct HeatFrame {
    int frame;  // since the command
    float value;
};

// Frames of 0.125 s against 0.5 s tweens: a quarter of the change per frame. A replay reports the start
// at once; the tween then spends a frame leaving 0 and reports each frame's progress before advancing
// it, and its arrival in the same frame.
TEST_F(Climate, SeatHeatMovesFromTheValueShownToTheNewLevel) {
    // Brings the heater to level 1 first, so that a tween wrongly starting from 0 would show in
    // the rows below.
    ac->setSeatHeat(0, 1);
    settle();
    ASSERT_FLOAT_EQ(heat(0), 1.0f);

    ac->setSeatHeat(0, 3);
    EXPECT_FLOAT_EQ(ac->valueSeatHeatStarts()[0], 1.0f);
    EXPECT_FLOAT_EQ(ac->valueSeatHeats()[0], 3.0f);
    // The level rises by 2, but the request does not grow with it: the tween's progress runs from
    // 0 to 1, so it is 1 x (0.5 + 0.1) seconds.
    expectRequest(1.0f * 0.6f);
    // The value is 1 + 2 x progress. Frame 3 reports progress 0.25, which gives 1.5, and frame 4
    // reports 0.5, which gives 2.0.
    const HeatFrame up[] = {{0, 1.0f}, {1, 1.0f}, {2, 1.0f}, {3, 1.5f}, {4, 2.0f}};
    int frame = 0;
    for (const auto& row : up) {
        // The frame counter carries over between rows, so each row advances only by the difference
        // to the one before.
        for (; frame < row.frame; ++frame) frames->frames(1);
        EXPECT_FLOAT_EQ(heat(0), row.value) << "up, frame " << row.frame;
    }

    // Mid-way, a new level starts from what is shown now.
    ac->setSeatHeat(0, 0);
    EXPECT_FLOAT_EQ(ac->valueSeatHeatStarts()[0], 2.0f);
    // Now the value is 2 x (1 - progress), starting from the 2.0 shown and not from the old target
    // 3. Frame 4 reports 0.5, giving 1.0; frame 5 ends at 0.0 because the arrival follows in the
    // same frame.
    const HeatFrame down[] = {{0, 2.0f}, {2, 2.0f}, {3, 1.5f}, {4, 1.0f}, {5, 0.0f}};
    frame = 0;
    for (const auto& row : down) {
        for (; frame < row.frame; ++frame) frames->frames(1);
        EXPECT_FLOAT_EQ(heat(0), row.value) << "down, frame " << row.frame;
    }
    EXPECT_FLOAT_EQ(heat(1), 0.0f) << "the other heater is untouched";
}

TEST_F(Climate, SeatHeatOfAMissingHeaterIsIgnoredWithAWarning) {
    TestSupport::LogCapture log;
    // With two heaters, 2 is the first index past the end and -1 lies before the start. Each call
    // has to warn once and leave both targets alone.
    ac->setSeatHeat(2, 3);
    ac->setSeatHeat(-1, 3);
    EXPECT_EQ(log.warnings().size(), 2u);
    EXPECT_EQ(ac->valueSeatHeats(), (std::vector<float>{0, 0}));
}

TEST_F(Climate, AirFlowIsRecordedAndDrawsNothing) {
    const float scent = content.mat("Scent").getFloat(Property::ratio);
    ac->setAirFlow(0.7f);
    EXPECT_FLOAT_EQ(ac->valueAirFlow(), 0.7f);
    settle();
    EXPECT_FLOAT_EQ(heat(0), 0.0f);
    // Stricter than reading 0, which is also the shader's default: the heater's ratio must not
    // have been set at all.
    EXPECT_EQ(ac->heaterMaterial(0)->findValue(Property::ratio), nullptr);
    EXPECT_FLOAT_EQ(content.mat("Scent").getFloat(Property::ratio), scent);
}

TEST_F(Climate, ScentFadesItsRatio) {
    ac->setAmbientScent(true);
    EXPECT_TRUE(ac->valueAmbientScent());
    frames->frames(4);  // leave 0, then progress 0, 0.25, 0.5 reported
    EXPECT_FLOAT_EQ(content.mat("Scent").getFloat(Property::ratio), 0.5f);
    settle();
    EXPECT_FLOAT_EQ(content.mat("Scent").getFloat(Property::ratio), 1.0f);
    ac->setAmbientScent(false);
    EXPECT_FALSE(ac->valueAmbientScent());
    settle();
    EXPECT_FLOAT_EQ(content.mat("Scent").getFloat(Property::ratio), 0.0f);
}

TEST_F(Climate, ShowingFadesInAtOnceVisibleAndHidingFadesOutThenMovesAway) {
    // Starts from the hidden place, so that the move back to y = 0 can be seen.
    at("Climate").setLocalPosition({0, 1000, 0});
    ac->setVisible(true);
    frames->frames(1);
    EXPECT_EQ(at("Climate").localPosition().y, 0.0f) << "shown when the fade leaves 0";
    settle();
    // The module fade drives the ratio of both heaters and of the scent, so all three have to
    // arrive at 1.
    for (std::size_t i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(ac->heaterMaterial(i)->getFloat(Property::ratio), 1.0f);
    EXPECT_FLOAT_EQ(content.mat("Scent").getFloat(Property::ratio), 1.0f);

    ac->setVisible(false);
    frames->frames(3);
    EXPECT_EQ(at("Climate").localPosition().y, 0.0f) << "still in sight while fading";
    // Only bounds are checked here, since the exact value depends on durationAll.
    const float midway = ac->heaterMaterial(0)->getFloat(Property::ratio);
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    settle();
    for (std::size_t i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(ac->heaterMaterial(i)->getFloat(Property::ratio), 0.0f);
    EXPECT_FLOAT_EQ(content.mat("Scent").getFloat(Property::ratio), 0.0f);
    // The move away belongs to the end of the fade. Done at its start, it would make the module
    // vanish at once, which the check after three frames rules out.
    EXPECT_EQ(at("Climate").localPosition(), glm::vec3(0, 1000, 0));
}

// One change to the controller and the seconds of live frames it has to ask for.
struct ClimateRequestCase {
    std::string name;
    std::function<void(ACController&)> change;
    float seconds;
};

class ClimateRequests : public Climate, public testing::WithParamInterface<ClimateRequestCase> {};

// Every change asks for live frames for its whole motion: |change| x (duration + 0.1).
TEST_P(ClimateRequests, CoverTheMotion) {
    settle();
    GetParam().change(*ac);
    expectRequest(GetParam().seconds);
}

// Setting the seat to level 2 still asks for 0.6 s, as the length follows the tween and not the
// level. Air flow draws nothing but replays its tween, so it asks for the same time.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClimateRequests,
    testing::Values(ClimateRequestCase{"SeatHeat", [](ACController& a) { a.setSeatHeat(1, 2); }, 0.6f},
                    ClimateRequestCase{"AirFlowReplaysItsTween", [](ACController& a) { a.setAirFlow(0.3f); }, 0.6f},
                    ClimateRequestCase{"Scent", [](ACController& a) { a.setAmbientScent(true); }, 0.6f},
                    ClimateRequestCase{"ModuleFade", [](ACController& a) { a.setVisible(true); }, ACController::durationAll + 0.1f}),
    [](const auto& info) { return info.param.name; });

TEST_F(Climate, DestructionStopsEveryTween) {
    // Starts three tweens and runs a single frame, so that they are still under way at the
    // destruction and the checks below do not pass merely because they had ended.
    ac->setVisible(true);
    ac->setSeatHeat(1, 2);
    ac->setAmbientScent(true);
    frames->frames(1);
    frames->scene().destroy(root);
    EXPECT_FALSE(ac->animAll()->isPlaying());
    EXPECT_FALSE(ac->animSeatHeat(1)->isPlaying());
    EXPECT_FALSE(ac->animAmbientScent()->isPlaying());
    root = nullptr;
    // Runs on after the destruction, so that a tween left playing would still get its chance to
    // call back.
    frames->frames(4);
}

}  // namespace
