// The script text: good lines become the steps they say, bad ones are refused with the line and the
// reason, and every step written by formatStep parses back to itself.

#include <cmath>
#include <string_view>

#include <gtest/gtest.h>

#include "showroom/script/Script.h"

namespace {

using Showroom::Script::parseScript;
using Showroom::Script::Step;
using Kind = Step::Kind;

// The comment and the blank line give no step but still count as lines, so the 16 lines become 14
// steps and s[i] comes from line i + 3.
TEST(ScriptParse, GoodLinesBecomeSteps) {
    const auto parsed = parseScript(
        "# a comment\n"
        "\n"
        "setDoor 0 0.5 => {\"result\":true,\"message\":\"setDoor LF Success\"}\n"
        "setLicense \"京A 12\\\"3\"   # trailing comment\n"
        "setTime 0.25 true => ok\n"
        "isCarReady \"\" => false\n"
        "wait onLoadCarFinish 12.5\n"
        "wait onGameReady\n"
        "frames 3\n"
        "sleep 0.5\n"
        "frametime 0.02\n"
        "shot \"out dir/a.png\"\n"
        "tap 10 20\n"
        "drag 1 2 3 4\n"
        "pinch 160 90 40 120 6\n"
        "touch 1 move 5.5 6\n");
    ASSERT_TRUE(parsed.script) << parsed.error;
    const auto& s = parsed.script->steps;
    // An assert, since the checks below index up to s[13] and would read past the end of a shorter
    // list.
    ASSERT_EQ(s.size(), 14u);
    EXPECT_EQ(s[0].kind, Kind::Command);
    EXPECT_EQ(s[0].line, 3);
    EXPECT_EQ(s[0].name, "setDoor");
    ASSERT_EQ(s[0].args.size(), 2u);
    // std::get throws when the variant holds another type, so these lines check the type along
    // with the value: 0 is read as an int32, 0.5 as a float.
    EXPECT_EQ(std::get<std::int32_t>(s[0].args[0]), 0);
    EXPECT_EQ(std::get<float>(s[0].args[1]), 0.5f);
    // The expected answer is the raw text after the arrow, with its quotes kept and the blank in
    // front dropped.
    EXPECT_EQ(s[0].expect, "{\"result\":true,\"message\":\"setDoor LF Success\"}");
    // The script escapes the inner quote with a backslash, which is gone from the argument. The
    // trailing comment ends up neither in the argument nor in the expected answer.
    EXPECT_EQ(std::get<std::string>(s[1].args[0]), "京A 12\"3");
    EXPECT_FALSE(s[1].expect);
    EXPECT_TRUE(std::get<bool>(s[2].args[1]));
    EXPECT_EQ(s[2].expect, "ok");
    EXPECT_EQ(std::get<std::string>(s[3].args[0]), "");
    EXPECT_EQ(s[4].kind, Kind::Wait);
    EXPECT_EQ(s[4].seconds, 12.5f);
    EXPECT_EQ(s[5].seconds, Showroom::Script::defaultWaitTimeout);
    EXPECT_EQ(s[6].frames, 3);
    EXPECT_EQ(s[7].seconds, 0.5f);
    EXPECT_EQ(s[8].kind, Kind::FrameTime);
    EXPECT_EQ(s[9].file, "out dir/a.png");
    EXPECT_EQ(s[10].from, glm::vec2(10, 20));
    EXPECT_EQ(s[11].to, glm::vec2(3, 4));
    // This drag gives only its four coordinates, so the frame count falls back to the default.
    EXPECT_EQ(s[11].frames, Showroom::Script::defaultGestureFrames);
    // Of pinch 160 90 40 120 6, the third and fourth numbers form the distance pair and the last
    // one is the frame count.
    EXPECT_EQ(s[12].distance, glm::vec2(40, 120));
    EXPECT_EQ(s[12].frames, 6);
    EXPECT_EQ(s[13].finger, 1);
    EXPECT_EQ(s[13].phase, Platform::TouchPhase::Moved);
}

// Each text must yield no script and exactly its message. The first row puts a good line before
// the bad one, so a line number stuck at 1 would show.
TEST(ScriptParse, BadLinesNameTheLineAndTheFault) {
    using namespace std::string_view_literals;
    // The text is a view because it keeps its own length, which the last row needs: with the sv
    // suffix it has 9 characters, the NUL included, where a C string would end before the NUL.
    struct Case {
        std::string_view text;
        const char* error;
    };
    // Quoting makes an argument a text, so "4" is refused as a whole number although the message
    // shows it without quotes. 99999999999 is all digits but exceeds the int32 limit of
    // 2147483647.
    const Case cases[] = {
        {"frames 1\nsetDor 1", "line 2: unknown command 'setDor'"},
        {"setDoor 1", "line 1: 'setDoor' takes 2 arguments, got 1 argument"},
        {"showCar now", "line 1: 'showCar' takes 0 arguments, got 1 argument"},
        {"setDoor one 1", "line 1: 'setDoor': argument 1 must be a whole number, not 'one'"},
        {"setDoor 1 1.5.", "line 1: 'setDoor': argument 2 must be a number, not '1.5.'"},
        {"setFX yes", "line 1: 'setFX': argument 1 must be true or false, not 'yes'"},
        {"setMSAA 99999999999", "line 1: 'setMSAA': argument 1 must be a whole number, not '99999999999'"},
        {"setMSAA \"4\"", "line 1: 'setMSAA': argument 1 must be a whole number, not '4'"},
        {"setCar \"DemoSedan", "line 1: a text without its closing quote"},
        {"setCar \"a\\n\"", "line 1: a text may escape only \\\" and \\\\"},
        {"setCar \"a\"b", "line 1: a blank must follow a closing quote"},
        {"showCar =>", "line 1: '=>' without an expected answer"},
        {"frames 2 => ok", "line 1: '=>' follows only a host command"},
        {"wait", "line 1: 'wait' takes a callback and an optional timeout, got 0 arguments"},
        {"wait setCar", "line 1: 'wait': 'setCar' is not a callback (they start with 'on')"},
        {"wait onGameReady -1", "line 1: 'wait': the timeout must be zero or more, not '-1'"},
        {"frames -1", "line 1: 'frames': the frame count must be 0 to 100000, not '-1'"},
        {"sleep inf", "line 1: 'sleep': the time must be zero or more, not 'inf'"},
        {"frametime 1.5", "line 1: 'frametime' must be 0 to 1 second, not '1.5'"},
        {"shot a.jpg", "line 1: 'shot' writes a .png file, not 'a.jpg'"},
        {"tap 1", "line 1: 'tap' takes x y, got 1 argument"},
        {"drag 1 2 3 4 0", "line 1: 'drag': the frame count must be 1 to 100000, not '0'"},
        {"touch 0 press 1 1", "line 1: 'touch': 'press' is none of down, move, up, cancel"},
        {"\"setCar\" x", "line 1: a line starts with a command or a keyword, not a text"},
        {"frames 1\0"sv, "line 1: a line holds a NUL character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        const auto parsed = parseScript(c.text);
        EXPECT_FALSE(parsed.script);
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(ScriptParse, FormattedStepsParseBackToThemselves) {
    // These lines carry values that are easily lost in writing: nan, 1e-07, 0.1, escaped quotes
    // and backslashes, and a blank in a file name.
    const char* text =
        "setConfigExtra 7 0.1\n"
        "setLicense \"a \\\"b\\\" \\\\ c\" => {\"result\":true,\"message\":\"setLicense Success\"}\n"
        "setLayout 0 -0.25 0.125 37.5\n"
        "setRenderExtraTime nan 1e-07\n"
        "wait onClickCar 2.5\nframes 4\nsleep 1.25\nframetime 0.016\nshot \"x y.png\"\n"
        "touch 3 up 1.5 2.25\ntap 4 5\ndrag 1 2 3 4 7\npinch 1 2 3 4 5\n";
    const auto first = parseScript(text);
    ASSERT_TRUE(first.script) << first.error;
    std::string written;
    // The line break is added here; without it the steps would run together on one line.
    for (const auto& step : first.script->steps) written += Showroom::Script::formatStep(step) + "\n";
    const auto second = parseScript(written);
    ASSERT_TRUE(second.script) << second.error << "\n" << written;
    ASSERT_EQ(second.script->steps.size(), first.script->steps.size());
    for (std::size_t i = 0; i < first.script->steps.size(); ++i) {
        const Step& a = first.script->steps[i];
        const Step& b = second.script->steps[i];
        SCOPED_TRACE(Showroom::Script::formatStep(a));
        // Equal texts alone prove little, as a field that formatStep left out would be missing
        // from both. The fields are therefore compared one by one as well.
        EXPECT_EQ(Showroom::Script::formatStep(a), Showroom::Script::formatStep(b));
        EXPECT_EQ(a.kind, b.kind);
        ASSERT_EQ(a.args.size(), b.args.size());
        for (std::size_t j = 0; j < a.args.size(); ++j) {
            // NaN is unequal to itself, so the first argument of setRenderExtraTime needs isnan on
            // both sides.
            if (const auto* f = std::get_if<float>(&a.args[j]); f && std::isnan(*f))
                EXPECT_TRUE(std::isnan(std::get<float>(b.args[j])));
            else
                EXPECT_EQ(a.args[j], b.args[j]);
        }
        EXPECT_EQ(a.expect, b.expect);
        EXPECT_EQ(a.seconds, b.seconds);
        EXPECT_EQ(a.frames, b.frames);
        EXPECT_EQ(a.file, b.file);
        EXPECT_EQ(a.from, b.from);
        EXPECT_EQ(a.to, b.to);
        EXPECT_EQ(a.distance, b.distance);
        EXPECT_EQ(a.phase, b.phase);
    }
}

TEST(ScriptParse, EveryCommandHasItsSignature) {
    // There is one letter per argument: ifff fits setLayout 0 -0.25 0.125 37.5, a whole number and
    // three floats.
    EXPECT_EQ(Showroom::Script::commandSignature("setLayout"), "ifff");
    EXPECT_EQ(Showroom::Script::commandSignature("setCarType"), "s");
    EXPECT_EQ(Showroom::Script::commandSignature("clearCache"), "");
    EXPECT_EQ(Showroom::Script::commandSignature("setTirePressure"), "ib");
    // A name without a signature gives a false result, which differs from the empty signature of
    // clearCache, a command without arguments.
    EXPECT_FALSE(Showroom::Script::commandSignature("setListenerAndroid_Lmuex"));
}

}  // namespace
