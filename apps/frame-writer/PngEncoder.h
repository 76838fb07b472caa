#pragma once
// Writes 8-bit RGBA images as PNG files through libspng (zlib), tuned for speed: the Sub filter with zlib's
// run-length matching encodes a rendered 1280x720 frame about six times faster than stb's writer and still
// smaller (smooth gradients and flat backgrounds are runs after the Sub filter).

#include <filesystem>
#include <string>

#include "platform/gfx/Image.h"

namespace Showroom::FrameWriter {

// zlib levels 1..9 (with run-length matching the level changes little); the runner's default.
inline constexpr int fastCompressionLevel = 1;

// Writes `image` (bottom row first, RGBA8 or RGBA32F clamped to 0..1) top row first. False with `error`
// ("cannot write 'a.png': ...") on failure.
bool writePng(const Platform::Gfx::Image& image, const std::filesystem::path& path, std::string& error,
              int compressionLevel = fastCompressionLevel);

}  // namespace Showroom::FrameWriter
