#pragma once
// Draws the plate's glyph atlas: 8 × 9 square cells in the order of the character table, row 0 at the
// top, white ink coverage on black. Each glyph is centred in its cell inside a margin; the CJK characters
// share one scale and baseline, the Latin letters and digits another, each as large as the widest and the
// tallest of its group allow, so that a plate's characters are of even height.

#include <cstdint>
#include <string>
#include <vector>

#include "apps/plate-atlas/GlyphFont.h"
#include "platform/gfx/Image.h"

namespace PlateAtlas {

struct AtlasOptions {
    int cellSize = 64;     // pixels per cell side
    float margin = 0.08f;  // empty border on each side of a glyph, as a fraction of the cell
};

inline constexpr int minCellSize = 16;
inline constexpr int maxCellSize = 512;
inline constexpr float maxMargin = 0.3f;

// Empty when the options can be drawn; otherwise why not ("cell size 8 is outside 16..512").
std::string checkOptions(const AtlasOptions& options);

// Ink coverage, top row first.
struct AtlasBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;

    std::uint8_t at(int x, int y) const { return coverage[static_cast<std::size_t>(y) * width + x]; }
};

// Requires checkOptions(options) to be empty and `font` to cover the table's characters.
AtlasBitmap drawAtlas(const GlyphFont& font, const AtlasOptions& options);

// White ink on opaque black, as an image (bottom row first) ready for Image::savePng.
Platform::Gfx::Image toImage(const AtlasBitmap& atlas);

}  // namespace PlateAtlas
