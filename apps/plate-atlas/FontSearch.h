#pragma once
// Finds an installed font that can draw every plate character: the CJK fonts of the usual Debian font
// packages (fonts-wqy-zenhei first), tried in order.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/plate-atlas/GlyphFont.h"

namespace PlateAtlas {

// Where the CJK font packages install their files, in order of preference.
const std::vector<std::filesystem::path>& knownCjkFonts();

// The first of `candidates` that is a readable font covering `needed`. With none, returns nothing and sets
// `error` to what each candidate lacked (or that none is installed).
std::optional<GlyphFont> findFont(const std::vector<std::filesystem::path>& candidates, std::u32string_view needed,
                                  std::string& error);

}  // namespace PlateAtlas
