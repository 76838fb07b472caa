/*
 * Both expectPixel() overloads go through check(), which rejects coordinates outside the image,
 * then compares the largest channel difference with the tolerance. Only on a mismatch does
 * saveFrameAndDiff() write the two images and add their paths to the message. The failures are
 * non-fatal and placed at the caller's source location, so a test that should stop there has to
 * act on the returned bool. differingPixels() stands apart: it compares exactly and reports no
 * failure itself.
 */
#include "tests/support/ExpectPixel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

namespace TestSupport {
namespace {

// "Suite.Case" of the running test, with the characters a file name should not hold replaced.
std::string testFileStem() {
    // GoogleTest returns null here when no test is running.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string stem = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside-a-test";
    // Parameterised tests have slashes in their names, as in "Cases/AnimFrames", which would
    // otherwise be taken for folders. The cast matters because std::isalnum is undefined for
    // negative char values.
    for (char& c : stem)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
    return stem;
}

// Largest difference over the first `channels` channels.
float difference(const glm::vec4& a, const glm::vec4& b, int channels) {
    float d = 0.0f;
    for (int c = 0; c < channels; ++c) d = std::max(d, std::fabs(a[c] - b[c]));
    return d;
}

// Writes the frame and its diff; returns the note for the failure message.
std::string saveFrameAndDiff(const Platform::Gfx::Image& image, int x, int y, const glm::vec4& expected, float tolerance,
                             int channels) {
    // Error codes instead of exceptions: a folder that cannot be made turns into a note, and the
    // pixel failure itself is still reported.
    std::error_code ec;
    const auto folder = std::filesystem::temp_directory_path(ec) / "showroom-gpu-failures";
    std::filesystem::create_directories(folder, ec);
    if (ec) return "\n(frame not saved: " + ec.message() + ")";
    // The coordinates keep the files of two failing pixels in one test apart.
    const std::string stem = testFileStem() + "-" + std::to_string(x) + "x" + std::to_string(y);
    const auto framePath = folder / (stem + "-frame.png");
    const auto diffPath = folder / (stem + "-diff.png");

    Platform::Gfx::Image diff = Platform::Gfx::Image::make(image.width, image.height, Platform::Gfx::Format::RGBA8);
    // A difference equal to the tolerance comes out as 0.5. With a tolerance of 0.02 the scale is
    // 25, so 0.02 gives mid-grey and 0.04 or more gives white. A tolerance of zero would divide by
    // zero; there a difference of 1/255 already gives white.
    const float scale = tolerance > 0.0f ? 0.5f / tolerance : 255.0f;
    for (int py = 0; py < image.height; ++py) {
        for (int px = 0; px < image.width; ++px) {
            const float d = std::min(1.0f, difference(image.pixel(px, py), expected, channels) * scale);
            diff.setPixel(px, py, glm::vec4(d, d, d, 1.0f));
        }
    }
    // Set after the loop, which would otherwise paint over the mark.
    diff.setPixel(x, y, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));

    std::string error;
    std::ostringstream note;
    // The diff is tried only once the frame is saved, so `error` belongs to the save that failed.
    if (image.savePng(framePath, error) && diff.savePng(diffPath, error))
        note << "\nframe: " << framePath.string() << "\ndiff:  " << diffPath.string();
    else
        note << "\n(frame not saved: " << error << ")";
    return note.str();
}

bool check(const Platform::Gfx::Image& image, int x, int y, const glm::vec4& expected, int channels, float tolerance,
           std::string_view why, const std::source_location& where) {
    std::ostringstream message;
    // Has to come before image.pixel(), and returns without saving images because there is no
    // pixel to mark.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        message << "pixel (" << x << ", " << y << ") lies outside the " << image.width << "x" << image.height << " frame";
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << message.str();
        return false;
    }
    const glm::vec4 got = image.pixel(x, y);
    // The bound is inclusive, so a tolerance of 0 still accepts an exact match.
    if (difference(got, expected, channels) <= tolerance) return true;
    message << "pixel (" << x << ", " << y << ") is (" << got.r << ", " << got.g << ", " << got.b;
    if (channels == 4) message << ", " << got.a;
    message << "), expected (" << expected.r << ", " << expected.g << ", " << expected.b;
    if (channels == 4) message << ", " << expected.a;
    message << ") within " << tolerance << ": " << why;
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << message.str() << saveFrameAndDiff(image, x, y, expected, tolerance, channels);
    return false;
}

}  // namespace

bool expectPixel(const Platform::Gfx::Image& image, int x, int y, const glm::vec4& expected, float tolerance,
                 std::string_view why, std::source_location where) {
    return check(image, x, y, expected, 4, tolerance, why, where);
}

bool expectPixel(const Platform::Gfx::Image& image, int x, int y, const glm::vec3& expected, float tolerance,
                 std::string_view why, std::source_location where) {
    // The alpha of 1 only fills the vec4; with three channels it is neither compared nor printed.
    return check(image, x, y, glm::vec4(expected, 1.0f), 3, tolerance, why, where);
}

// No tolerance applies and alpha counts too. A pixel adds one however many of its channels differ.
int differingPixels(const Platform::Gfx::Image& a, const Platform::Gfx::Image& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int differing = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++differing;
    return differing;
}

}  // namespace TestSupport
