#pragma once
// One face of a TrueType/OpenType font file (or collection), read with stb_truetype: glyph boxes in font
// units and glyph coverage bitmaps at a given scale. Font files are trusted build inputs.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PlateAtlas {

// A glyph's outline box in font units, y up from the baseline.
struct GlyphBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Coverage 0..255, top row first; (left, top) is the bitmap's corner relative to the glyph origin, y down.
struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;
    std::vector<std::uint8_t> coverage;
};

class GlyphFont {
public:
    // Reads `file` and picks its first face that has an outline for every character of `needed`. On
    // failure returns nothing and sets `error` ("'x.ttf' is not a TrueType or OpenType font").
    static std::optional<GlyphFont> load(const std::filesystem::path& file, std::u32string_view needed, std::string& error);

    GlyphFont(GlyphFont&&) noexcept;
    GlyphFont& operator=(GlyphFont&&) noexcept;
    ~GlyphFont();

    const std::filesystem::path& file() const { return file_; }
    int faceIndex() const { return faceIndex_; }

    GlyphBox box(char32_t c) const;
    // The glyph at `scale` pixels per font unit, its origin shifted right and down by (shiftX, shiftY)
    // pixels (fractions of a pixel place it between pixels).
    GlyphBitmap render(char32_t c, float scale, float shiftX, float shiftY) const;

private:
    struct Face;
    GlyphFont(std::filesystem::path file, int faceIndex, std::unique_ptr<Face> face);

    std::filesystem::path file_;
    int faceIndex_ = 0;
    std::unique_ptr<Face> face_;
};

}  // namespace PlateAtlas
