/*
 * Reads a font file into memory, picks a face that can draw the required characters, and measures
 * and rasterises glyphs through stb_truetype. Loading is the way to a usable font: it returns an
 * object only once a face has passed the check, so box and render look nothing up again. The bytes
 * and the parsed face live together on the heap and are owned by the font, so moving the font
 * leaves them in place.
 */
#include "apps/plate-atlas/GlyphFont.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

namespace PlateAtlas {

// The file's bytes and the face read from them; stb_truetype keeps pointers into `data`.
struct GlyphFont::Face {
    // Must not be resized or replaced once `info` is initialised.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

namespace {

std::string quoted(const std::filesystem::path& file) {
    std::string q = "'";
    q += file.string();
    q += "'";
    return q;
}

std::string codepointName(char32_t c) {
    // Room enough for "U+", up to eight hex digits and the terminator; the letter A gives U+0041.
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

bool hasOutline(const stbtt_fontinfo& info, char32_t c) {
    const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
    return glyph != 0 && !stbtt_IsGlyphEmpty(&info, glyph);
}

}  // namespace

GlyphFont::GlyphFont(std::filesystem::path file, int faceIndex, std::unique_ptr<Face> face)
    : file_(std::move(file)), faceIndex_(faceIndex), face_(std::move(face)) {}
// Defaulted here rather than in the header because destroying the unique_ptr needs the complete
// Face type. A moved-from font has no face, so box and render must not be called on it.
GlyphFont::GlyphFont(GlyphFont&&) noexcept = default;
GlyphFont& GlyphFont::operator=(GlyphFont&&) noexcept = default;
GlyphFont::~GlyphFont() = default;

std::optional<GlyphFont> GlyphFont::load(const std::filesystem::path& file, std::u32string_view needed, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no font file " + quoted(file);
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    auto face = std::make_unique<Face>();
    face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set and is caught here.
    if (!in.good() && !in.eof()) {
        error = "cannot read " + quoted(file);
        return std::nullopt;
    }
    // A font's table directory alone takes 12 bytes; shorter files are not looked into.
    const int faces = face->data.size() < 12 ? 0 : stbtt_GetNumberOfFonts(face->data.data());
    if (faces <= 0) {
        error = quoted(file) + " is not a TrueType or OpenType font";
        return std::nullopt;
    }
    char32_t firstMissing = 0;
    // A collection (.ttc) holds several faces, tried in turn; a face that cannot be read is
    // skipped.
    for (int index = 0; index < faces; ++index) {
        const int offset = stbtt_GetFontOffsetForIndex(face->data.data(), index);
        if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) continue;
        char32_t missing = 0;
        for (char32_t c : needed) {
            if (!hasOutline(face->info, c)) {
                missing = c;
                break;
            }
        }
        if (missing == 0) return GlyphFont(file, index, std::move(face));
        // Only the first readable face's gap is kept for the message; a zero after the loop means
        // that no face could be read.
        if (firstMissing == 0) firstMissing = missing;
    }
    if (firstMissing == 0) {
        error = quoted(file) + " has no face that stb_truetype can read";
    } else {
        error = quoted(file) + " has no glyph for " + codepointName(firstMissing);
    }
    return std::nullopt;
}

GlyphBox GlyphFont::box(char32_t c) const {
    GlyphBox b;
    // The box is in unscaled font units with y pointing up, unlike the bitmap box in render.
    stbtt_GetCodepointBox(&face_->info, static_cast<int>(c), &b.x0, &b.y0, &b.x1, &b.y1);
    return b;
}

GlyphBitmap GlyphFont::render(char32_t c, float scale, float shiftX, float shiftY) const {
    GlyphBitmap bitmap;
    const int cp = static_cast<int>(c);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // This box is in pixels relative to the glyph's origin with y pointing down, so y0 is negative
    // for ink above the baseline. The same scale and shifts must go to the drawing call below, or
    // the ink would not match the box.
    stbtt_GetCodepointBitmapBoxSubpixel(&face_->info, cp, scale, scale, shiftX, shiftY, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return bitmap;
    bitmap.width = x1 - x0;
    bitmap.height = y1 - y0;
    bitmap.left = x0;
    bitmap.top = y0;
    bitmap.coverage.assign(static_cast<std::size_t>(bitmap.width) * bitmap.height, 0);
    // The stride equals the width, so rows are packed without padding, as drawAtlas indexes them.
    stbtt_MakeCodepointBitmapSubpixel(&face_->info, bitmap.coverage.data(), bitmap.width, bitmap.height, bitmap.width, scale,
                                      scale, shiftX, shiftY, cp);
    return bitmap;
}

}  // namespace PlateAtlas
