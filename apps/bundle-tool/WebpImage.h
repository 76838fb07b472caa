#pragma once
// WebP images (glTF's EXT_texture_webp) turned into PNG at pack time: the module reads PNG and JPEG only.

#include <cstddef>
#include <string>
#include <vector>

namespace BundleTool {

// The PNG of a WebP file's pixels; false with `error` when it cannot be decoded.
bool webpToPng(const std::vector<std::byte>& webp, std::vector<std::byte>& png, std::string& error);

}  // namespace BundleTool
