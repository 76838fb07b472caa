#pragma once
// The GPU suites' check of one pixel of a frame against its expected colour. Every channel compared must
// lie within `tolerance` of the expected value, and `why` says why the tolerance is that number. On a
// mismatch the test fails at the caller's line naming the pixel, the colours and `why`, and saves the
// frame and a diff (each pixel's largest channel difference from the expected colour, the tolerance
// reading as mid-grey, the checked pixel marked red) as PNG files under the system's temporary folder,
// named after the test; the failure names the files.

#include <source_location>
#include <string_view>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/gfx/Image.h"

namespace TestSupport {

// Red, green, blue and alpha. True when the pixel matched.
bool expectPixel(const Platform::Gfx::Image& image, int x, int y, const glm::vec4& expected, float tolerance,
                 std::string_view why, std::source_location where = std::source_location::current());
// Red, green and blue only (targets whose alpha nothing defines, such as the screen).
bool expectPixel(const Platform::Gfx::Image& image, int x, int y, const glm::vec3& expected, float tolerance,
                 std::string_view why, std::source_location where = std::source_location::current());

// The pixels whose channels differ between two images (a replay against its recording); -1 when the
// sizes differ.
int differingPixels(const Platform::Gfx::Image& a, const Platform::Gfx::Image& b);

}  // namespace TestSupport
