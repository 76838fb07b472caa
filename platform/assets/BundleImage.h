#pragma once
// Decoding of the images inside bundles, which come from the network: PNG through libspng and Radiance
// HDR through our own checked reader, told apart by their magic bytes; nothing else is accepted. Limits
// are set before decoding: the pixel count against BundleLimits::maxTexturePixels (read from the header),
// and every PNG chunk's length against the size of the data itself, so a small file cannot make the
// decoder allocate more than it could hold. Any thread.

#include <span>
#include <string>

#include "platform/assets/BundleLimits.h"
#include "platform/gfx/Image.h"

namespace Platform {

// PNG as RGBA8, HDR as RGBA32F, bottom row first; an empty image with `error` otherwise.
Gfx::Image decodeBundleImage(std::span<const std::byte> data, const BundleLimits& limits, std::string& error);

}  // namespace Platform
