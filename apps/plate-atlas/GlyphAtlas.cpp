/*
 * Lays out the character table as a grid of cells and rasterises each glyph into its own. Scale
 * and vertical centre are worked out once per character group, then used for every glyph of that
 * group, while horizontal centring is done glyph by glyph. The result is a top-down coverage map,
 * which toImage turns into a bottom-up picture.
 */
#include "apps/plate-atlas/GlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "apps/plate-atlas/PlateCharacters.h"

namespace PlateAtlas {
namespace {

// One scale and one vertical span (font units) for a group of characters drawn alike.
struct GroupLayout {
    // Pixels per font unit.
    float scale = 0;
    // Middle of the group's vertical span in font units, where y points up.
    float centreY = 0;
};

GroupLayout layoutGroup(const GlyphFont& font, bool cjk, float inner) {
    int y0 = std::numeric_limits<int>::max(), y1 = std::numeric_limits<int>::min(), widest = 1;
    for (char32_t c : inkedCharacters()) {
        if (isCjk(c) != cjk) continue;
        const GlyphBox b = font.box(c);
        y0 = std::min(y0, b.y0);
        y1 = std::max(y1, b.y1);
        widest = std::max(widest, b.x1 - b.x0);
    }
    const int tallest = std::max(1, y1 - y0);
    // The larger extent decides the scale, so both fit. For a span of -120 to 880, a widest glyph
    // of 950 and an inner size of 53.76 pixels, the scale is 53.76 / 1000 = 0.05376 and the centre
    // 380.
    return {inner / static_cast<float>(std::max(tallest, widest)), 0.5f * static_cast<float>(y0 + y1)};
}

}  // namespace

std::string checkOptions(const AtlasOptions& options) {
    if (options.cellSize < minCellSize || options.cellSize > maxCellSize) {
        return "cell size " + std::to_string(options.cellSize) + " is outside " + std::to_string(minCellSize) + ".." +
               std::to_string(maxCellSize);
    }
    // Phrased as a negated range test so that NaN, which fails every comparison, is rejected too.
    if (!(options.margin >= 0.0f && options.margin <= maxMargin)) {
        return "margin " + std::to_string(options.margin) + " is outside 0.." + std::to_string(maxMargin);
    }
    return {};
}

AtlasBitmap drawAtlas(const GlyphFont& font, const AtlasOptions& options) {
    const int cell = options.cellSize;
    AtlasBitmap atlas;
    atlas.width = atlasColumns * cell;
    atlas.height = atlasRows * cell;
    atlas.coverage.assign(static_cast<std::size_t>(atlas.width) * atlas.height, 0);

    const float inner = static_cast<float>(cell) * (1.0f - 2.0f * options.margin);
    const GroupLayout groups[2] = {layoutGroup(font, false, inner), layoutGroup(font, true, inner)};
    for (int k = 0; k < static_cast<int>(textMap.size()); ++k) {
        const char32_t c = textMap[k];
        // The space has no ink and its cell stays black.
        if (c == U' ') continue;
        const GroupLayout& group = groups[isCjk(c) ? 1 : 0];
        const GlyphBox b = font.box(c);
        const int left = (k % atlasColumns) * cell, top = (k / atlasColumns) * cell;
        // The glyph's box centre horizontally, its group's span vertically, on the cell's centre.
        const float originX = static_cast<float>(left) + 0.5f * cell - 0.5f * static_cast<float>(b.x0 + b.x1) * group.scale;
        // Font y points up and bitmap y down, so the baseline lies below the cell's centre by the
        // scaled group centre. In a 64 pixel cell at top 0, with scale 0.05376 and centre 380, it
        // is 32 + 20.43 = 52.43.
        const float originY = static_cast<float>(top) + 0.5f * cell + group.centreY * group.scale;
        // Whole pixels place the bitmap and the remainder goes to the rasteriser as a subpixel
        // shift: 52.43 splits into 52 and 0.43.
        const float baseX = std::floor(originX), baseY = std::floor(originY);
        const GlyphBitmap glyph = font.render(c, group.scale, originX - baseX, originY - baseY);
        // Antialiased edges may reach a pixel past the box; nothing is drawn outside the cell.
        for (int y = 0; y < glyph.height; ++y) {
            // The glyph's top is relative to the baseline and negative above it.
            const int ay = static_cast<int>(baseY) + glyph.top + y;
            if (ay < top || ay >= top + cell) continue;
            for (int x = 0; x < glyph.width; ++x) {
                const int ax = static_cast<int>(baseX) + glyph.left + x;
                if (ax < left || ax >= left + cell) continue;
                atlas.coverage[static_cast<std::size_t>(ay) * atlas.width + ax] =
                    glyph.coverage[static_cast<std::size_t>(y) * glyph.width + x];
            }
        }
    }
    return atlas;
}

Platform::Gfx::Image toImage(const AtlasBitmap& atlas) {
    auto image = Platform::Gfx::Image::make(atlas.width, atlas.height, Platform::Gfx::Format::RGBA8);
    for (int y = 0; y < atlas.height; ++y) {
        for (int x = 0; x < atlas.width; ++x) {
            const float ink = static_cast<float>(atlas.at(x, y)) / 255.0f;
            // The row is flipped here because the image counts rows from the bottom.
            image.setPixel(x, atlas.height - 1 - y, {ink, ink, ink, 1.0f});
        }
    }
    return image;
}

}  // namespace PlateAtlas
