// plate-atlas: the atlas's size and cell order, ink in every character cell and none in the blank ones,
// margins, distinct and centred glyphs, the font search, argument errors, and the atlas the build draws.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "apps/plate-atlas/FontSearch.h"
#include "apps/plate-atlas/PlateCharacters.h"
#include "platform/gfx/Image.h"

namespace fs = std::filesystem;
using namespace PlateAtlas;

namespace {

// The -1 stands until the tool has exited normally, so a pipe that never opened or a run ended by
// a signal matches neither the expected 0 nor the 1 and 2 of the error cases.
struct RunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

// Wraps the text in single quotes, inside which the shell expands nothing. A quote within the text
// closes the string, adds an escaped quote and opens it again, so it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the tool through the shell and blocks until it ends. Every argument is quoted on its own,
// so paths with spaces and the empty string each arrive as one argument.
RunResult runTool(const std::vector<std::string>& args) {
    std::string command = shellQuoted(PLATE_ATLAS_TOOL);
    for (const auto& a : args) {
        command += ' ';
        command += shellQuoted(a);
    }
    // Left unquoted because the shell has to interpret it: popen hands over stdout alone, and the
    // error messages the tests look for may be on stderr.
    command += " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    // fgets fills at most 511 characters and a terminator per call. A longer line arrives in
    // pieces, which the appending joins again. Reading to the end before pclose also keeps the
    // tool from blocking on a full pipe.
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) result.output += buffer.data();
    // pclose gives a wait status, not the exit code, so it has to be unpacked. A tool the shell
    // cannot find shows up as the shell's own 127.
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The red channel, top row first, as the plate shader reads it.
struct Ink {
    int width = 0, height = 0;
    std::vector<int> red;

    // Rows lie one after another, and y is widened before the multiplication. There is no bounds
    // check: callers keep x and y inside the image.
    int at(int x, int y) const { return red[static_cast<std::size_t>(y) * width + x]; }
};

// A failed load is recorded with EXPECT because ASSERT cannot be used in a function that returns a
// value; the calling test therefore goes on with whatever size the image reports.
Ink loadInk(const fs::path& file) {
    std::string error;
    const auto image = Platform::Gfx::Image::load(file, error);
    EXPECT_FALSE(image.empty()) << error;
    Ink ink{image.width, image.height, {}};
    ink.red.resize(static_cast<std::size_t>(ink.width) * ink.height);
    for (int y = 0; y < ink.height; ++y) {
        for (int x = 0; x < ink.width; ++x) {
            // Image rows are counted from the bottom, hence the flipped y. Adding 0.5 rounds to
            // the nearest level instead of truncating: a red of 0.5 gives 127.5 + 0.5 = 128.
            ink.red[static_cast<std::size_t>(y) * ink.width + x] =
                static_cast<int>(image.pixel(x, ink.height - 1 - y).r * 255.0f + 0.5f);
        }
    }
    return ink;
}

// Where a cell's ink lies, in pixels from the cell's top left corner.
struct CellInk {
    int pixels = 0;  // with coverage above half
    int maxRed = 0;
    // The bounds start inverted so that the first inked pixel replaces all four. A cell without
    // ink keeps x1 = -1, and its centre comes out at 524288, far outside any tolerance.
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;  // bounds of any coverage, inclusive

