// viewer-font-gen: draws the viewer's overlay glyph atlas (printable ASCII) from a monospaced font and
// writes it as a C++ source defining Showroom::Viewer::overlayFont(). Run by the build.
// Exit codes: 0 written, 1 the font or the output failed, 2 bad arguments.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "apps/cli/ToolCommandLine.h"
#include "apps/plate-atlas/GlyphFont.h"

namespace {

constexpr int columns = 16;
constexpr char32_t first = U' ';
constexpr char32_t last = U'~';

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("Draws the viewer's overlay glyph atlas into a C++ source.", "viewer-font-gen");
    Showroom::Cli::setUp(app);
    std::string font;
    std::string out;
    int cellHeight = 20;
    app.add_option("--font", font, "a monospaced TrueType font")->required();
    app.add_option("--out", out, "the C++ source to write")->required();
    app.add_option("--cell-height", cellHeight, "pixels per cell, top to bottom")->check(CLI::Range(8, 64));
    if (auto code = Showroom::Cli::parse(app, argc, argv)) return *code;

    std::u32string characters;
    for (char32_t c = first; c <= last; ++c) characters += c;
    std::string error;
    auto face = PlateAtlas::GlyphFont::load(font, U"ABCgjy09", error);
    if (!face) {
        std::cerr << "viewer-font-gen: " << error << "\n";
        return 1;
    }
    // One scale for every glyph: the tallest ascent and deepest descent fill the cell with a pixel spare.
    int ascent = 0;
    int descent = 0;
    int widest = 0;
    for (char32_t c : characters) {
        const auto box = face->box(c);
        ascent = std::max(ascent, box.y1);
        descent = std::min(descent, box.y0);
        widest = std::max(widest, box.x1 - box.x0);
    }
    const float scale = float(cellHeight - 2) / float(ascent - descent);
    const int cellWidth = std::max(4, int(std::ceil(float(widest) * scale)) + 2);
    const int rows = int((characters.size() + columns - 1) / columns);
    const int width = cellWidth * columns;
    std::vector<unsigned char> atlas(std::size_t(width) * std::size_t(cellHeight * rows), 0);
    const float baseline = 1.0f + float(ascent) * scale;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        const auto box = face->box(c);
        const int cellX = int(i % columns) * cellWidth;
        const int cellY = int(i / columns) * cellHeight;
        // Centred across the cell (the font is monospaced), on the shared baseline.
        const float originX = (float(cellWidth) - float(box.x1 - box.x0) * scale) * 0.5f - float(box.x0) * scale;
        const int ox = int(std::floor(originX));
        const int oy = int(std::floor(baseline));
        const auto bitmap = face->render(c, scale, originX - float(ox), baseline - float(oy));
        for (int y = 0; y < bitmap.height; ++y) {
            for (int x = 0; x < bitmap.width; ++x) {
                const int px = ox + bitmap.left + x;
                const int py = oy + bitmap.top + y;
                if (px < 0 || py < 0 || px >= cellWidth || py >= cellHeight) continue;
                auto& dst = atlas[std::size_t(cellY + py) * std::size_t(width) + std::size_t(cellX + px)];
                dst = std::max(dst, bitmap.coverage[std::size_t(y * bitmap.width + x)]);
            }
        }
    }

    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << "// Written by viewer-font-gen from " << std::string(font) << "; do not edit.\n"
         << "#include \"apps/showroom-viewer/OverlayFont.h\"\n\nnamespace Showroom::Viewer {\nnamespace {\n"
         << "const unsigned char coverage[] = {";
    for (std::size_t i = 0; i < atlas.size(); ++i) file << (i % 32 == 0 ? "\n" : "") << int(atlas[i]) << ",";
    file << "\n};\n}  // namespace\n\nconst OverlayFont& overlayFont() {\n    static const OverlayFont font{" << cellWidth << ", "
         << cellHeight << ", " << columns << ", " << rows << ", coverage};\n    return font;\n}\n\n}  // namespace Showroom::Viewer\n";
    if (!file.flush()) {
        std::cerr << "viewer-font-gen: cannot write " << out << "\n";
        return 1;
    }
    return 0;
}
