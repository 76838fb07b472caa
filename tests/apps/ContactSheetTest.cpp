// The contact sheet: frames scaled to one thumbnail width, in rows, top left first, on a dark ground.

#include <gtest/gtest.h>

#include "apps/showroom-run/ContactSheet.h"

namespace {

using Platform::Gfx::Format;
using Platform::Gfx::Image;
using Showroom::Run::sheetGutter;

Image solid(int width, int height, const glm::vec4& color) {
    auto image = Image::make(width, height, Format::RGBA8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, color);
    return image;
}

// A pixel counted from the top left, as the sheet is read.
glm::vec4 at(const Image& image, int x, int yFromTop) { return image.pixel(x, image.height - 1 - yFromTop); }

TEST(ContactSheet, ThumbnailsInRowsOfTheColumnsTopLeftFirst) {
    const glm::vec4 red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    // 64x36 frames at 32 across: 32x18 thumbnails; three frames in rows of two.
    const auto sheet = Showroom::Run::makeContactSheet({solid(64, 36, red), solid(64, 36, green), solid(64, 36, blue)}, 2, 32);
    ASSERT_EQ(sheet.width, sheetGutter + 2 * (32 + sheetGutter));
    ASSERT_EQ(sheet.height, sheetGutter + 2 * (18 + sheetGutter));
    const int second = sheetGutter + 32 + sheetGutter;
    const int row2 = sheetGutter + 18 + sheetGutter;
    EXPECT_EQ(at(sheet, sheetGutter + 1, sheetGutter + 1), red);
    EXPECT_EQ(at(sheet, second + 31, sheetGutter + 17), green);
    EXPECT_EQ(at(sheet, sheetGutter, row2), blue);
    // The gutters and the empty cell are ground, not a frame.
    const glm::vec4 ground = at(sheet, 0, 0);
    EXPECT_LT(ground.r + ground.g + ground.b, 0.5f);
    EXPECT_EQ(at(sheet, second + 10, row2 + 5), ground);
    EXPECT_EQ(at(sheet, sheetGutter + 32, sheetGutter + 5), ground);
}

TEST(ContactSheet, ScalingAveragesAndKeepsTheTopAtTheTop) {
    // Top half white, bottom half black, halved: the top row of the thumbnail white, the bottom black,
    // and a column of alternating pixels averages to grey.
    auto frame = solid(4, 4, glm::vec4(0, 0, 0, 1));
    for (int y = 2; y < 4; ++y)
        for (int x = 0; x < 4; ++x) frame.setPixel(x, y, glm::vec4(1, 1, 1, 1));
    frame.setPixel(0, 0, glm::vec4(1, 1, 1, 1));
    const auto sheet = Showroom::Run::makeContactSheet({frame}, 3, 2);
    ASSERT_EQ(sheet.height, sheetGutter * 2 + 2);
    EXPECT_EQ(at(sheet, sheetGutter + 1, sheetGutter), glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(at(sheet, sheetGutter + 1, sheetGutter + 1), glm::vec4(0, 0, 0, 1));
    EXPECT_NEAR(at(sheet, sheetGutter, sheetGutter + 1).r, 0.25f, 0.01f);
    EXPECT_TRUE(Showroom::Run::makeContactSheet({}, 3, 2).empty());
}

}  // namespace