    // The + 1 turns the inclusive last pixel into its right edge: ink from 10 to 53 has its centre
    // at 32, the exact middle of a 64 pixel cell.
    float centreX() const { return 0.5f * static_cast<float>(x0 + x1 + 1); }
    float centreY() const { return 0.5f * static_cast<float>(y0 + y1 + 1); }
};

// Cells are numbered row by row from the top left. With 8 columns and 64 pixel cells, k = 63 is
// column 7 of row 7, so its corner is at (448, 448).
CellInk cellInk(const Ink& ink, int cell, int k) {
    CellInk c;
    const int left = (k % atlasColumns) * cell, top = (k / atlasColumns) * cell;
    for (int y = 0; y < cell; ++y) {
        for (int x = 0; x < cell; ++x) {
            const int r = ink.at(left + x, top + y);
            // Even the faintest coverage widens the bounds, while the pixel count needs more than
            // half. Antialiased edges thus count against the margin but not as solid strokes.
            if (r == 0) continue;
            c.maxRed = std::max(c.maxRed, r);
            if (r > 127) ++c.pixels;
            c.x0 = std::min(c.x0, x);
            c.y0 = std::min(c.y0, y);
            c.x1 = std::max(c.x1, x);
            c.y1 = std::max(c.y1, y);
        }
    }
    return c;
}

// A character's index in the table is also its cell number. One that is not in the table gives
// npos, which becomes -1 here and must not be passed on to cellInk.
int cellOf(char32_t c) { return static_cast<int>(textMap.find(c)); }

class PlateAtlasTool : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests running in parallel apart. A parameterised
        // test's name contains a slash, as in ExitNonZeroWithAClearMessage/NoArguments, so the
        // path can be two levels deep and needs create_directories.
        dir_ = fs::temp_directory_path() /
               ("plate-atlas-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Draws an atlas with `extra` arguments into the temporary folder and reads it back.
    Ink draw(const std::vector<std::string>& extra = {}) {
        const fs::path out = dir_ / "atlas.png";
        std::vector<std::string> args{"--out", out.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const RunResult run = runTool(args);
        // The exit code and the message are checked before loading, so a failed run shows the
        // tool's own output ahead of the load error that follows from it.
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("wrote " + out.string()), std::string::npos) << run.output;
        return loadInk(out);
    }

    fs::path dir_;
};

TEST(PlateCharacters, TableOrderAndBlanks) {
    EXPECT_EQ(textMap.size(), 71u);
    EXPECT_EQ(cellOf(U'京'), 0);
    EXPECT_EQ(cellOf(U'A'), 36);
    EXPECT_EQ(cellOf(U' '), blankCell);
    // '9' is the last of the 71 entries: index 70 is column 6 of row 8, which leaves cell 71 as
    // the one position past the table.
    EXPECT_EQ(cellOf(U'9') % atlasColumns, 6);
    EXPECT_EQ(cellOf(U'9') / atlasColumns, 8);
    EXPECT_EQ(textMap.find(U'I'), std::u32string_view::npos);
    EXPECT_EQ(textMap.find(U'O'), std::u32string_view::npos);
    const std::u32string inked = inkedCharacters();
    // The 71 entries less the space. This is the set a font must cover, so a space in it would
    // demand a glyph for a cell that stays blank.
    EXPECT_EQ(inked.size(), 70u);
    EXPECT_EQ(inked.find(U' '), std::u32string::npos);
}

// Every layout: the image is 8 x 9 cells; each character's cell has ink inside its margin (one pixel of
// antialiasing allowed), the blank cell 63 and the unused cell 71 have none.
struct LayoutCase {
    const char* name;
    int cell;
    float margin;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class PlateAtlasLayout : public PlateAtlasTool, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PlateAtlasLayout, CellsHoldTheirGlyphInsideTheMargin) {
    const auto& p = GetParam();
    const Ink ink = draw({"--cell", std::to_string(p.cell), "--margin", std::to_string(p.margin)});
    ASSERT_EQ(ink.width, atlasColumns * p.cell);
    ASSERT_EQ(ink.height, atlasRows * p.cell);
    // The margin is a fraction of the cell, less the one pixel allowance. The default gives lo =
    // 0.08 * 64 - 1 = 4.12 and hi = 59.88, so after rounding outwards ink may lie in pixels 4 to
    // 59. With no margin lo is -1, and the bounds checks cannot fail.
    const float lo = p.margin * static_cast<float>(p.cell) - 1.0f, hi = static_cast<float>(p.cell) - lo;
    for (int k = 0; k < atlasColumns * atlasRows; ++k) {
        const CellInk c = cellInk(ink, p.cell, k);
        if (k == blankCell || k >= static_cast<int>(textMap.size())) {
            EXPECT_EQ(c.maxRed, 0) << "cell " << k;
            continue;
        }
        // Some stroke covers most of a pixel even at the smallest cells, where CJK strokes are thinner than one.
        EXPECT_GE(c.maxRed, 192) << "cell " << k;
        // The requirement grows with the cell's side, not its area, as the length of a stroke
        // does: 8 pixels at cell size 16, 32 at size 64.
        EXPECT_GE(c.pixels, p.cell / 2) << "cell " << k;
        EXPECT_GE(static_cast<float>(c.x0), std::floor(lo)) << "cell " << k;
        EXPECT_GE(static_cast<float>(c.y0), std::floor(lo)) << "cell " << k;
        EXPECT_LT(static_cast<float>(c.x1), std::ceil(hi)) << "cell " << k;
        EXPECT_LT(static_cast<float>(c.y1), std::ceil(hi)) << "cell " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, PlateAtlasLayout,
                         ::testing::Values(LayoutCase{"Default", 64, 0.08f}, LayoutCase{"Smallest", 16, 0.1f},
                                           LayoutCase{"WideMargin", 100, 0.25f}, LayoutCase{"NoMargin", 32, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlateAtlasTool, DefaultIs512By576) {
    const Ink ink = draw();
    EXPECT_EQ(ink.width, 512);
    EXPECT_EQ(ink.height, 576);
}

// No two characters share a picture: '0', 'D' and 'Q', '8' and 'B', '京' and every other cell.
TEST_F(PlateAtlasTool, DistinctCharactersGiveDistinctCells) {
    // Has to equal the tool's default cell size, since draw() passes no --cell; otherwise the
    // cells would be cut at the wrong places.
    const int cell = 64;
    const Ink ink = draw();
    // Compares two cells pixel by pixel in place, without aligning the glyphs. A pixel counts when
    // the reds differ by more than half the range, so slight differences in antialiasing do not
    // make two pictures distinct.
    auto differing = [&](int a, int b) {
        int n = 0;
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                const int ra = ink.at((a % atlasColumns) * cell + x, (a / atlasColumns) * cell + y);
                const int rb = ink.at((b % atlasColumns) * cell + x, (b / atlasColumns) * cell + y);
                if (std::abs(ra - rb) > 127) ++n;
            }
        }
        return n;
    };
    EXPECT_GT(differing(cellOf(U'0'), cellOf(U'D')), 30);
    EXPECT_GT(differing(cellOf(U'D'), cellOf(U'京')), 30);
    const int inked = static_cast<int>(textMap.size());
    // Starting b after a visits each pair once: 70 inked characters make 2415 pairs. The limit is
    // lower than for the two pairs above because it must hold for the most similar characters too.
    for (int a = 0; a < inked; ++a) {
        for (int b = a + 1; b < inked; ++b) {
            if (a == blankCell || b == blankCell) continue;
            EXPECT_GT(differing(a, b), 20) << "cells " << a << " and " << b;
        }
    }
}

// Latin letters and digits sit in the middle of their cells and share one height (Q's tail and J's
// descent aside), as on a plate; the CJK characters are centred too.
TEST_F(PlateAtlasTool, GlyphsAreCentredAndOfEvenHeight) {
    const int cell = 64;
    const Ink ink = draw();
    // E serves as the reference because its flat top and bottom give the capital height directly.
    // The 3 pixel tolerance below leaves room for round letters, which usually reach slightly past
    // flat ones.
    const CellInk e = cellInk(ink, cell, cellOf(U'E'));
    const int capHeight = e.y1 - e.y0 + 1;
    EXPECT_GT(capHeight, cell / 2);
    for (int k = 0; k < static_cast<int>(textMap.size()); ++k) {
        const char32_t c = textMap[k];
        if (c == U' ') continue;
        const CellInk g = cellInk(ink, cell, k);
        EXPECT_NEAR(g.centreX(), cell / 2.0f, 1.5f) << "cell " << k;
        // Looser than the horizontal check, 6.4 pixels against 1.5, and it covers Q and J as well:
        // those two are exempt from the height check alone.
        EXPECT_NEAR(g.centreY(), cell / 2.0f, cell * 0.1f) << "cell " << k;
        if (!isCjk(c) && c != U'Q' && c != U'J') {
            EXPECT_NEAR(g.y1 - g.y0 + 1, capHeight, 3) << "cell " << k;
        }
    }
}

TEST_F(PlateAtlasTool, BuildDrawsTheDefaultAtlas) {
    const Ink built = loadInk(PLATE_ATLAS_BUILT);
    const Ink fresh = draw();
    ASSERT_EQ(built.width, 512);
    ASSERT_EQ(built.height, 576);
    // Compares every pixel without tolerance, so the build's atlas and the fresh one must come
    // from the same font and the same options.
    EXPECT_EQ(built.red, fresh.red);
}

// One refused command line. The message is a fragment that must occur somewhere in the output. In
// the table, 2 goes with arguments that are refused and 1 with fonts or files that cannot be used.
struct BadArguments {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the temporary folder
    int exitCode;
    const char* message;
};
void PrintTo(const BadArguments& c, std::ostream* os) { *os << c.name; }

class PlateAtlasErrors : public PlateAtlasTool, public ::testing::WithParamInterface<BadArguments> {};

TEST_P(PlateAtlasErrors, ExitNonZeroWithAClearMessage) {
    const auto& p = GetParam();
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before the tool opens it.
    std::ofstream(dir_ / "notafont.ttf") << "this is not a font file, only some text\n";
    std::vector<std::string> args;
    // Only a leading @ is replaced: @atlas.png becomes atlas.png inside the temporary folder,
    // which is not known when the table is built.
    for (const auto& a : p.args) args.push_back(a.starts_with("@") ? (dir_ / a.substr(1)).string() : a);
    const RunResult run = runTool(args);
    EXPECT_EQ(run.exitCode, p.exitCode) << run.output;
    EXPECT_NE(run.output.find(p.message), std::string::npos) << run.output;
    // A refused run must not leave an atlas behind, not even a partial one.
    EXPECT_FALSE(fs::exists(dir_ / "atlas.png"));
}

// NaN has its own case because each ordered comparison with it is false, so a check written as
// "below the minimum or above the maximum" would let it pass. A margin of 0.5 on both sides would
// leave the glyph no room at all.
INSTANTIATE_TEST_SUITE_P(
    Arguments, PlateAtlasErrors,
    ::testing::Values(BadArguments{"NoArguments", {}, 2, "--out is required"},
                      BadArguments{"OutWithoutValue", {"--out"}, 2, "--out: 1 required TEXT missing"},
                      BadArguments{"UnknownFlag", {"--out", "@atlas.png", "--size", "3"}, 2, "were not expected: 3 --size"},
                      BadArguments{"CellNotANumber", {"--out", "@atlas.png", "--cell", "64px"}, 2, "Could not convert: --cell = 64px"},
                      BadArguments{"CellTooSmall", {"--out", "@atlas.png", "--cell", "8"}, 2, "cell size 8 is outside 16..512"},
                      BadArguments{"CellTooLarge", {"--out", "@atlas.png", "--cell", "4096"}, 2, "cell size 4096 is outside"},
                      BadArguments{"NegativeCell", {"--out", "@atlas.png", "--cell", "-64"}, 2, "is outside"},
                      BadArguments{"MarginTooWide", {"--out", "@atlas.png", "--margin", "0.5"}, 2, "margin"},
                      BadArguments{"MarginNotANumber", {"--out", "@atlas.png", "--margin", "wide"}, 2, "Could not convert: --margin = wide"},
                      BadArguments{"MarginNaN", {"--out", "@atlas.png", "--margin", "nan"}, 2, "is outside"},
                      BadArguments{"MissingFont", {"--out", "@atlas.png", "--font", "@none.ttf"}, 1, "no font file"},
                      BadArguments{"NotAFont", {"--out", "@atlas.png", "--font", "@notafont.ttf"}, 1,
                                   "is not a TrueType or OpenType font"},
                      BadArguments{"UnwritableOutput", {"--out", "@missing-folder/atlas.png"}, 1, "cannot write"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlateAtlasTool, FontWithoutTheCjkCharactersIsRefused) {
    const fs::path latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!fs::exists(latin)) GTEST_SKIP() << "no Latin-only font at " << latin;
    const RunResult run = runTool({"--out", (dir_ / "atlas.png").string(), "--font", latin.string()});
    EXPECT_EQ(run.exitCode, 1);
    // U+4EAC is 京, the table's first character. The message has to name the missing character, not
    // merely reject the font.
    EXPECT_NE(run.output.find("has no glyph for U+4EAC"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(dir_ / "atlas.png"));
}

TEST_F(PlateAtlasTool, FontSearchSkipsUnusableFilesAndNamesWhatItTried) {
    const fs::path notAFont = dir_ / "notafont.ttf";
    std::ofstream(notAFont) << "not a font";
    const std::u32string needed = inkedCharacters();
    std::string error;

    // Neither file exists. Looking for the second path in the error shows that the search went on
    // past the first and reported what it tried.
    EXPECT_FALSE(findFont({dir_ / "a.ttf", dir_ / "b.ttc"}, needed, error));
    EXPECT_NE(error.find("no CJK font installed"), std::string::npos) << error;
    EXPECT_NE(error.find((dir_ / "b.ttc").string()), std::string::npos) << error;

    // Cleared before each search so that text from the previous one cannot satisfy the next check.
    error.clear();
    EXPECT_FALSE(findFont({notAFont}, needed, error));
    EXPECT_NE(error.find("is not a TrueType or OpenType font"), std::string::npos) << error;

    // The missing file and the broken one come first, so a font is found only if the search passes
    // over both kinds. Unlike the Latin font test this one does not skip: it fails where none of
    // the known CJK fonts is installed.
    std::vector<fs::path> candidates{dir_ / "a.ttf", notAFont};
    candidates.insert(candidates.end(), knownCjkFonts().begin(), knownCjkFonts().end());
    error.clear();
    const auto font = findFont(candidates, needed, error);
    // ASSERT rather than EXPECT, because the lines below dereference the result.
    ASSERT_TRUE(font) << error;
    EXPECT_NE(font->file(), notAFont);
    const GlyphBox box = font->box(U'京');
    EXPECT_GT(box.x1, box.x0);
    EXPECT_GT(box.y1, box.y0);
}

}  // namespace
