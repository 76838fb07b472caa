#pragma once
// A checked reader of Radiance HDR images (".hdr", RGBE pixels, flat or run-length encoded scanlines),
// for data from outside: every count and run is checked against the line and the data left, the pixel
// count against a limit before anything is allocated for it, and the data must be large enough for the
// size it declares (a run-length line takes at least a few bytes per 127 pixels), so reading takes time
// and memory in proportion to the input. Any thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/gfx/Image.h"

namespace Platform {

// Whether the data starts like a Radiance HDR file ("#?RADIANCE" or "#?RGBE").
bool isRadianceHdr(std::span<const std::byte> data);

// The image as RGBA32F (alpha 1), bottom row first; an empty image with `error` when the data is not a
// well-formed HDR file or declares more than `maxPixels` pixels.
Gfx::Image readRadianceHdr(std::span<const std::byte> data, std::uint64_t maxPixels, std::string& error);

}  // namespace Platform
