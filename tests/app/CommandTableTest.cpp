// Every command through the listener, with the JSON text compared exactly: the page, car and argument
// checks in their order and each success text, before a car is loaded and with the test car (a
// range-extender-capable car whose charging port is on the right, two paints, two wheel designs, two
// interiors, extras 47) and with a bare car of another kind without presets.

#include <string>
#include <vector>

#include "AppFixture.h"
#include "showroom/common/AAPI.h"
#include "showroom/common/MessageText.h"

namespace AppTest {
namespace {

using Platform::HostValue;

// One row of a command table. Rows are written as brace lists, so the field order here is the
// order in every table below. The kind of each literal in args counts as well as its value: 0 goes
// in as an integer, 1.0f as a float, true as a flag, and std::monostate stands for a null
// argument.
struct Case {
    // Goes only into the trace of a failed row and is never sent, so it can say which rule the row
    // is there for.
    const char* name;
    const char* method;
    // Strings are wrapped in std::string, so that the value holds text and does not depend on how
    // a bare character pointer would convert.
    std::vector<HostValue> args;
    // The whole answer, compared as text. For isCarReady that is a bare true or false, not a
    // message object.
    std::string expected;
};

// The one refusal shared by the commands that need a car. Rows that expect it with an argument
// that is also out of range, such as setView with 15 before a load, prove that the car check comes
// first.
const std::string wait = json(false, "Failed, please wait until car loaded");

// Sends the rows one after another to the same fixture. Nothing is reset in between, so a row sees
// the state left by the rows above it, and moving or inserting one can change what a later one
// answers.
void runTable(AppFixture& fixture, const std::vector<Case>& cases, const std::string& setting) {
    for (const Case& c : cases) {
        // The rows share a single EXPECT line, so without this trace a failure would not tell
        // which row it came from. The trace ends with each pass of the loop.
        SCOPED_TRACE(setting + ": " + c.name);
        // EXPECT and not ASSERT, so that one wrong text does not hide the results of the remaining
        // rows.
        EXPECT_EQ(fixture.send(c.method, c.args), c.expected);
    }
}

// Adds nothing to AppFixture; it gives the command tests a suite name of their own. The test
// framework builds a new fixture object for each test, so the tables do not share one.
class CommandTable : public AppFixture {};

// Splits the commands into those that wait for a car and those that work without one. The setCar
// row succeeds and yet showCar right after it still gets the waiting text: the success means that
// the request was taken, not that the car is there. The later rows rely on that, since they too
// expect no car.
TEST_F(CommandTable, BeforeACarIsLoaded) {
    // Limits are probed on both sides: speed 0 and 100 pass, -1 and 100.5 do not. The NaN row
    // guards the form of the range check: NaN compares false with everything, so a test written as
    // "below 0 or above 1" would let it through. For setLayout, the row with offset 0.6 and view
    // angle 10.5 breaks two rules at once and must report the angle.
    const std::vector<Case> cases{
        {"car type needs a car", "setCarType", {std::string("纯电")}, wait},
        {"paint needs a car", "setCarPaint", {0}, wait},
        {"wheels need a car", "setWheelType", {0}, wait},
        {"interior needs a car", "setInteriorMaterial", {0}, wait},
        {"msaa 4", "setMSAA", {4}, json(true, "setMSAA(4) Success")},
        {"msaa 1", "setMSAA", {1}, json(true, "setMSAA(1) Success")},
        {"msaa 3", "setMSAA", {3}, json(false, "setMSAA failed, value(3) out of range, should be(1 / 2 / 4 / 8)")},
        {"msaa 16", "setMSAA", {16}, json(false, "setMSAA failed, value(16) out of range, should be(1 / 2 / 4 / 8)")},
        {"fps 60", "setTargetFPS", {60}, json(true, "setTargetFPS(60) Success")},
        {"fps 1", "setTargetFPS", {1}, json(true, "setTargetFPS(1) Success")},
        {"fps 0", "setTargetFPS", {0}, json(false, "setTargetFPS failed, value(0) out of range(1 ~ 60)")},
        {"fps 61", "setTargetFPS", {61}, json(false, "setTargetFPS failed, value(61) out of range(1 ~ 60)")},
        {"fx", "setFX", {true}, json(true, "setFX Success")},
        {"extra needs a car", "setConfigExtra", {1, 1.0f}, wait},
        {"bundle path", "setAssetBundlePath", {std::string("http://127.0.0.1:9/Bundles/")},
         json(true, "setAssetBundlePath value(http://127.0.0.1:9/Bundles/) Success")},
        {"bundle path empty", "setAssetBundlePath", {std::string()}, json(false, "setAssetBundlePath : value() is null or empty")},
        {"bundle path null", "setAssetBundlePath", {std::monostate{}}, json(false, "setAssetBundlePath : value() is null or empty")},
        {"clear cache", "clearCache", {}, json(true, "waiting for onClearCacheCallback to know if nameofclearCache is successful")},
        {"set car", "setCar", {std::string("DemoCar")}, json(true, "setCar DemoCar Success")},
        {"show car needs a car", "showCar", {}, wait},
        {"remove car", "removeCar", {}, json(true, "removeCar Success")},
        {"car ready", "isCarReady", {std::string("DemoCar")}, "false"},
        {"view needs a car before its range", "setView", {15}, wait},
        {"driving needs a car", "setDriving", {true}, wait},
        {"ota needs a car", "setOTA", {true}, wait},
        {"sentry needs a car", "setSentryMode", {true}, wait},
        {"speed 100", "setDrivingSpeed", {100.0f}, json(true, "setDrivingSpeed Success")},
        {"speed 0", "setDrivingSpeed", {0.0f}, json(true, "setDrivingSpeed Success")},
        {"speed 100.5", "setDrivingSpeed", {100.5f}, json(false, "setDrivingSpeed : value(100.5) out of range(0 ~ 100)")},
        {"speed -1", "setDrivingSpeed", {-1.0f}, json(false, "setDrivingSpeed : value(-1) out of range(0 ~ 100)")},
        {"layout default in range", "setLayout", {0, 0.25f, -0.5f, 60.0f}, json(true, "setLayout Success")},
        {"layout default fov above", "setLayout", {0, 0.0f, 0.0f, 70.0f},
         json(false, "setLayout : Default value(70) out of range(20 ~ 60)")},
        {"layout default fov before offset", "setLayout", {0, 0.6f, 0.0f, 10.5f},
         json(false, "setLayout : Default value(10.5) out of range(20 ~ 60)")},
        {"layout car centre has no fov check", "setLayout", {2, 0.0f, 0.0f, 70.0f}, json(true, "setLayout Success")},
        {"layout offset x", "setLayout", {1, 0.6f, 0.0f, 0.0f}, json(false, "setLayout : Charge offsetX(0.6) out of range(-0.5 ~ 0.5)")},
        {"layout offset y", "setLayout", {3, 0.0f, -0.75f, 0.0f},
         json(false, "setLayout : AirConditioner offsetY(-0.75) out of range(-0.5 ~ 0.5)")},
        {"layout page outside SN", "setLayout", {9, 0.0f, 0.0f, 0.0f}, json(true, "setLayout Success")},
        {"layout outside SN names the number", "setLayout", {9, 0.0f, 1.25f, 0.0f},
         json(false, "setLayout : 9 offsetY(1.25) out of range(-0.5 ~ 0.5)")},
        {"default scene 1", "setDefaultScene", {1}, json(true, "setDefaultScene SpringFestival Success")},
        {"default scene 0", "setDefaultScene", {0}, json(true, "setDefaultScene SkySystem Success")},
        {"default scene 2", "setDefaultScene", {2}, json(false, "setDefaultScene : value(2) out of range(0 ~ 1)")},
        {"default scene -1", "setDefaultScene", {-1}, json(false, "setDefaultScene : value(-1) out of range(0 ~ 1)")},
        {"door needs a car", "setDoor", {0, 1.0f}, wait},
        {"window needs a car", "setDoorWindow", {0, 1.0f}, wait},
        {"trunk needs a car", "setTrunk", {1.0f}, wait},
        {"tyres need a car", "setTirePressure", {0, true}, wait},
        {"charger needs a car", "setCharger", {0, 2}, wait},
        {"time", "setTime", {0.25f, true}, json(true, "setTime Success")},
        {"time above", "setTime", {1.5f, true}, json(false, "setTime : value(1.5) out of range(0 ~ 1)")},
        {"rain", "setRainy", {1.0f, false}, json(true, "setRainy Success")},
        {"rain below", "setRainy", {-0.5f, false}, json(false, "setRainy : value(-0.5) out of range(0 ~ 1)")},
        {"snow", "setSnowy", {0.0f, true}, json(true, "setSnowy Success")},
        {"snow above", "setSnowy", {1.25f, true}, json(false, "setSnowy : value(1.25) out of range(0 ~ 1)")},
        {"cloud", "setCloudy", {0.5f, true}, json(true, "setCloudy Success")},
        {"cloud above", "setCloudy", {100.0f, true}, json(false, "setCloudy : value(100) out of range(0 ~ 1)")},
        {"overcast", "setYin", {0.75f, false}, json(true, "setYin Success")},
        {"overcast nan", "setYin", {std::numeric_limits<float>::quiet_NaN(), false},
         json(false, "setYin : value(nan) out of range(0 ~ 1)")},
        {"extra times", "setRenderExtraTime", {1.5f, 30.0f}, json(true, "setRenderExtraTime(1.5, 30) Success")},
        {"extra times zero", "setRenderExtraTime", {0.0f, 0.0f}, json(true, "setRenderExtraTime(0, 0) Success")},
        {"extra time negative", "setRenderExtraTime", {-1.0f, 2.0f},
         json(false, "setRenderExtraTime failed, value(-1, 2) out of range, couldn't be negative value")},
        {"extra fx time negative", "setRenderExtraTime", {1.0f, -0.5f},
         json(false, "setRenderExtraTime failed, value(1, -0.5) out of range, couldn't be negative value")},
        {"floor reflection needs a car", "setFloorReflection", {true}, wait},
        {"sky system", "setSkySystem", {false}, json(true, "setSkySystem Success")},
        {"light needs a car", "setLight", {true}, wait},
        {"plate needs a car", "setLicense", {std::string("")}, wait},
        {"sun", "setSun", {true}, json(true, "setSun Success")},
        {"theme", "setDarkTheme", {true}, json(true, "setDarkTheme Success")},
        {"flash needs a car", "setLightFlash", {true}, wait},
        {"seat heat needs a car", "setSeatHeat", {0, 2}, wait},
        {"air flow needs a car", "setAirFlow", {2}, wait},
        {"scent needs a car", "setAmbientScent", {true}, wait},
    };
    runTable(*this, cases, "no car");
}

// With a car present the argument checks become visible. Where a row breaks two rules, the index
// is reported before the value, as for door 4 with 1.5. The charger's range checks also come
// before the check of its side: side 0 with value 3 reports the value, while side 0 with value 2
// gets as far as the refusal for the electric car.
TEST_F(CommandTable, WithTheTestCar) {
    loadTestCar();
    frame();
    // The extras are bits: 47 is 1 + 2 + 4 + 8 + 32. So 1 | 32 = 33 lies inside the mask and
    // passes, while 16 and 80 = 64 + 16 lie outside it. The refusal gives the name of a single
    // extra but the bare number of a combination. The refused car types, from Diesel to 300, stand
    // between the last accepted type and the charger rows, which thus also show that a refused
    // type leaves the current one alone.
    const std::vector<Case> cases{
        {"car type member", "setCarType", {std::string("增程式")}, json(true, "setCarType 增程式 Success")},
        {"car type list with blanks", "setCarType", {std::string(" 纯电 , 增程式 ")}, json(true, "setCarType  纯电 , 增程式  Success")},
        {"car type number", "setCarType", {std::string("-1")}, json(true, "setCarType -1 Success")},
        // The drive type is written at once: the charger checks below see 纯电 again.
        {"car type back to electric", "setCarType", {std::string("纯电")}, json(true, "setCarType 纯电 Success")},
        {"car type unknown", "setCarType", {std::string("Diesel")}, json(false, "setCarType : (Diesel) not support")},
        {"car type empty", "setCarType", {std::string("")}, json(false, "setCarType : () not support")},
        {"car type null", "setCarType", {std::monostate{}}, json(false, "setCarType : () not support")},
        {"car type empty part", "setCarType", {std::string("1,,2")}, json(false, "setCarType : (1,,2) not support")},
        {"car type beyond 8 bits", "setCarType", {std::string("300")}, json(false, "setCarType : (300) not support")},
        {"paint 1", "setCarPaint", {1}, json(true, "setCarPaint Success")},
        {"paint 2", "setCarPaint", {2}, json(false, "setCarPaint : value(2) out of range(0 ~ 1)")},
        {"paint -1", "setCarPaint", {-1}, json(false, "setCarPaint : value(-1) out of range(0 ~ 1)")},
        {"wheels 1", "setWheelType", {1}, json(true, "setWheelType Success")},
        {"wheels 2", "setWheelType", {2}, json(false, "setWheelType : value(2) out of range(0 ~ 1)")},
        {"interior 0", "setInteriorMaterial", {0}, json(true, "setInteriorMaterial Success")},
        {"interior 5", "setInteriorMaterial", {5}, json(false, "setInteriorMaterial : value(5) out of range(0 ~ 1)")},
        {"extra supported", "setConfigExtra", {1 | 32, 1.0f}, json(true, "setConfigExtra Success")},
        {"extra unsupported", "setConfigExtra", {16, 1.0f}, json(false, "setConfigExtra failed, TestCar not support 尾翼")},
        {"extra combination unsupported", "setConfigExtra", {80, 0.0f}, json(false, "setConfigExtra failed, TestCar not support 80")},
        {"show car", "showCar", {}, json(true, "showCar Success")},
        {"car ready", "isCarReady", {std::string("anything")}, "true"},
        {"view 3", "setView", {3}, json(true, "setView WindowL Success")},
        {"view 14", "setView", {14}, json(true, "setView SentryCenter Success")},
        {"view 15", "setView", {15}, json(false, "setView : value(15) out of range(0 ~ 14)")},
        {"view -1", "setView", {-1}, json(false, "setView : value(-1) out of range(0 ~ 14)")},
        {"driving", "setDriving", {true}, json(true, "setDriving Success")},
        {"ota", "setOTA", {false}, json(true, "setOTA Success")},
        {"sentry", "setSentryMode", {false}, json(true, "setSentryMode Success")},
        {"door 0", "setDoor", {0, 1.0f}, json(true, "setDoor LF Success")},
        {"door 3", "setDoor", {3, 0.5f}, json(true, "setDoor RB Success")},
        {"door 4", "setDoor", {4, 0.5f}, json(false, "setDoor : index(4) out of range(0 ~ 3)")},
        {"door -1", "setDoor", {-1, 0.5f}, json(false, "setDoor : index(-1) out of range(0 ~ 3)")},
        {"door value", "setDoor", {1, 1.5f}, json(false, "setDoor : value(1.5) out of range(0 ~ 1)")},
        {"door index before value", "setDoor", {4, 1.5f}, json(false, "setDoor : index(4) out of range(0 ~ 3)")},
        {"window 1", "setDoorWindow", {1, 0.25f}, json(true, "setDoorWindow LB Success")},
        {"window value", "setDoorWindow", {2, -0.25f}, json(false, "setDoorWindow : value(-0.25) out of range(0 ~ 1)")},
        {"trunk", "setTrunk", {1.0f}, json(true, "setTrunk Success")},
        {"trunk above", "setTrunk", {2.0f}, json(false, "setTrunk : value(2) out of range(0 ~ 1)")},
        {"tyre 2", "setTirePressure", {2, true}, json(true, "setTirePressure RF Success")},
        {"tyre 5", "setTirePressure", {5, true}, json(false, "setTirePressure : index(5) out of range(0 ~ 3)")},
        {"charger right on an electric car", "setCharger", {1, 2}, json(true, "setCharger Success")},
        {"charger left on an electric car", "setCharger", {0, 2},
         json(false, "setCharger failed, : when car TestCar is 纯电, charger is L")},
        {"charger index", "setCharger", {2, 0}, json(false, "setCharger : index(2) out of range(0 ~ 1)")},
        {"charger value", "setCharger", {0, 3}, json(false, "setCharger : value(3) out of range(0 ~ 2)")},
        {"charger index before value", "setCharger", {-1, 3}, json(false, "setCharger : index(-1) out of range(0 ~ 1)")},
        {"floor reflection", "setFloorReflection", {false}, json(true, "setFloorReflection Success")},
        {"light", "setLight", {true}, json(true, "setLight Success")},
        {"plate empty", "setLicense", {std::string("")}, json(true, "setLicense Success")},
        {"plate 8", "setLicense", {std::string("京A123456")}, json(true, "setLicense Success")},
        {"plate brand", "setLicense", {std::string("青石小舟")}, json(true, "setLicense Success")},
        {"plate 7", "setLicense", {std::string("京A12345")}, json(false, "setLicense : value(京A12345) is invalid")},
        {"plate 9", "setLicense", {std::string("京A1234567")}, json(false, "setLicense : value(京A1234567) is invalid")},
        {"flash", "setLightFlash", {true}, json(true, "setLightFlash Success")},
        {"seat heat", "setSeatHeat", {0, 2}, json(true, "setSeatHeat Success")},
        {"air flow", "setAirFlow", {3}, json(true, "setAirFlow Success")},
        {"scent", "setAmbientScent", {true}, json(true, "setAmbientScent Success")},
    };
    runTable(*this, cases, "test car");
}

// Covers the edges that the test car cannot reach: empty preset lists and a car that supports one
// drive type only. With no presets the upper limit in the message is the count less one, 0 - 1 =
// -1, yet index 0 is still accepted; only 1 is refused. Extra 0 asks for no bit, so it passes on a
// car without extras.
TEST_F(CommandTable, ACarOfAnotherKindWithoutPresets) {
    PlainCar* car = loadPlainCar();
    // The supported types are a mask too. 纯电 is 1 and 增程式 is 2, so this car takes 1 and refuses
    // both 2 and the pair 1 | 2 = 3, which has no name of its own here and appears as 3 in the
    // message. It must be set before the rows run, as they are judged against it.
    car->presetCar->carTypes = Common::Car::CarType::纯电;
    // The car is handed to the root directly, not through the setCar command, so no bundle path
    // matters to this test.
    main->setCar(car);
    frame();
    const std::vector<Case> cases{
        {"paint 0 with no presets", "setCarPaint", {0}, json(true, "setCarPaint Success")},
        {"paint 1 with no presets", "setCarPaint", {1}, json(false, "setCarPaint : value(1) out of range(0 ~ -1)")},
        {"wheels 0 with no designs", "setWheelType", {0}, json(true, "setWheelType Success")},
        {"interior 1 with no presets", "setInteriorMaterial", {1}, json(false, "setInteriorMaterial : value(1) out of range(0 ~ -1)")},
        {"car type supported", "setCarType", {std::string("纯电")}, json(true, "setCarType 纯电 Success")},
        {"car type unsupported", "setCarType", {std::string("增程式")}, json(false, "setCarType failed, PlainCar not support 增程式")},
        {"car type combination", "setCarType", {std::string("纯电,增程式")}, json(false, "setCarType failed, PlainCar not support 3")},
        {"car type name without regard to case", "setCarType", {std::string("1")}, json(true, "setCarType 1 Success")},
        {"no extras", "setConfigExtra", {2, 1.0f}, json(false, "setConfigExtra failed, PlainCar not support 行李架灯")},
        {"no extra at all is supported", "setConfigExtra", {0, 1.0f}, json(true, "setConfigExtra Success")},
        {"door on another kind is accepted", "setDoor", {0, 1.0f}, json(true, "setDoor LF Success")},
    };
    runTable(*this, cases, "plain car");
}

// Pins the parser apart from the listener. A text is split at commas, each part is trimmed of
// blanks and tabs and read as a name or a decimal number, and the parts are combined as bits: "纯电,
// 2" gives 1 | 2 = 3. One bad part spoils the whole text, so "1," fails on its empty end. A number
// may have one sign and must fit a signed byte, hence -128 and 127 pass and 128 does not.
TEST(CarTypeParse, NamesNumbersAndLists) {
    using Common::AAPI;
    using Common::Car::CarType;
    struct Parse {
        const char* text;
        bool ok;
        // Read only when ok is true; the 0 in the failing rows is a filler and not an expected
        // result.
        int value;
    } cases[] = {
        {"纯电", true, 1},       {"增程式", true, 2}, {"纯电和增程式", true, -1}, {"  增程式\t", true, 2}, {"1,2", true, 3},
        {"+2", true, 2},         {"-128", true, -128}, {"127", true, 127},     {"128", false, 0},     {"", false, 0},
        {"   ", false, 0},       {",", false, 0},      {"1,", false, 0},       {"2 1", false, 0},     {"--1", false, 0},
        {"++1", false, 0},       {"0x1", false, 0},    {"纯电, 2", true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Made anew for each row, so that a result left over from the row before cannot pass for a
        // fresh one.
        CarType value{};
        EXPECT_EQ(AAPI::parseCarType(c.text, value), c.ok);
        // What the parser leaves in value after a failure is deliberately not checked, so callers
        // should look at the returned flag first.
        if (c.ok) {
            // The cast keeps the sign only while the enum's underlying type is signed: with an
            // unsigned byte, the -1 row would come back as 255.
            EXPECT_EQ(static_cast<int>(value), c.value);
        }
    }
}

}  // namespace
}  // namespace AppTest

namespace AppTest {
namespace {

// The host may keep its proxy longer than the root lives. Calls through it must then still return
// an answer of the usual type for the command: a refusal text for setDoor, a plain false for
// isCarReady.
TEST_F(CommandTable, AfterTheRootIsGoneCommandsAreRefusedNotCrashed) {
    // Taken while the root is still alive, since the case under test is a proxy that outlasts it.
    auto proxy = listener();
    Platform::destroy(mainObject);
    // Clears the fixture's pointer, so that nothing later in the test or its teardown uses the
    // destroyed object through it.
    mainObject = nullptr;
    // Lets a whole frame pass after the destruction, so the calls below do not fall into the same
    // frame.
    frame();
    // Uses invoke and not send, to see the type of the answer and not only its text: std::get
    // throws if the value holds anything other than the type asked for, which fails the test.
    EXPECT_EQ(std::get<std::string>(proxy->invoke("setDoor", std::vector<HostValue>{0, 1.0f})),
              json(false, "setDoor : no command interface"));
    EXPECT_EQ(std::get<bool>(proxy->invoke("isCarReady", std::vector<HostValue>{std::string("x")})), false);
}

}  // namespace
}  // namespace AppTest

namespace AppTest {
namespace {

// Checks the helpers for message texts on their own. The tables above depend on the same forms:
// 70.0f appears as 70, 0.6f as 0.6, and extras 80 as a number.
TEST(MessageText, PlainDecimalFloatsAndNumberedPlaceholders) {
    using Common::MessageText::floatText;
    using Common::MessageText::format;
    // No exponent and no padding zeros at either end of the scale. 1e20f is written out as the
    // float nearest to it, which is why its digits do not end in zeros, while 0.6f stays 0.6 and
    // does not show the rounding error of its binary form.
    const std::pair<float, const char*> floats[] = {{0.5f, "0.5"}, {1.25f, "1.25"}, {100.0f, "100"}, {0.0f, "0"}, {-0.75f, "-0.75"},
                                                    {0.6f, "0.6"}, {1e20f, "100000002004087734272"}, {1e-7f, "0.0000001"}};
    for (const auto& [value, text] : floats) EXPECT_EQ(floatText(value), text) << text;
    EXPECT_EQ(floatText(std::numeric_limits<float>::infinity()), "inf");
    // The same text as the setView row for 15, here with the placeholders filled in their natural
    // order.
    EXPECT_EQ(format("{0} : value({1}) out of range(0 ~ {2})", {"setView", "15", "14"}), "setView : value(15) out of range(0 ~ 14)");
    // Placeholders go by number, not by position: they may come in any order and repeat, so two
    // arguments fill three places here.
    EXPECT_EQ(format("{1}{0}{1}", {"a", "b"}), "bab");
    // Also covers a brace pair without a number and a lone opening brace at the end; both are
    // copied through unchanged, so a malformed pattern still yields a text.
    EXPECT_EQ(format("{2} {x} {", {"a"}), "{2} {x} {") << "a placeholder without an argument stays";
    // A value that matches no single name falls back to its number.
    EXPECT_EQ(Common::MessageText::enumText(Common::Car::ConfigExtra{80}), "80");
    EXPECT_EQ(Common::MessageText::enumText(Common::Car::DoorID::RB), "RB");
}

}  // namespace
}  // namespace AppTest
