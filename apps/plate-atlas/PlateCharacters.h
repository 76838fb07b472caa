#pragma once
// The number plate's character table: the order of the glyph atlas cells that the plate shader reads
// through "textX"/"textY". Character k sits in column k mod 8, row k div 8 (row 0 at the top).

#include <string_view>

namespace PlateAtlas {

inline constexpr int atlasColumns = 8;
inline constexpr int atlasRows = 9;
// 36 plate characters, the capitals without I and O, 0 to 2, the blank (cell 63), 3 to 9; cell 71 has no
// character.
inline constexpr std::u32string_view textMap =
    U"京津冀晋蒙辽吉黑苏浙皖闽赣鲁豫鄂粤桂琼渝川贵云藏甘青宁新港澳湘陕警沪学台ABCDEFGHJKLMNPQRSTUVWXYZ012 3456789";
inline constexpr int blankCell = 63;
static_assert(textMap.size() == 71 && textMap[blankCell] == U' ');

// The characters that carry ink: the table without its blank.
std::u32string inkedCharacters();

// True for the CJK plate characters, which are laid out apart from the Latin letters and digits.
constexpr bool isCjk(char32_t c) { return c >= 0x2E80; }

}  // namespace PlateAtlas
