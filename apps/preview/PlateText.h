#pragma once
// The plate text the preview shows: an eight-character text turned into the atlas cells that the plate
// shader reads from the global float arrays "textX" and "textY".

#include <array>
#include <string_view>

namespace Showroom::Preview {

// A sample mainland plate: province, city letter, six characters.
inline constexpr std::u32string_view samplePlateText = U"京AD12345";

// Entry i + 1 holds the atlas column (xs) and row (ys) of character i of the text; entry 0, positions
// past the eighth and characters outside the plate table stay 0.
struct PlateCells {
    std::array<float, 9> xs{};
    std::array<float, 9> ys{};
};

PlateCells plateCells(std::u32string_view text);

// Publishes the cells of `text` as the process-wide "textX" and "textY".
void publishPlateText(std::u32string_view text);

}  // namespace Showroom::Preview
