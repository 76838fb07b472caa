// showroom-run script as a user runs it: good and bad scripts against the module on the offscreen
// device (llvmpipe, 320x180), each with its exit code, its printed answers and callbacks, and the message
// that names the failing line.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

std::string readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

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
        const std::string command = "cd '" + folder.string() + "' && ASAN_OPTIONS=detect_leaks=0 '" + std::string(SHOWROOM_RUN) +
                                    "' script " + args + " > out.txt 2> err.txt";
        const int status = std::system(command.c_str());
        Outcome o;
        o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        o.out = readAll(folder / "out.txt");
        o.err = readAll(folder / "err.txt");
        return o;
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
        {"s.txt --size 10x10", 2, "--size must be WxH, not '10x10'"},
        {"s.txt --size", 2, "--size needs a value"},
        {"s.txt --fast", 2, "unknown flag '--fast'"},
        {"s.txt other.txt", 2, "one script at a time"},
        {"", 2, "no script file given"},
        {"nothing.txt", 2, "cannot read the script nothing.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = run("frames 1\n", c.args);
        EXPECT_EQ(o.code, c.code);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
}

}  // namespace
