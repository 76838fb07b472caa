// Every tool's command line as a user meets it: --help prints the usage on stdout and exits 0, --version
// names the tool, a flag's value may follow '=' or a blank, and bad arguments exit 2 with the problem on
// stderr and nothing written.

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

using ToolTest::Outcome;
using ToolTest::readAll;

// Each test gets an empty folder of its own to run tools in, so relative paths on a command line
// land there and whatever a tool leaves behind can be found by listing it. The shell line, the
// exit code and the two output streams are handled by ToolTest::runIn, and a test compares the
// Outcome that comes back.
class CommandLine : public testing::Test {
public:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. Tests within one process
        // share the name, so leftovers are removed before the folder is made.
        folder = fs::temp_directory_path() / ("showroom-cli-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Each call overwrites out.txt and err.txt in the folder, so the streams of an earlier run
    // survive only in its Outcome.
    Outcome run(const std::string& command) { return ToolTest::runIn(folder, command); }

    fs::path folder;
};

// The quotes keep a path with blanks as one shell word; the path itself must not contain a single
// quote.
std::string tool(const char* path) { return std::string("'").append(path).append("'"); }

TEST_F(CommandLine, EveryToolsHelpVersionAndBadArguments) {
    struct Case {
        std::string command;
        int code;
        // Expected in stdout for exit 0, in stderr otherwise.
        std::string text;
    };
    // This local `run` hides the fixture's method of the same name, which is why the loop below
    // calls this->run.
    const std::string run = tool(TOOL_SHOWROOM_RUN), viewer = tool(TOOL_SHOWROOM_VIEWER), bundle = tool(TOOL_BUNDLE_TOOL),
                      atlas = tool(TOOL_PLATE_ATLAS), gen = tool(TOOL_DEMO_CAR_GEN);
    const Case cases[] = {
        {run + " --help", 0, "Usage: showroom-run [OPTIONS] SUBCOMMAND"},
        {run + " preview --help", 0, "Usage: showroom-run preview [OPTIONS]"},
        {run + " script --help", 0, "Usage: showroom-run script [OPTIONS] FILE"},
        {run + " --version", 0, "showroom-run 0.1.0"},
        {run + " preview --car DemoSedan --frames=x", 2, "showroom-run: "},
        {run + " fly", 2, "unknown command 'fly'"},
        {run + " script s.txt --size=1x1", 2, "--size: must be WxH with sides of 16 to 8192 pixels, not '1x1'"},
        {run + " preview --car DemoSedan --size 320", 2, "not '320'"},
        {viewer + " --help", 0, "Usage: showroom-viewer [OPTIONS]"},
        {viewer + " --version", 0, "showroom-viewer 0.1.0"},
        {viewer + " --car", 2, "showroom-viewer: "},
        {viewer + " --size=10x10", 2, "showroom-viewer: --size: must be WxH"},
        {viewer + " --frames 3", 2, "showroom-viewer: "},
        {bundle + " --help", 0, "Usage: bundle-tool [OPTIONS] SUBCOMMAND"},
        {bundle + " pack-car --help", 0, "Usage: bundle-tool pack-car [OPTIONS] MODEL DESCRIPTOR"},
        {bundle + " --version", 0, "bundle-tool 0.1.0"},
        {bundle, 2, "bundle-tool: A subcommand is required"},
        {bundle + " pack-common --version=2025-1-1-1", 2, "bundle-tool: -o is required"},
        {bundle + " pack-lighting --size=x -o a.ab", 2, "bundle-tool: "},
        {bundle + " inspect", 2, "bundle-tool: BUNDLE is required"},
        {atlas + " --help", 0, "Usage: plate-atlas [OPTIONS]"},
        {atlas + " --version", 0, "plate-atlas 0.1.0"},
        {atlas, 2, "plate-atlas: --out is required"},
        {atlas + " --out=a.png --cell=x", 2, "plate-atlas: "},
        {atlas + " --out a.png --cell 1", 2, "plate-atlas: "},
        {atlas + " --out a.png --bold", 2, "plate-atlas: "},
        {gen + " --help", 0, "Usage: demo-car-gen [OPTIONS] OUTDIR"},
        {gen + " --version", 0, "demo-car-gen 0.1.0"},
        {gen, 2, "demo-car-gen: OUTDIR is required"},
        {gen + " out --plate-atlas", 2, "demo-car-gen: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const Outcome o = this->run(c.command);
        EXPECT_EQ(o.code, c.code) << o.out << o.err;
        // The stream that is not expected to speak must be empty, so a usage text on stderr or an
        // error on stdout fails too. The text is matched as a substring: "showroom-viewer: " alone
        // pins just the prefix, not the wording.
        if (c.code == 0) {
            EXPECT_NE(o.out.find(c.text), std::string::npos) << o.out;
            EXPECT_EQ(o.err, "");
        } else {
            EXPECT_NE(o.err.find(c.text), std::string::npos) << o.err;
            EXPECT_EQ(o.out, "");
        }
    }
    // Nothing was written by a help or a refused command line (demo-car-gen --help once made "--help").
    for (const auto& entry : fs::directory_iterator(folder)) {
        // The shell's redirections create out.txt and err.txt on each run. A folder "out" from the
        // refused demo-car-gen line, or an a.png from plate-atlas, would be caught here.
        const auto name = entry.path().filename().string();
        EXPECT_TRUE(name == "out.txt" || name == "err.txt" || name == "s.txt") << name;
    }
}

// A flag's value after '=' or after a blank gives the same result.
TEST_F(CommandLine, BothFlagFormsAgree) {
    const std::string gen = tool(TOOL_DEMO_CAR_GEN);
    EXPECT_EQ(this->run(gen + " a --plate-atlas=PlateGlyphs.png").code, 0);
    EXPECT_EQ(this->run(gen + " b --plate-atlas PlateGlyphs.png").code, 0);
    // readAll gives an empty string for a file it cannot open, so without this check two missing
    // files would compare equal.
    ASSERT_TRUE(fs::exists(folder / "a" / "DemoSedan.json"));
    EXPECT_EQ(readAll(folder / "a" / "DemoSedan.json"), readAll(folder / "b" / "DemoSedan.json"));
}

TEST_F(CommandLine, PreviewScriptRefusesAMissingEnvironmentFolder) {
    const Outcome o = this->run("SHOWROOM_BUNDLE_DIR=/nonexistent/bundles bash '" + std::string(PREVIEW_SH) + "' --car=DemoSuv");
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.err.find("SHOWROOM_BUNDLE_DIR names '/nonexistent/bundles', which is not a folder"), std::string::npos) << o.err;
    // The temporary stream closes at the end of this statement, so the line is on disk before the
    // tool starts.
    std::ofstream(folder / "s.txt") << "frames 1\n";
    const Outcome script = this->run("SHOWROOM_BUNDLE_DIR=/nonexistent/bundles " + tool(TOOL_SHOWROOM_RUN) + " script s.txt");
    // The command line itself is well formed here, so the tool exits 1 for a failed run, while the
    // preview script above answers the same bad folder with 2.
    EXPECT_EQ(script.code, 1);
    EXPECT_NE(script.err.find("SHOWROOM_BUNDLE_DIR names '/nonexistent/bundles', which is not a folder"), std::string::npos) << script.err;
}

}  // namespace
