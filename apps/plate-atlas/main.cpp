// plate-atlas: draws the number plate's glyph atlas into a PNG.
//   plate-atlas --out ATLAS.png [--cell N] [--margin F] [--font FILE]
// Exit codes: 0 written, 1 no usable font or the file could not be written, 2 bad arguments.

#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "apps/plate-atlas/FontSearch.h"
#include "apps/plate-atlas/GlyphAtlas.h"
#include "apps/plate-atlas/PlateCharacters.h"

namespace {

int usage(const std::string& problem) {
    std::cerr << "plate-atlas: " << problem << "\n"
              << "usage: plate-atlas --out ATLAS.png [--cell N (" << PlateAtlas::minCellSize << ".." << PlateAtlas::maxCellSize
              << ", default 64)] [--margin F (0.." << PlateAtlas::maxMargin << ", default 0.08)] [--font FILE]\n";
    return 2;
}

template <class T>
std::optional<T> parseNumber(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string out, fontFile;
    PlateAtlas::AtlasOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag != "--out" && flag != "--cell" && flag != "--margin" && flag != "--font") {
            return usage("unknown argument '" + flag + "'");
        }
        if (i + 1 >= args.size()) return usage(flag + " needs a value");
        const std::string& value = args[++i];
        if (flag == "--out") {
            out = value;
        } else if (flag == "--font") {
            fontFile = value;
        } else if (flag == "--cell") {
            const auto cell = parseNumber<int>(value);
            if (!cell) return usage("--cell '" + value + "' is not a whole number");
            options.cellSize = *cell;
        } else {
            const auto margin = parseNumber<float>(value);
            if (!margin) return usage("--margin '" + value + "' is not a number");
            options.margin = *margin;
        }
    }
    if (out.empty()) return usage("--out is required");
    if (const std::string problem = PlateAtlas::checkOptions(options); !problem.empty()) return usage(problem);

    const std::u32string needed = PlateAtlas::inkedCharacters();
    std::string error;
    std::optional<PlateAtlas::GlyphFont> font =
        fontFile.empty() ? PlateAtlas::findFont(PlateAtlas::knownCjkFonts(), needed, error)
                         : PlateAtlas::GlyphFont::load(fontFile, needed, error);
    if (!font) {
        std::cerr << "plate-atlas: " << error << (fontFile.empty() ? ", or pass --font FILE" : "") << "\n";
        return 1;
    }
    const PlateAtlas::AtlasBitmap atlas = PlateAtlas::drawAtlas(*font, options);
    if (!PlateAtlas::toImage(atlas).savePng(out, error)) {
        std::cerr << "plate-atlas: " << error << "\n";
        return 1;
    }
    std::cout << "wrote " << out << " (" << atlas.width << "x" << atlas.height << ", " << font->file().string() << " face "
              << font->faceIndex() << ")\n";
    return 0;
}
