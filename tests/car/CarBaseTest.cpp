// The car base on the test car: enumerations, the door, window and trunk poses, extras by bits, the
// reset, paint, caliper, wheel designs, interior, car type, wheel roll, visibility and material presets.

#include "showroom/common/ACarBase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TestCar.h"
#include "showroom/common/Func.h"
#include "showroom/common/MaterialPreset.h"
#include "showroom/controller/ConfigExtraRotateAndTranslate2.h"
#include "platform/core/PropertyId.h"

namespace {

using Common::Car::ACarBase;
using Common::Car::Axis;
using Common::Car::CarType;
using Common::Car::ConfigExtra;
using Common::Car::DoorID;
using Common::Car::Side;
using Platform::EnumName;

// Drives one test car through its setters and checks what each call leaves behind: transforms,
// material colours, the stored state maps and indices, and the seconds of live frames it asks for.
// Most cases run on the TestCar fixture, while the last ones test the visibility and material copy
// helpers on their own scene or assets. Where a request is checked, settle() runs first, so that
// earlier changes do not mix with the one under test. Setters called with false are checked
// straight after the call; the animated door motion needs stepped frames. Extras are addressed by
// bit masks, doors by single bits that also have an index order.
const int mainColor = Platform::PropertyId::of("_Color");

// ---- Enumerations ---------------------------------------------------------------------------------

template <class E>
std::vector<std::pair<std::int64_t, std::string>> namesOf() {
    // E{} only selects the enumNames overload for the enum; its value, 0, need not be a named one.
    // Values are widened to 64 bits so that enums of different widths and signs share one result
    // type, and -1 stays -1.
    std::vector<std::pair<std::int64_t, std::string>> out;
    for (const EnumName& n : enumNames(E{})) out.emplace_back(n.value, std::string(n.name));
    return out;
}

using Names = std::vector<std::pair<std::int64_t, std::string>>;

TEST(CarEnumerations, HaveTheHostsNamesAndValues) {
    // Door values are single bits, so the rear left door is 2 and comes before the front right
    // one, 4. The comparison covers the order of the table as well as its content.
    EXPECT_EQ(namesOf<DoorID>(), (Names{{1, "LF"}, {2, "LB"}, {4, "RF"}, {8, "RB"}}));
    // The combined car type is -1 and not 1 | 2 = 3, so code that compares with 3 would miss it.
    EXPECT_EQ(namesOf<CarType>(), (Names{{1, "纯电"}, {2, "增程式"}, {-1, "纯电和增程式"}}));
    EXPECT_EQ(namesOf<Side>(), (Names{{0, "L"}, {1, "R"}}));
    EXPECT_EQ(namesOf<Axis>(), (Names{{0, "X"}, {1, "Y"}, {2, "Z"}}));
    EXPECT_EQ(namesOf<ConfigExtra>(), (Names{{1, "行李架"}, {2, "行李架灯"}, {4, "拖钩"}, {8, "天窗"}, {16, "尾翼"}, {32, "云台"}, {64, "雷达"}}));
}

TEST(CarEnumerations, HaveTheirWidths) {
    // The width checks are settled at compile time: a changed underlying type stops the build
    // instead of failing a test.
    static_assert(std::is_same_v<std::underlying_type_t<DoorID>, std::int32_t>);
    static_assert(std::is_same_v<std::underlying_type_t<CarType>, std::int8_t>);
    static_assert(std::is_same_v<std::underlying_type_t<Side>, std::uint8_t>);
    static_assert(std::is_same_v<std::underlying_type_t<Axis>, std::uint8_t>);
    static_assert(std::is_same_v<std::underlying_type_t<ConfigExtra>, std::int32_t>);
    // Both drive types is every bit set.
    EXPECT_EQ(static_cast<std::uint8_t>(CarType::纯电和增程式), 0xffu);
}

TEST(CarEnumerations, DoorIndexOrderIsAscending) {
    // The position in doorValues is the index used for window rest positions and tween ids, so a
    // changed order would attach data to the wrong corner. Bits 1, 2, 4, 8 map to indices 0, 1, 2,
    // 3.
    EXPECT_EQ(std::vector<DoorID>(ACarBase::doorValues.begin(), ACarBase::doorValues.end()),
              (std::vector<DoorID>{DoorID::LF, DoorID::LB, DoorID::RF, DoorID::RB}));
}

// ---- Loading and creation -------------------------------------------------------------------------

using CarBase = CarTest::TestCar;

TEST_F(CarBase, LoadsTheAuthoredPreset) {
    const auto& p = *car->presetCar;
    EXPECT_EQ(p.carTypes, CarType::纯电和增程式);
    EXPECT_EQ(p.sideCharger, Side::R);
    EXPECT_EQ(p.axisTrunk, Axis::X);
    // 47 is 1 + 2 + 4 + 8 + 32: the spoiler (16) and the radar (64) are left out. The defaults, 9,
    // are 1 + 8 and lie within the supported bits.
    EXPECT_EQ(bits(p.configExtraSupports), 47);
    EXPECT_EQ(bits(p.configExtraDefault), 9);
    ASSERT_TRUE(p.carPaintPreset);
    EXPECT_EQ(p.carPaintPreset->mats.size(), 2u);
    EXPECT_EQ(p.carPaintPresets.size(), 2u);
    // Two wheel designs times two paints give four caliper looks.
    EXPECT_EQ(p.matCalipers.size(), 4u);
    EXPECT_EQ(p.interiorPresets.size(), 2u);
    EXPECT_EQ(p.doorWindowOffsets, glm::vec2(0.1f, 0.05f));
    EXPECT_EQ(p.doorWindowAngles, glm::vec2(16.0f, 12.0f));
    // Compares addresses, so the preset must refer to the very material held by the content, not
    // to an equal copy.
    EXPECT_EQ(p.matShadow.get(), &content.mat("Shadow"));
    // The preset allows both drive types, yet the car itself starts as one concrete type.
    EXPECT_EQ(car->carType.load(), CarType::纯电);
}

TEST_F(CarBase, CollectsTheExtrasOfItsOwnObjectInOrder) {
    std::vector<std::int32_t> ids;
    for (const auto& extra : car->configExtraObjs()) ids.push_back(bits(extra->id));
    // Later tests pick extras by position in this list, for example [4] for the tow hook, so the
    // order matters. Ids 3 and 0 are not enumerators: 3 combines two bits and 0 has none.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2, 3, 0, 4, 8, 32, 64}));
    // One entry per extra id, all 0 unless the reset switched a default on.
    std::map<std::int32_t, float> state;
    for (const auto& [id, v] : car->stateConfigExtras()) state[bits(id)] = v;
    EXPECT_EQ(state, (std::map<std::int32_t, float>{{0, 0}, {1, 1}, {2, 0}, {3, 0}, {4, 0}, {8, 1}, {32, 0}, {64, 0}}));
    // The mask agrees with the map above: only entries 1 and 8 stand at 1, and 1 | 8 = 9.
    EXPECT_EQ(bits(car->configExtraCur()), 9);
}

TEST_F(CarBase, StartsWithEveryCornerAndSideClosed) {
    for (DoorID d : ACarBase::doorValues) {
        EXPECT_EQ(car->stateDoors().at(d), 0.0f);
        EXPECT_EQ(car->stateDoorWindows().at(d), 0.0f);
        EXPECT_FALSE(car->stateTirePressures().at(d));
        // The tweens exist before any motion is requested, so callers can read progress and
        // duration from a car at rest.
        ASSERT_TRUE(car->animDoor(d));
        ASSERT_TRUE(car->animDoorWindow(d));
        EXPECT_EQ(car->animDoor(d)->duration(), 2.0f);
        EXPECT_EQ(car->animDoorWindow(d)->duration(), 2.0f);
    }
    // The at() calls above prove that the four corners exist; the size proves that there is no
    // fifth entry.
    EXPECT_EQ(car->stateDoors().size(), 4u);
    EXPECT_EQ(car->stateChargers(), (std::map<Side, std::int32_t>{{Side::L, 0}, {Side::R, 0}}));
    ASSERT_TRUE(car->animTrunk());
    EXPECT_EQ(car->animTrunk()->duration(), 3.0f);
    // A tween id is the door's index, not its bit: RB is bit 8 but index 3. The trunk's id is 0,
    // the same number as the first door's index, so an id identifies a tween only within its own
    // kind.
    EXPECT_EQ(car->animDoor(DoorID::RB)->id(), 3);
    EXPECT_EQ(car->animDoorWindow(DoorID::LB)->id(), 1);
    EXPECT_EQ(car->animTrunk()->id(), 0);
    // Rest positions of the windows, in door-index order.
    ASSERT_EQ(car->posDoorWindows().size(), 4u);
    EXPECT_EQ(car->posDoorWindows()[2], glm::vec3(0.0f, 0.45f, 0.1f));
}

// ---- Door, window and trunk poses -----------------------------------------------------------------

enum class Part { Door, Window, Trunk };

// One row per pose. The name becomes part of the test name, so it must be unique and made of
// letters and digits. The door is ignored for the trunk, whose rows pass LF as a filler.
struct PoseCase {
    std::string name;
    Part part;
    DoorID door;  // doors and windows
    float progress;
    glm::vec3 euler;
    glm::vec3 offset;  // from the rest position
};

// The car fixture carries no parameter of its own, so the parameter interface is mixed in beside
// it.
class CarPoses : public CarTest::TestCar, public testing::WithParamInterface<PoseCase> {};

TEST_P(CarPoses, FollowTheTweenProgress) {
    const auto& c = GetParam();
    const char* suffix[] = {"LF", "LB", "RF", "RB"};
    // Turns the door bit into the position of its suffix, following the same LF, LB, RF, RB order
    // as doorValues.
    const int index = c.door == DoorID::LF ? 0 : c.door == DoorID::LB ? 1 : c.door == DoorID::RF ? 2 : 3;
    Platform::Transform* t = nullptr;
    glm::vec3 rest(0.0f);
    switch (c.part) {
        case Part::Door:
            t = &at(std::string("Door") + suffix[index]);
            // The rest position has to be read before the setter runs; read afterwards it would
            // already contain the offset and the position check would compare the wrong base.
            rest = t->localPosition();
            car->setDoor(c.door, c.progress, false);
            break;
        case Part::Window:
            // A window is a child of its door, so its pose is measured locally and does not
            // include the door's swing.
            t = &at(std::string("Door") + suffix[index] + "/Window" + suffix[index]);
            rest = t->localPosition();
            car->setDoorWindow(c.door, c.progress, false);
            break;
        case Part::Trunk:
            t = &at("Trunk");
            rest = t->localPosition();
            car->setTrunk(c.progress, false);
            break;
    }
    EXPECT_TRUE(CarTest::rotationIs(*t, c.euler));
    // Doors and trunk have a zero offset: they may turn but must not shift from rest.
    EXPECT_TRUE(CarTest::positionIs(*t, rest + c.offset));
}

// Angles scale linearly with progress. Left doors turn by +55 and right ones by -55 degrees, so
// 0.2 on the right rear gives -11. A front window at 0.25 gives 0.25 * 16 = 4 degrees and 0.25 *
// 0.1 = 0.025 of travel; a rear one at 0.5 gives 6 degrees and the same 0.025.
INSTANTIATE_TEST_SUITE_P(
    Cases, CarPoses,
    testing::Values(PoseCase{"LeftFrontDoorOpen", Part::Door, DoorID::LF, 1.0f, {0, 55, 0}, {}},
                    PoseCase{"LeftRearDoorHalf", Part::Door, DoorID::LB, 0.5f, {0, 27.5f, 0}, {}},
                    PoseCase{"RightFrontDoorOpen", Part::Door, DoorID::RF, 1.0f, {0, -55, 0}, {}},
                    PoseCase{"RightRearDoorAtAFifth", Part::Door, DoorID::RB, 0.2f, {0, -11, 0}, {}},
                    PoseCase{"DoorClosed", Part::Door, DoorID::RF, 0.0f, {0, 0, 0}, {}},
                    // Front windows tilt 16 degrees and travel 0.1; rear ones 12 degrees and 0.05.
                    PoseCase{"FrontWindowOpen", Part::Window, DoorID::LF, 1.0f, {16, 0, 0}, {0.1f, 0, 0}},
                    PoseCase{"RightFrontWindowQuarter", Part::Window, DoorID::RF, 0.25f, {4, 0, 0}, {0.025f, 0, 0}},
                    PoseCase{"RearWindowHalf", Part::Window, DoorID::LB, 0.5f, {6, 0, 0}, {0.025f, 0, 0}},
                    PoseCase{"RightRearWindowOpen", Part::Window, DoorID::RB, 1.0f, {12, 0, 0}, {0.05f, 0, 0}},
                    PoseCase{"WindowClosedAtRest", Part::Window, DoorID::RB, 0.0f, {0, 0, 0}, {}},
                    // The test car's trunk opens about its local X axis.
                    PoseCase{"TrunkOpen", Part::Trunk, DoorID::LF, 1.0f, {-65, 0, 0}, {}},
                    PoseCase{"TrunkPartly", Part::Trunk, DoorID::LF, 0.4f, {-26, 0, 0}, {}}),
    [](const auto& info) { return info.param.name; });

struct TrunkAxisCase {
    std::string name;
    Axis axis;
    glm::vec3 euler;
};

class TrunkAxes : public CarTest::TestCar, public testing::WithParamInterface<TrunkAxisCase> {};

TEST_P(TrunkAxes, TurnOnlyTheAuthoredAxis) {
    // The axis is changed after the car was created, so the trunk pose has to use the preset's
    // current axis when it is applied, not one kept from loading.
    car->presetCar->axisTrunk = GetParam().axis;
    car->setTrunk(0.5f, false);
    // Half of the -65 degree opening is -32.5, and the other two axes must stay at zero.
    EXPECT_TRUE(CarTest::rotationIs(at("Trunk"), GetParam().euler));
}

INSTANTIATE_TEST_SUITE_P(Cases, TrunkAxes,
                         testing::Values(TrunkAxisCase{"X", Axis::X, {-32.5f, 0, 0}}, TrunkAxisCase{"Y", Axis::Y, {0, -32.5f, 0}},
                                         TrunkAxisCase{"Z", Axis::Z, {0, 0, -32.5f}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(CarBase, DoorSwingsOverTwoSecondsAndMarksTheCarChanged) {
    // Cleared first, so that a true flag afterwards can only come from the door call.
    car->isDirty = false;
    settle();
    car->setDoor(DoorID::RF, 1.0f, true);
    EXPECT_TRUE(car->isDirty);
    expectRequest(2.1f);  // the whole motion plus 0.1 s
    // The first frame leaves the closed end, then 0.0625 of the swing per frame.
    frames->frames(9);
    // One frame starts the motion and the other eight advance it: 8 * 0.0625 = 0.5. The step
    // follows from 0.125 s frames over a 2 s swing.
    EXPECT_FLOAT_EQ(car->animDoor(DoorID::RF)->progress(), 0.5f);
    EXPECT_TRUE(car->animDoor(DoorID::RF)->isPlaying());
    // Eight more steps finish the swing; the remaining two frames show that the tween stays
    // stopped at its end.
    frames->frames(10);
    EXPECT_FALSE(car->animDoor(DoorID::RF)->isPlaying());
    EXPECT_TRUE(CarTest::rotationIs(at("DoorRF"), {0, -55, 0}));
    EXPECT_EQ(car->stateDoors().at(DoorID::RF), 1.0f);
}

// ---- Extras by bits ------------------------------------------------------------------------------

struct ExtraCase {
    std::string name;
    // A request mask rather than the id of one extra: 3 asks for bits 1 and 2 together.
    std::int32_t id;
    // Decides the bits as well as the value: above zero the requested bits are set, at zero or
    // below they are cleared. That is why 0.5 keeps the mask at 127 while -1 clears it.
    float v;
    std::int32_t cur;                     // configExtraCur afterwards
    std::vector<std::int32_t> reached;    // extra ids that received v
    float request;                        // seconds of live frames asked for
};

class ExtrasByBits : public CarTest::TestCar, public testing::WithParamInterface<ExtraCase> {};

TEST_P(ExtrasByBits, ReachTheExtrasWhoseBitsAllLieInTheRequest) {
    const auto& c = GetParam();
    // Every extra with an id at 1 and every bit on.
    car->setConfigExtra(static_cast<ConfigExtra>(127), 1.0f);
    // 127 is the sum of all seven extra bits. Starting with everything on makes a wrongly cleared
    // bit or a wrongly reached extra visible.
    ASSERT_EQ(bits(car->configExtraCur()), 127);
    settle();
    car->setConfigExtra(static_cast<ConfigExtra>(c.id), c.v);
    EXPECT_EQ(bits(car->configExtraCur()), c.cur);
    for (const auto& [id, v] : car->stateConfigExtras()) {
        const bool reached = std::find(c.reached.begin(), c.reached.end(), bits(id)) != c.reached.end();
        // An extra that was not reached keeps the 1 from the setup. The extra with id 0 is the
        // exception: no request reaches it, not even 127, so it stays at 0.
        const float expected = reached ? c.v : bits(id) == 0 ? 0.0f : 1.0f;
        EXPECT_EQ(v, expected) << "extra " << bits(id);
    }
    expectRequest(c.request);
}

// An extra is reached when all its bits are in the request. Request 3 therefore reaches 1, 2 and
// the set 3, but request 1 does not reach 3, whose second bit is missing. Clearing takes the
// requested bits out of 127: 127 - 3 = 124, 127 - 64 = 63.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtrasByBits,
    // Shown at once: the car's own 0.1 s; animated extras ask for their whole motion (3 s hook, 2 s radar).
    testing::Values(ExtraCase{"RackAndItsLightReachOneTwoAndThree", 3, 0.5f, 127, {1, 2, 3}, 0.1f},
                    ExtraCase{"RackAndItsLightOff", 3, 0.0f, 124, {1, 2, 3}, 0.1f},
                    ExtraCase{"TowHookOffClearsOnlyItsBit", 4, 0.0f, 123, {4}, 3.1f},
                    ExtraCase{"RackAloneDoesNotReachTheRackSet", 1, 0.0f, 126, {1}, 0.1f},
                    ExtraCase{"NegativeValueSwitchesOff", 2, -1.0f, 125, {2}, 0.1f},
                    ExtraCase{"UnsupportedRadarIsStillForwarded", 64, 0.0f, 63, {64}, 2.1f},
                    ExtraCase{"NoBitsReachNothing", 0, 0.0f, 127, {}, 0.1f}),
    [](const auto& info) { return info.param.name; });

TEST_F(CarBase, ExtrasSwitchedOnFromNothingSetBothBits) {
    car->resetConfig(false);
    // A request without bits must leave both the mask and the values alone, although its value is
    // 1.
    car->setConfigExtra(static_cast<ConfigExtra>(0), 1.0f);
    car->setConfigExtra(ConfigExtra::行李架 | ConfigExtra::行李架灯, 1.0f);
    // The reset leaves the defaults, 9, and the request adds 3, giving 11. Setting bits keeps
    // those already on.
    EXPECT_EQ(bits(car->configExtraCur()), 9 | 3);
    EXPECT_EQ(car->stateConfigExtras().at(static_cast<ConfigExtra>(3)), 1.0f);
    EXPECT_EQ(car->stateConfigExtras().at(ConfigExtra::拖钩), 0.0f);
    EXPECT_EQ(car->stateConfigExtras().at(static_cast<ConfigExtra>(0)), 0.0f);
}

// ---- Reset ---------------------------------------------------------------------------------------

TEST_F(CarBase, ResetTouchesOnlySupportedExtrasAndSelectsTheFirstLooks) {
    // Everything is moved off its first choice, so the reset has something to undo.
    car->setCarPaint(1, false);
    car->setWheelType(1, false);
    car->setInteriorMaterial(1);
    // 0.5 is neither the on nor the off value of a reset, so an extra still at 0.5 afterwards was
    // not touched.
    car->setConfigExtra(static_cast<ConfigExtra>(127), 0.5f);
    car->resetConfig(false);

    EXPECT_EQ(car->indexCarPaint(), 0);
    EXPECT_EQ(car->indexWheel(), 0);
    EXPECT_EQ(car->indexInterior(), 0);
    // The index alone would not prove the look was applied, so the live materials are checked too.
    EXPECT_EQ(content.mat("Paint").getColor(mainColor), Platform::Color(1, 0, 0, 1));
    EXPECT_EQ(content.mat("Seat").getColor(mainColor), Platform::Color(0, 0, 0, 1));
    EXPECT_EQ(car->wheelRootCur(), &at("WheelsA"));
    // Supported: 1, 2, 4, 8, 32; defaults 1 and 8. Spoiler (16) and radar (64) are not supported, and
    // the rack set (3) is not a single bit, so they keep the value they had.
    std::map<std::int32_t, float> state;
    for (const auto& [id, v] : car->stateConfigExtras()) state[bits(id)] = v;
    EXPECT_EQ(state, (std::map<std::int32_t, float>{{0, 0}, {1, 1}, {2, 0}, {3, 0.5f}, {4, 0}, {8, 1}, {32, 0}, {64, 0.5f}}));
    // The mask was 127. Clearing the supported bits 47 leaves 80, which is 16 + 64, and the
    // defaults add 9, giving 89.
    EXPECT_EQ(bits(car->configExtraCur()), 1 | 8 | 16 | 64);
}

// ---- Paint, caliper, wheels, interior, car type ----------------------------------------------------

struct CaliperCase {
    // The look is the wheel design times the number of paints, plus the paint: wheel 1 with paint
    // 0 is 1 * 2 + 0 = 2, which is CaliperB0.
    std::int32_t paint;
    std::int32_t wheel;
    std::int32_t look;
    std::string material;
};

class CaliperLooks : public CarTest::TestCar, public testing::WithParamInterface<CaliperCase> {};

TEST_P(CaliperLooks, OnePerWheelDesignAndPaint) {
    const auto& c = GetParam();
    car->setWheelType(c.wheel, false);
    car->setCarPaint(c.paint, false);
    // The caliper has no setter in this test; its index follows from the wheel and paint calls.
    EXPECT_EQ(car->indexCaliper(), c.look);
    EXPECT_EQ(content.mat("Caliper").getColor(mainColor), content.mat(c.material).getColor(mainColor));
    // Choosing the other way round gives the same look.
    car->setCarPaint(c.paint, false);
    car->setWheelType(c.wheel, false);
    EXPECT_EQ(content.mat("Caliper").getColor(mainColor), content.mat(c.material).getColor(mainColor));
}

INSTANTIATE_TEST_SUITE_P(Cases, CaliperLooks,
                         testing::Values(CaliperCase{0, 0, 0, "CaliperA0"}, CaliperCase{1, 0, 1, "CaliperA1"},
                                         CaliperCase{0, 1, 2, "CaliperB0"}, CaliperCase{1, 1, 3, "CaliperB1"}),
                         [](const auto& info) {
                             // Builds names such as Paint1Wheel0 from the two choices, which are
                             // unique because each pair occurs once.
                             return "Paint" + std::to_string(info.param.paint) + "Wheel" + std::to_string(info.param.wheel);
                         });

TEST_F(CarBase, PaintCopiesEveryMaterialOfThePreset) {
    settle();
    car->setCarPaint(1, true);
    EXPECT_EQ(car->indexCarPaint(), 1);
    // Read without stepping a frame: even with true as the second argument, the colours are in
    // place when the call returns.
    EXPECT_EQ(content.mat("Paint").getColor(mainColor), Platform::Color(0, 0, 1, 1));
    EXPECT_EQ(content.mat("Accent").getColor(mainColor), Platform::Color(0, 0, 0.5f, 1));
    expectRequest(0.1f);
}

TEST_F(CarBase, WheelDesignShowsOneRootAndItsTrunkObject) {
    // Reads the live heights at each call, in the order both wheel roots, then both spares. A
    // height of 1000 means hidden, 0 shown; the objects themselves stay in the scene.
    auto heights = [this] {
        return std::vector<float>{at("WheelsA").localPosition().y, at("WheelsB").localPosition().y, at("SpareA").localPosition().y,
                                  at("SpareB").localPosition().y};
    };
    EXPECT_EQ(heights(), (std::vector<float>{0, 1000, 0, 1000}));
    settle();
    car->setWheelType(1, false);
    EXPECT_EQ(car->indexWheel(), 1);
    EXPECT_EQ(car->wheelRootCur(), &at("WheelsB"));
    // The old design and its spare go up as the new pair comes down, so exactly one root and one
    // spare are shown.
    EXPECT_EQ(heights(), (std::vector<float>{1000, 0, 1000, 0}));
    // X and Z stay where they were authored.
    EXPECT_EQ(at("SpareA").localPosition(), glm::vec3(0, 1000, -1.8f));
    expectRequest(0.1f);
}

TEST_F(CarBase, InteriorCopiesItsPreset) {
    settle();
    car->setInteriorMaterial(1);
    EXPECT_EQ(car->indexInterior(), 1);
    EXPECT_EQ(content.mat("Seat").getColor(mainColor), Platform::Color(1, 1, 1, 1));
    expectRequest(0.1f);
}

// The cover height is the expected local Y: 0 when shown, 1000 when hidden.
struct CarTypeCase {
    std::string name;
    CarType type;
    float coverHeight;
};

class CarTypes : public CarTest::TestCar, public testing::WithParamInterface<CarTypeCase> {};

TEST_P(CarTypes, ShowTheChargerCoverOnlyForBatteryElectric) {
    // Starts with the cover hidden, so the battery electric case has to bring it back. The range
    // extender case repeats the same type and still asks for 0.1 s of frames.
    car->setCarType(CarType::增程式);
    settle();
    car->setCarType(GetParam().type);
    EXPECT_EQ(car->carType.load(), GetParam().type);
    EXPECT_EQ(at("ChargerCover").localPosition(), glm::vec3(0.95f, GetParam().coverHeight, -1.5f));
    expectRequest(0.1f);
}

// The combined type hides the cover although its bits, all set, include that of battery electric.
// The type is thus matched as a whole, not tested by bit.
INSTANTIATE_TEST_SUITE_P(Cases, CarTypes,
                         testing::Values(CarTypeCase{"BatteryElectric", CarType::纯电, 0.0f},
                                         CarTypeCase{"RangeExtender", CarType::增程式, 1000.0f},
                                         CarTypeCase{"Both", CarType::纯电和增程式, 1000.0f}),
                         [](const auto& info) { return info.param.name; });

// ---- Wheel roll ----------------------------------------------------------------------------------

struct RollCase {
    // The angle is given in radians and the expected turn in degrees.
    std::string name;
    float angle;
    bool isRelative;
    float degrees;
};

class WheelRoll : public CarTest::TestCar, public testing::WithParamInterface<RollCase> {};

TEST_P(WheelRoll, TurnsTheRollingPartOfEveryWheelOfTheShownDesign) {
    const auto& c = GetParam();
    // An earlier roll of 0.3 (about 17 degrees) shows that a new angle replaces the old one: the
    // quarter turn ends at 90 degrees, not at about 107.
    car->rollWheels(0.3f, true);
    car->rollWheels(c.angle, c.isRelative);
    // A roll that is not relative sets the offset to zero whatever angle is passed, so 2.0 gives
    // 0.
    EXPECT_FLOAT_EQ(car->angleOffset(), c.isRelative ? c.angle : 0.0f);
    for (const char* wheel : {"WheelLB", "WheelLF", "WheelRB", "WheelRF"}) {
        EXPECT_TRUE(CarTest::rotationIs(at(std::string("WheelsA/") + wheel + "/Rolling"), {0, 0, c.degrees})) << wheel;
        // The wheel itself and the tyre below the rolling part are not turned.
        EXPECT_TRUE(CarTest::rotationIs(at(std::string("WheelsA/") + wheel), {0, 0, 0}));
        // The tyre moves with its parent, so its local rotation must stay zero; turning it as well
        // would double the roll.
        EXPECT_TRUE(CarTest::rotationIs(at(std::string("WheelsA/") + wheel + "/Rolling/Tyre"), {0, 0, 0}));
        // The hidden design stays as it was.
        EXPECT_TRUE(CarTest::rotationIs(at(std::string("WheelsB/") + wheel + "/Rolling"), {0, 0, 0}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WheelRoll,
                         testing::Values(RollCase{"QuarterTurn", std::numbers::pi_v<float> / 2, true, 90.0f},
                                         RollCase{"Backwards", -1.0f, true, -57.29578f},
                                         RollCase{"NotRelativeResetsToZero", 2.0f, false, 0.0f}),
                         [](const auto& info) { return info.param.name; });

TEST_F(CarBase, WheelRollFollowsTheSelectedDesign) {
    car->setWheelType(1, false);
    car->rollWheels(std::numbers::pi_v<float>, true);
    // Pi radians is half a turn. Only the design chosen before the roll receives it.
    EXPECT_TRUE(CarTest::rotationIs(at("WheelsB/WheelRF/Rolling"), {0, 0, 180}));
    EXPECT_TRUE(CarTest::rotationIs(at("WheelsA/WheelRF/Rolling"), {0, 0, 0}));
}

// ---- A car without authored parts ----------------------------------------------------------------

TEST_F(CarBase, CarWithoutWheelDesignsOrPaintChangesNothing) {
    // Installed before the bare car is created, so errors logged while the component is set up
    // count as well.
    TestSupport::LogCapture log;
    auto* bare = frames->scene().createObject("Bare")->addComponent<Controller::CarController>();
    settle();
    bare->setWheelType(1, false);
    // With no designs to choose from, index 1 is out of range and the starting index stays.
    EXPECT_EQ(bare->indexWheel(), 0);
    EXPECT_EQ(bare->wheelRootCur(), nullptr);
    bare->setCarPaint(1, false);
    EXPECT_EQ(bare->indexCarPaint(), 0);
    bare->setInteriorMaterial(1);
    EXPECT_EQ(bare->indexInterior(), 0);
    bare->rollWheels(1.0f, true);
    // The angle is stored even though there are no wheels to turn, and the check below shows that
    // it asks for no frames.
    EXPECT_FLOAT_EQ(bare->angleOffset(), 1.0f);
    expectNoRequest();
    // Moving parts that are missing are skipped.
    bare->setDoor(DoorID::LF, 1.0f, false);
    bare->setTrunk(1.0f, false);
    // The door state records the request although no door exists, so state and visible pose can
    // differ on such a car.
    EXPECT_EQ(bare->stateDoors().at(DoorID::LF), 1.0f);
    EXPECT_TRUE(log.errors().empty());
}

// Tries each side of the valid range: 5 is far above it, -1 below it, and 2 is the first index
// after the two interiors 0 and 1. Each refused call gives one warning and keeps the current
// choice.
TEST_F(CarBase, PaintOutsideTheAuthoredLooksIsRefusedWithAWarning) {
    TestSupport::LogCapture log;
    car->setCarPaint(5, false);
    car->setWheelType(-1, false);
    car->setInteriorMaterial(2);
    EXPECT_EQ(car->indexCarPaint(), 0);
    EXPECT_EQ(car->indexWheel(), 0);
    EXPECT_EQ(car->indexInterior(), 0);
    EXPECT_EQ(log.warnings().size(), 3u);
}

// ---- Destruction ---------------------------------------------------------------------------------

TEST_F(CarBase, DestructionStopsEveryTween) {
    car->setDoor(DoorID::LF, 1.0f, true);
    car->setDoorWindow(DoorID::RB, 1.0f, true);
    car->setTrunk(1.0f, true);
    car->setConfigExtra(ConfigExtra::拖钩, 1.0f);
    // Two frames are far less than the 2 and 3 second motions, so the tweens found stopped below
    // were halted by the destruction and did not simply run out.
    frames->frames(2);
    // Position 4 in the collected order 1, 2, 3, 0, 4 is the tow hook. The pointer does not own
    // the extra.
    auto* hook = dynamic_cast<Controller::ConfigExtraRotateAndTranslate2*>(car->configExtraObjs()[4].get());
    ASSERT_TRUE(hook);
    // Checked beforehand, since a hook that had not started would pass the later check for no
    // reason.
    ASSERT_TRUE(hook->anim()->isPlaying());
    frames->scene().destroy(root);
    EXPECT_FALSE(car->animDoor(DoorID::LF)->isPlaying());
    EXPECT_FALSE(car->animDoorWindow(DoorID::RB)->isPlaying());
    EXPECT_FALSE(car->animTrunk()->isPlaying());
    EXPECT_FALSE(hook->anim()->isPlaying());
    EXPECT_FALSE(car->animCeiling()->isPlaying());
    root = nullptr;
    // Stepping freed tweens would be caught by the address sanitizer.
    frames->frames(4);
}

// ---- Visibility and material presets -------------------------------------------------------------

struct VisibilityCase {
    std::string name;
    glm::vec3 before;
    bool visible;
    glm::vec3 after;
};

// These cases need only a scene and a single transform, so they do without the car fixture.
class Visibility : public testing::TestWithParam<VisibilityCase> {};

TEST_P(Visibility, MovesOnlyTheHeight) {
    Platform::Scene scene;
    auto& t = scene.createObject("Thing")->transform();
    t.setLocalPosition(GetParam().before);
    Common::Func::SetVisibility(&t, GetParam().visible);
    EXPECT_EQ(t.localPosition(), GetParam().after);
}

// Hiding sets Y to 1000 and showing sets it to 0, without remembering an earlier height: an object
// at 7 is shown at 0. X and Z pass through unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, Visibility,
                         testing::Values(VisibilityCase{"Hide", {1, 0, 2}, false, {1, 1000, 2}},
                                         VisibilityCase{"Show", {1, 1000, 2}, true, {1, 0, 2}},
                                         VisibilityCase{"HideHidden", {1, 1000, 2}, false, {1, 1000, 2}},
                                         VisibilityCase{"ShowFromAnyHeight", {-3, 7, 4}, true, {-3, 0, 4}}),
                         [](const auto& info) { return info.param.name; });

// Only a height that differs is written: a shown object standing at -0 keeps its exact position.
TEST(Visibility, AnObjectAlreadyAtItsHeightIsNotWrittenAgain) {
    Platform::Scene scene;
    auto& t = scene.createObject("Thing")->transform();
    t.setLocalPosition({1, -0.0f, 2});
    Common::Func::SetVisibility(&t, true);
    // -0 and 0 compare equal, so an equality check could not tell whether 0 had been written. Only
    // the sign bit reveals it.
    EXPECT_TRUE(std::signbit(t.localPosition().y)) << "the position was written again";
}

TEST(MaterialPresetCopy, CopiesEveryPropertyFromLastToFirst) {
    CarTest::CarAssets assets;
    Common::Car::MaterialPreset live;
    Common::Car::MaterialPreset look;
    live.mats = {assets.shared("Paint"), assets.shared("Accent")};
    look.mats = {assets.shared("PaintBlue"), assets.shared("AccentBlue")};
    // An integer and a keyword are added, so the copy is shown to carry more than colours.
    assets.mat("AccentBlue").setInt("Highlight", 4);
    assets.mat("AccentBlue").enableKeyword("METALLIC");
    live.copy(look);
    EXPECT_EQ(assets.mat("Paint").getColor(mainColor), Platform::Color(0, 0, 1, 1));
    EXPECT_EQ(assets.mat("Accent").getColor(mainColor), Platform::Color(0, 0, 0.5f, 1));
    EXPECT_EQ(assets.mat("Accent").getInt(Platform::PropertyId::of("Highlight")), 4);
    EXPECT_TRUE(assets.mat("Accent").isKeywordEnabled("METALLIC"));
    // The preset itself is unchanged.
    EXPECT_EQ(assets.mat("PaintBlue").getColor(mainColor), Platform::Color(0, 0, 1, 1));
}

// A material listed twice receives the first entry's properties last.
TEST(MaterialPresetCopy, TheFirstEntryIsCopiedLast) {
    CarTest::CarAssets assets;
    Common::Car::MaterialPreset live;
    Common::Car::MaterialPreset look;
    // With both live entries naming one material, the order of copying decides the result: entry 1
    // writes blue first, then entry 0 writes red, and red remains.
    live.mats = {assets.shared("Paint"), assets.shared("Paint")};
    look.mats = {assets.shared("PaintRed"), assets.shared("PaintBlue")};
    live.copy(look);
    EXPECT_EQ(assets.mat("Paint").getColor(mainColor), Platform::Color(1, 0, 0, 1));
}

TEST(MaterialPresetCopy, ListsOfDifferentLengthCopyTheCommonEntriesWithAWarning) {
    TestSupport::LogCapture log;
    CarTest::CarAssets assets;
    Common::Car::MaterialPreset live;
    Common::Car::MaterialPreset look;
    live.mats = {assets.shared("Paint"), assets.shared("Accent")};
    look.mats = {assets.shared("PaintRed")};
    // Two entries against one leave a single common entry, index 0, so only Paint is written and
    // the mismatch is reported once.
    live.copy(look);
    EXPECT_EQ(assets.mat("Paint").getColor(mainColor), Platform::Color(1, 0, 0, 1));
    // The second material has no colour value at all, which shows that it was skipped and not
    // filled with a default.
    EXPECT_EQ(assets.mat("Accent").findValue(mainColor), nullptr);
    EXPECT_EQ(log.warnings().size(), 1u);
}

}  // namespace
