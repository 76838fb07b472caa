/*
 * Decodes WebP bytes to RGBA pixels and encodes those as PNG in memory. The header alone is read
 * first, so an oversized image is refused before its pixels are decoded. Each failure sets the
 * error and returns false.
 */
#include "apps/bundle-tool/WebpImage.h"

#include <stb_image_write.h>
#include <webp/decode.h>

#include <memory>

#include "platform/assets/BundleLimits.h"

namespace BundleTool {

bool webpToPng(const std::vector<std::byte>& webp, std::vector<std::byte>& png, std::string& error) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(webp.data());
    int width = 0, height = 0;
    if (!WebPGetInfo(data, webp.size(), &width, &height)) {
        error = "not a WebP image";
        return false;
    }
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > Platform::BundleLimits{}.maxTexturePixels) {
        error = std::to_string(width) + "x" + std::to_string(height) + " is over the module's texture pixel limit";
        return false;
    }
    // WebPDecodeRGBA allocates the pixels, which have to go back through WebPFree on each return
    // below.
    const std::unique_ptr<std::uint8_t, void (*)(void*)> rgba(WebPDecodeRGBA(data, webp.size(), &width, &height), WebPFree);
    if (!rgba) {
        error = "the WebP data cannot be decoded";
        return false;
    }
    // The callback appends, so old content must go first; the failures above leave `png` as it
    // was.
    png.clear();
    const auto append = [](void* context, void* bytes, int length) {
        auto& out = *static_cast<std::vector<std::byte>*>(context);
        const auto* p = static_cast<const std::byte*>(bytes);
        out.insert(out.end(), p, p + length);
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.get(), width * 4)) {
        error = "the pixels cannot be written as PNG";
        return false;
    }
    return true;
}

}  // namespace BundleTool
