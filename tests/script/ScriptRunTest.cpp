// showroom-run script as a user runs it: good and bad scripts against the module on the offscreen
// device (llvmpipe, 320x180), each with its exit code, its printed answers and callbacks, and the message
// that names the failing line.

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "ToolRun.h"

#include "ExpectPixel.h"
#include "platform/gfx/Image.h"

namespace {

namespace fs = std::filesystem;

using ToolTest::Outcome;
using ToolTest::readAll;

class ScriptRun : public testing::Test {
public:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("showroom-script-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Writes `text` to s.txt in the test's folder and runs `showroom-run script <args>` there.
    Outcome run(const std::string& text, const std::string& args = "s.txt") {
        {
            std::ofstream(folder / "s.txt", std::ios::binary) << text;
        }
        return ToolTest::runIn(folder, "'" + std::string(SHOWROOM_RUN) + "' script " + args);
    }

    fs::path folder;
};

TEST_F(ScriptRun, ScriptsAndTheirOutcomes) {
    struct Case {
        const char* name;
        std::string text;
        int code;
        // In stderr for a failure; in stdout for a good script.
        std::string message;
    };
    const Case cases[] = {
        {"good", "wait onGameReady 10\nsetMSAA 4 => {\"result\":true,\"message\":\"setMSAA(4) Success\"}\nframes 2\n"
                 "setView 3 => failed\nsleep 0.1\nshot good.png\n",
         0, "script s.txt ran through in 5 frames"},
        {"unknown command", "frames 1\nsetDor 0 1\n", 2, "showroom-run: s.txt:2: unknown command 'setDor'\n"},
        {"bad argument count", "setDoor 0\n", 2, "showroom-run: s.txt:1: 'setDoor' takes 2 arguments, got 1 argument\n"},
        {"wrong expected answer", "frames 1\nsetMSAA 3 => ok\nframes 1\n", 1,
         "showroom-run: s.txt:2: setMSAA answered {\"result\":false,\"message\":\"setMSAA failed, value(3) out of range, should be(1 / "
         "2 / 4 / 8)\"}, expected ok\n"},
        {"wait times out", "wait onLoadCarFinish 0.3\n", 1, "showroom-run: s.txt:1: wait onLoadCarFinish: no callback within 0.3 s\n"},
        {"shot into a missing folder", "frames 1\nshot missing/a.png\n", 1, "showroom-run: s.txt:2: shot missing/a.png: no folder missing\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = run(c.text);
        EXPECT_EQ(o.code, c.code) << o.err;
        if (c.code == 0) {
            EXPECT_NE(o.out.find(c.message), std::string::npos) << o.out;
        } else {
            EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        }
    }
    EXPECT_TRUE(fs::exists(folder / "good.png"));
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

TEST_F(ScriptRun, PrintsAnswersAndCallbacksWithTheirFrames) {
    const Outcome o = run("frames 1\nsetDefaultScene 1\nframes 1\nsetMSAA 2\n");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("[frame 0] callback onGameReady()\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("[frame 1] line 2: setDefaultScene 1 -> {\"result\":true,\"message\":\"setDefaultScene SpringFestival Success\"}\n"),
              std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find("[frame 2] line 4: setMSAA 2 -> {\"result\":true,\"message\":\"setMSAA(2) Success\"}\n"), std::string::npos) << o.out;
}

TEST_F(ScriptRun, BadCommandLines) {
    struct Case {
        std::string args;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {"s.txt --size 10x10", 2, "--size: must be WxH with sides of 16 to 8192 pixels, not '10x10'"},
        {"s.txt --size", 2, "--size: 1 required WxH missing"},
        {"s.txt --fast", 2, "not expected: --fast"},
        {"s.txt other.txt", 2, "not expected: other.txt"},
        {"", 2, "FILE is required"},
        {"nothing.txt", 2, "cannot read the script nothing.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = run("frames 1\n", c.args);
        EXPECT_EQ(o.code, c.code);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
}

// A session with a load, commands, a drag and a pinch and two frame times, recorded while it runs; the
// recording replayed in a fresh process writes the same frames, pixel for pixel.
TEST_F(ScriptRun, RecordedSessionReplaysToTheSameFrames) {
    fs::create_directories(folder / "replay");
    const Outcome recorded = run(
        "setCar \"DemoSedan\" => ok\nwait onLoadCarFinish 120\nshowCar => ok\nwait onCarAnimationFinish\n"
        "setDoor 0 1 => ok\ndrag 100 90 220 80 4\nsleep 0.5\nshot a.png\n"
        "setCarPaint 1\nframetime 0.05\npinch 160 90 60 140 3\nframes 6\nshot b.png\n",
        "s.txt --record=replay/rec.txt");
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    const std::string script = readAll(folder / "replay" / "rec.txt");
    EXPECT_NE(script.find("wait onLoadCarFinish"), std::string::npos) << script;
    EXPECT_NE(script.find("touch 1 down"), std::string::npos) << script;
    EXPECT_NE(script.find("frametime 0.05"), std::string::npos) << script;

    const Outcome replayed = ToolTest::runIn(folder / "replay", std::string("'").append(SHOWROOM_RUN).append("' script rec.txt"));
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    for (const char* name : {"a.png", "b.png"}) {
        SCOPED_TRACE(name);
        std::string error;
        const auto first = Platform::Gfx::Image::load(folder / name, error);
        ASSERT_FALSE(first.empty()) << error;
        const auto again = Platform::Gfx::Image::load(folder / "replay" / name, error);
        ASSERT_FALSE(again.empty()) << error;
        EXPECT_EQ(TestSupport::differingPixels(first, again), 0);
    }
    // The two frames differ: the replay did not just write one picture twice.
    EXPECT_NE(readAll(folder / "a.png"), readAll(folder / "b.png"));
}

}  // namespace
