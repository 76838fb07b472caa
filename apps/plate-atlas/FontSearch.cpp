/*
 * Tries font files in the given order and returns the first that loads with all the needed
 * characters. Files that are absent are passed over silently, while the reasons for those present
 * but unusable are gathered, so the final error tells a missing font from an unsuitable one.
 */
#include "apps/plate-atlas/FontSearch.h"

namespace PlateAtlas {

const std::vector<std::filesystem::path>& knownCjkFonts() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::filesystem::path> fonts{
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",            // fonts-wqy-zenhei
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",          // fonts-wqy-microhei
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",  // fonts-noto-cjk
        "/usr/share/fonts/truetype/arphic/uming.ttc",              // fonts-arphic-uming
        "/usr/share/fonts/truetype/arphic/ukai.ttc",               // fonts-arphic-ukai
        "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",  // fonts-droid-fallback
    };
    return fonts;
}

std::optional<GlyphFont> findFont(const std::vector<std::filesystem::path>& candidates, std::u32string_view needed,
                                  std::string& error) {
    std::string unusable;
    for (const auto& file : candidates) {
        std::error_code ec;
        // With an error code the check does not throw; a path that cannot be examined counts as
        // absent.
        if (!std::filesystem::exists(file, ec)) continue;
        std::string why;
        if (auto font = GlyphFont::load(file, needed, why)) return font;
        if (!unusable.empty()) unusable += "; ";
        unusable += why;
    }
    if (!unusable.empty()) {
        error = "no usable CJK font: " + unusable;
    } else {
        error = "no CJK font installed (looked for";
        for (const auto& file : candidates) {
            error += ' ';
            error += file.string();
        }
        error += "); install fonts-wqy-zenhei";
    }
    return std::nullopt;
}

}  // namespace PlateAtlas
