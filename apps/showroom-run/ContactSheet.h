#pragma once
// `showroom-run sheet`: frames side by side in one PNG, a contact sheet. Each frame is scaled to the same
// thumbnail width (box filter, aspect kept) and placed in rows of `columns` on a dark ground with gutters.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/Image.h"

namespace Showroom::Run {

struct ContactSheet {
    std::vector<std::filesystem::path> frames;
    std::filesystem::path out;
    int columns = 3;
    int thumbnailWidth = 640;
};

// Pixels between thumbnails and around them.
inline constexpr int sheetGutter = 8;

// The sheet of `images` (RGBA8 or RGBA32F, any sizes; each scaled to thumbnailWidth); empty for none.
Platform::Gfx::Image makeContactSheet(const std::vector<Platform::Gfx::Image>& images, int columns, int thumbnailWidth);

// Loads the frames, makes the sheet and writes it; false with `error` naming the file that failed.
bool writeContactSheet(const ContactSheet& sheet, std::string& error);

}  // namespace Showroom::Run
