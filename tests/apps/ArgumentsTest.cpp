// The preview apps' command lines: good ones give the options, bad ones one clear error.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "apps/preview/PreviewOptions.h"

namespace {

using Showroom::Preview::ParseResult;
using Showroom::Preview::parseRunArguments;
using Showroom::Preview::parseSize;
using Showroom::Preview::parseViewerArguments;

ParseResult run(std::vector<std::string_view> args) { return parseRunArguments(args); }

struct BadCase {
    const char* name;
    std::vector<std::string_view> args;
    // The error must contain this.
    const char* error;
};

class RunBadArguments : public ::testing::TestWithParam<BadCase> {};

TEST_P(RunBadArguments, AreRefusedWithTheReason) {
    const auto result = run(GetParam().args);
    EXPECT_FALSE(result.options);
    EXPECT_FALSE(result.help);
    EXPECT_NE(result.error.find(GetParam().error), std::string::npos) << "error was: " << result.error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunBadArguments,
    ::testing::Values(
        BadCase{"NoCommand", {}, "missing command"},
        BadCase{"UnknownCommand", {"render", "--car", "A"}, "unknown command 'render'"},
        BadCase{"MissingCar", {"preview"}, "missing --car"},
        BadCase{"MissingCarWithOtherFlags", {"preview", "--size", "320x180", "--orbit"}, "missing --car"},
        BadCase{"CarWithoutValue", {"preview", "--car"}, "--car needs a value"},
        BadCase{"CarEmpty", {"preview", "--car="}, "--car needs a car name"},
        BadCase{"UnknownFlag", {"preview", "--car", "A", "--fast"}, "unknown flag '--fast'"},
        BadCase{"UnknownFlagWithValue", {"preview", "--car", "A", "--speed=3"}, "unknown flag '--speed'"},
        BadCase{"SingleDash", {"preview", "-car", "A"}, "unexpected argument '-car'"},
        BadCase{"StrayValue", {"preview", "--car", "A", "B"}, "unexpected argument 'B'"},
        BadCase{"CarTwice", {"preview", "--car", "A", "--car", "B"}, "--car given more than once"},
        BadCase{"SizeNoSeparator", {"preview", "--car", "A", "--size", "320"}, "bad --size '320'"},
        BadCase{"SizeZero", {"preview", "--car", "A", "--size", "0x180"}, "bad --size '0x180'"},
        BadCase{"SizeTooSmall", {"preview", "--car", "A", "--size", "8x8"}, "bad --size"},
        BadCase{"SizeTooLarge", {"preview", "--car", "A", "--size", "100000x180"}, "bad --size"},
        BadCase{"SizeOverflow", {"preview", "--car", "A", "--size", "99999999999x180"}, "bad --size"},
        BadCase{"SizeNegative", {"preview", "--car", "A", "--size", "-320x180"}, "bad --size"},
        BadCase{"SizeTrailing", {"preview", "--car", "A", "--size", "320x180px"}, "bad --size"},
        BadCase{"SizeUpperX", {"preview", "--car", "A", "--size", "320X180"}, "bad --size"},
        BadCase{"SizeSpaces", {"preview", "--car", "A", "--size", " 320x180"}, "bad --size"},
        BadCase{"SizeWithoutValue", {"preview", "--car", "A", "--size"}, "--size needs a value"},
        BadCase{"FramesZero", {"preview", "--car", "A", "--frames", "0"}, "bad --frames '0'"},
        BadCase{"FramesNegative", {"preview", "--car", "A", "--frames", "-2"}, "bad --frames"},
        BadCase{"FramesText", {"preview", "--car", "A", "--frames", "many"}, "bad --frames"},
        BadCase{"FramesTooMany", {"preview", "--car", "A", "--frames", "1000001"}, "bad --frames"},
        BadCase{"OrbitWithValue", {"preview", "--car", "A", "--orbit=yes"}, "--orbit takes no value"},
        BadCase{"OutEmpty", {"preview", "--car", "A", "--out="}, "--out needs a folder"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunArguments, DefaultsWithOnlyTheCar) {
    const auto result = run({"preview", "--car", "DemoSedan"});
    ASSERT_TRUE(result.options) << result.error;
    EXPECT_EQ(result.options->car, "DemoSedan");
    EXPECT_EQ(result.options->size, glm::ivec2(1280, 720));
    EXPECT_EQ(result.options->frames, 1);
    EXPECT_FALSE(result.options->orbit);
    EXPECT_EQ(result.options->out, std::filesystem::path("frames"));
}

TEST(RunArguments, EveryFlagInBothSpellings) {
    const auto spaced = run({"preview", "--frames", "36", "--car", "DemoSedan", "--size", "320x180", "--orbit", "--out", "/tmp/f"});
    const auto joined = run({"preview", "--frames=36", "--car=DemoSedan", "--size=320x180", "--orbit", "--out=/tmp/f"});
    for (const auto* result : {&spaced, &joined}) {
        ASSERT_TRUE(result->options) << result->error;
        EXPECT_EQ(result->options->car, "DemoSedan");
        EXPECT_EQ(result->options->size, glm::ivec2(320, 180));
        EXPECT_EQ(result->options->frames, 36);
        EXPECT_TRUE(result->options->orbit);
        EXPECT_EQ(result->options->out, std::filesystem::path("/tmp/f"));
    }
}

TEST(RunArguments, HelpWinsOverEverythingAfterIt) {
    EXPECT_TRUE(run({"--help"}).help);
    EXPECT_TRUE(run({"preview", "-h"}).help);
    const auto result = run({"preview", "--help", "--bogus"});
    EXPECT_TRUE(result.help);
    EXPECT_FALSE(result.options);
    EXPECT_TRUE(result.error.empty());
}

TEST(ViewerArguments, TakeTheCarAndSizeOnly) {
    std::vector<std::string_view> good{"--car", "DemoCoupe", "--size", "640x360"};
    const auto result = parseViewerArguments(good);
    ASSERT_TRUE(result.options) << result.error;
    EXPECT_EQ(result.options->car, "DemoCoupe");
    EXPECT_EQ(result.options->size, glm::ivec2(640, 360));

    std::vector<std::string_view> runnerFlag{"--car", "DemoCoupe", "--frames", "3"};
    EXPECT_NE(parseViewerArguments(runnerFlag).error.find("unknown flag '--frames'"), std::string::npos);
    std::vector<std::string_view> none;
    EXPECT_NE(parseViewerArguments(none).error.find("missing --car"), std::string::npos);
}

TEST(SizeText, AcceptsTheLimitsAndNothingPast) {
    EXPECT_EQ(parseSize("16x16"), glm::ivec2(16, 16));
    EXPECT_EQ(parseSize("8192x8192"), glm::ivec2(8192, 8192));
    EXPECT_FALSE(parseSize("15x16"));
    EXPECT_FALSE(parseSize("16x8193"));
    EXPECT_FALSE(parseSize("x"));
    EXPECT_FALSE(parseSize("320x180x2"));
}

}  // namespace
