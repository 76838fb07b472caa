// plate-atlas: draws the number plate's glyph atlas into a PNG.
//   plate-atlas --out ATLAS.png [--cell N] [--margin F] [--font FILE]   (--help, --version)
// Exit codes: 0 written, 1 no usable font or the file could not be written, 2 bad arguments.

#include <iostream>
#include <optional>
#include <string>

#include "apps/cli/ToolCommandLine.h"
#include "apps/plate-atlas/FontSearch.h"
#include "apps/plate-atlas/GlyphAtlas.h"
#include "apps/plate-atlas/PlateCharacters.h"

int main(int argc, char** argv) {
    CLI::App app{"Draws the number plate's glyph atlas into a PNG.", "plate-atlas"};
    Showroom::Cli::setUp(app);
    std::string out, fontFile;
    // The initial values in this struct are the defaults: CLI11 writes into its fields only when a
    // flag is given, and capture_default_str shows the untouched values in --help.
    PlateAtlas::AtlasOptions options;
    app.add_option("--out", out, "the PNG to write")->required();
    app.add_option("--cell", options.cellSize,
                   "cell size in pixels (" + std::to_string(PlateAtlas::minCellSize) + ".." + std::to_string(PlateAtlas::maxCellSize) + ")")
        ->capture_default_str();
    app.add_option("--margin", options.margin, "margin around a glyph, a share of the cell (0.." + std::to_string(PlateAtlas::maxMargin) + ")")
        ->capture_default_str();
    app.add_option("--font", fontFile, "the font file (default: the first installed CJK font that has every plate character)");
    // A value here is the exit code to end with at once; an empty result means carry on.
    if (const auto code = Showroom::Cli::parse(app, argc, argv)) return *code;
    // An empty string means the options passed. This runs before the font search, so bad numbers
    // end the run without a font file being opened.
    if (const std::string problem = PlateAtlas::checkOptions(options); !problem.empty()) return Showroom::Cli::fail(app, problem);

    // The blank is left out because load wants an outline for each needed character, and a space
    // normally has none.
    const std::u32string needed = PlateAtlas::inkedCharacters();
    std::string error;
    std::optional<PlateAtlas::GlyphFont> font =
        fontFile.empty() ? PlateAtlas::findFont(PlateAtlas::knownCjkFonts(), needed, error)
                         : PlateAtlas::GlyphFont::load(fontFile, needed, error);
    if (!font) {
        // The hint is added only after a search, since a user who named a font already knows the
        // flag.
        std::cerr << "plate-atlas: " << error << (fontFile.empty() ? ", or pass --font FILE" : "") << "\n";
        return 1;
    }
    const PlateAtlas::AtlasBitmap atlas = PlateAtlas::drawAtlas(*font, options);
    // The same error string is reused; past the font check it matters only if this save fails.
    if (!PlateAtlas::toImage(atlas).savePng(out, error)) {
        std::cerr << "plate-atlas: " << error << "\n";
        return 1;
    }
    std::cout << "wrote " << out << " (" << atlas.width << "x" << atlas.height << ", " << font->file().string() << " face "
              << font->faceIndex() << ")\n";
    return 0;
}
