/*
 * Looks up each character's index in textMap and splits it into an atlas column and row, then
 * publishes both lists as shader globals.
 */
#include "apps/preview/PlateText.h"

#include <vector>

#include "apps/plate-atlas/PlateCharacters.h"
#include "platform/core/PropertyId.h"
#include "platform/render/Shader.h"

namespace Showroom::Preview {

PlateCells plateCells(std::u32string_view text) {
    PlateCells cells;
    // Stopping at eight keeps i + 1 within the nine entries.
    for (std::size_t i = 0; i < text.size() && i < 8; ++i) {
        const std::size_t k = PlateAtlas::textMap.find(text[i]);
        if (k == std::u32string_view::npos) continue;
        // 'A' is character 36, so column 36 mod 8 = 4 and row 36 div 8 = 4.
        cells.xs[i + 1] = static_cast<float>(k % PlateAtlas::atlasColumns);
        cells.ys[i + 1] = static_cast<float>(k / PlateAtlas::atlasColumns);
    }
    return cells;
}

void publishPlateText(std::u32string_view text) {
    const PlateCells cells = plateCells(text);
    // All nine entries are sent, so a shorter text sends zeros for its tail.
    Platform::Shader::setGlobalFloatArray(Platform::PropertyId::of("textX"), std::vector<float>(cells.xs.begin(), cells.xs.end()));
    Platform::Shader::setGlobalFloatArray(Platform::PropertyId::of("textY"), std::vector<float>(cells.ys.begin(), cells.ys.end()));
}

}  // namespace Showroom::Preview
