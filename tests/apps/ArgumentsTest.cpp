// showroom-run's command line: good ones give the options in either flag spelling, bad ones exit 2 with
// one clear error on stderr and nothing on stdout.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "apps/showroom-run/RunCommandLine.h"

namespace {

using Showroom::Run::RunCommandLine;

// Feeds argument lists to parseRunCommandLine and checks the exit code, the options filled in and
// the text written to each stream. The parse helper adds the program name, captures both streams
// as strings and returns everything in one value. The tests then cover refused lines, defaults,
// the two flag spellings, and help and version output.
struct Parsed {
    // Empty when the line is accepted and the program should go on with the options; otherwise the
    // code to exit with, 2 for a refused line and 0 for help or version.
    std::optional<int> code;
    RunCommandLine line;
    std::string out, err;
};

Parsed parse(std::vector<std::string> args) {
    // Must come before the pointers are collected: inserting moves the strings, which would leave
    // earlier c_str() pointers invalid.
    args.insert(args.begin(), "showroom-run");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    Parsed p;
    std::ostringstream out, err;
    p.code = Showroom::Run::parseRunCommandLine(int(argv.size()), argv.data(), p.line, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

TEST(RunArguments, BadOnesAreRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        // The error must contain this.
        std::string error;
    };
    // A size must match as a whole: a sign, a leading space, a capital X or trailing text is
    // refused, as are sides outside 16 to 8192, so 8x8 is too small and 100000x180 too large.
    // Frames fail at 0 and at 1000001. A backdrop needs three numbers, and 1.5 is too high. An
    // empty value after "=" and a repeated --car are errors too.
    const Case cases[] = {
        {{}, "A subcommand is required"},
        {{"render", "--car", "A"}, "unknown command 'render'"},
        {{"preview"}, "--car is required"},
        {{"preview", "--size", "320x180", "--orbit"}, "--car is required"},
        {{"preview", "--car"}, "--car"},
        {{"preview", "--car="}, "--car"},
        {{"preview", "--car", "A", "--fast"}, "--fast"},
        {{"preview", "--car", "A", "B"}, "B"},
        {{"preview", "--car", "A", "--car", "B"}, "--car"},
        {{"preview", "--car", "A", "--size", "320"}, "not '320'"},
        {{"preview", "--car", "A", "--size", "0x180"}, "not '0x180'"},
        {{"preview", "--car", "A", "--size", "8x8"}, "not '8x8'"},
        {{"preview", "--car", "A", "--size", "100000x180"}, "sides of 16 to 8192"},
        {{"preview", "--car", "A", "--size", "-320x180"}, "sides of 16 to 8192"},
        {{"preview", "--car", "A", "--size", "320x180px"}, "sides of 16 to 8192"},
        {{"preview", "--car", "A", "--size", "320X180"}, "sides of 16 to 8192"},
        {{"preview", "--car", "A", "--size", " 320x180"}, "sides of 16 to 8192"},
        {{"preview", "--car", "A", "--size", "320x180x2"}, "sides of 16 to 8192"},
        {{"preview", "--car", "A", "--size"}, "--size"},
        {{"preview", "--car", "A", "--frames", "0"}, "--frames"},
        {{"preview", "--car", "A", "--frames", "many"}, "--frames"},
        {{"preview", "--car", "A", "--frames", "1000001"}, "--frames"},
        {{"preview", "--car", "A", "--fx", "../x"}, "expected an effect stack name"},
        {{"preview", "--car", "A", "--out="}, "--out"},
        {{"preview", "--car", "A", "--backdrop", "0.5,0.5"}, "--backdrop"},
        {{"preview", "--car", "A", "--backdrop", "0.5,0.5,1.5"}, "--backdrop"},
        {{"preview", "--car", "A", "--backdrop", "grey"}, "--backdrop"},
        {{"script"}, "FILE is required"},
        {{"script", "a.txt", "b.txt"}, "b.txt"},
        {{"script", "a.txt", "--record="}, "--record"},
    };
    for (const auto& c : cases) {
        // The arguments joined into one label, so that a failure names its row.
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        const auto p = parse(c.args);
        // An empty optional is not equal to 2, so a line accepted by mistake fails here as well.
        EXPECT_EQ(p.code, 2);
        EXPECT_EQ(p.out, "");
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(p.err.rfind("showroom-run: ", 0), 0u) << p.err;
        // A substring check: rows that list just a flag ask only that the message name it, leaving
        // the wording free.
        EXPECT_NE(p.err.find(c.error), std::string::npos) << p.err;
    }
}

TEST(RunArguments, DefaultsWithOnlyTheCar) {
    const auto p = parse({"preview", "--car", "DemoSedan"});
    // Tests that the optional is empty, not that the code is zero: an exit code of 0 would fail
    // here too.
    ASSERT_FALSE(p.code) << p.err;
    EXPECT_EQ(p.line.command, RunCommandLine::Command::Preview);
    EXPECT_EQ(p.line.preview.car, "DemoSedan");
    EXPECT_EQ(p.line.preview.size, glm::ivec2(1280, 720));
    EXPECT_EQ(p.line.preview.frames, 1);
    EXPECT_FALSE(p.line.preview.orbit);
    EXPECT_EQ(p.line.preview.fx, "fxDefault");
    EXPECT_EQ(p.line.preview.out, std::filesystem::path("frames"));
    // No backdrop is told apart from a black one: the option stays empty unless the flag is given.
    EXPECT_FALSE(p.line.preview.backdrop);
}

TEST(RunArguments, EveryFlagInBothSpellings) {
    // Here --frames comes before --car, so the flags are not tied to one order. --orbit takes no
    // value and is written the same way in both lists.
    const auto spaced = parse({"preview", "--frames", "36", "--car", "DemoSedan", "--size", "320x180", "--orbit", "--out", "/tmp/f", "--fx", "none",
                               "--backdrop", "0.25,0.5,1"});
    const auto joined = parse({"preview", "--frames=36", "--car=DemoSedan", "--size=320x180", "--orbit", "--out=/tmp/f", "--fx=none",
                               "--backdrop=0.25,0.5,1"});
    for (const auto* p : {&spaced, &joined}) {
        ASSERT_FALSE(p->code) << p->err;
        EXPECT_EQ(p->line.preview.car, "DemoSedan");
        EXPECT_EQ(p->line.preview.size, glm::ivec2(320, 180));
        EXPECT_EQ(p->line.preview.frames, 36);
        EXPECT_TRUE(p->line.preview.orbit);
        EXPECT_EQ(p->line.preview.fx, "none");
        EXPECT_EQ(p->line.preview.out, std::filesystem::path("/tmp/f"));
        // Exact comparison works because 0.25, 0.5 and 1 have exact float values. The 1 also shows
        // that the upper limit itself is accepted.
        EXPECT_EQ(p->line.preview.backdrop, glm::vec3(0.25f, 0.5f, 1.0f));
    }
    // 16 and 8192 are the two ends of the allowed range, and both are valid. This line also mixes
    // the two spellings.
    const auto script = parse({"script", "tour.txt", "--size=16x8192", "--record", "r.txt"});
    ASSERT_FALSE(script.code) << script.err;
    EXPECT_EQ(script.line.command, RunCommandLine::Command::Script);
    EXPECT_EQ(script.line.script.file, std::filesystem::path("tour.txt"));
    EXPECT_EQ(script.line.script.size, glm::ivec2(16, 8192));
    EXPECT_EQ(script.line.script.record, std::filesystem::path("r.txt"));
}

TEST(RunArguments, HelpAndVersionGoToStdoutAndExitZero) {
    // The first element spells out its type because bare inner braces give the list nothing to
    // deduce from. In the last case help wins over the unknown flag after it.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"preview", "-h"}, {"preview", "--help", "--bogus"}}) {
        const auto p = parse(args);
        EXPECT_EQ(p.code, 0);
        EXPECT_NE(p.out.find("Usage: showroom-run"), std::string::npos) << p.out;
        EXPECT_EQ(p.err, "");
    }
    EXPECT_NE(parse({"script", "--help"}).out.find("FILE"), std::string::npos);
    const auto version = parse({"--version"});
    EXPECT_EQ(version.code, 0);
    // Matches the whole output, newline included, so a version change has to be made here too.
    EXPECT_EQ(version.out, "showroom-run 0.1.0\n");
}

}  // namespace
