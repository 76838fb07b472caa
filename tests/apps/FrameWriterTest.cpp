// The runner's PNG writer: files decode back to the pixels given (top row first in the file, bottom row first
// in the image, float images clamped), frames are written in order off the caller's thread, and the first
// failure is reported and stops the writer.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "apps/frame-writer/FrameWriter.h"
#include "apps/frame-writer/PngEncoder.h"
#include "platform/gfx/Image.h"

namespace {

namespace fs = std::filesystem;
using Platform::Gfx::Format;
using Platform::Gfx::Image;

// A picture with a different colour in every pixel and a see-through corner.
Image gradient(int width, int height, Format format) {
    // Both sides must be at least 2, because the red and green ramps divide by width - 1 and
    // height - 1. Red grows with x and green with y, so a mirrored or upside-down picture no
    // longer matches.
    Image image = Image::make(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, {float(x) / float(width - 1), float(y) / float(height - 1), float((x * 7 + y * 13) % 256) / 255.0f,
                                  x == 0 && y == 0 ? 0.0f : 1.0f});
    return image;
}

class FrameWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("frame-writer-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The seed is 0 unless the tests are shuffled, so runs share this folder name and an
        // interrupted one can leave files behind; they have to go before the test looks at what
        // exists.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The sizes are checked first so that the loop reads no pixel outside `read`. A failed ASSERT
    // returns only from this helper, and the calling test carries on.
    static void expectSame(const Image& written, const Image& read) {
        ASSERT_EQ(read.width, written.width);
        ASSERT_EQ(read.height, written.height);
        for (int y = 0; y < written.height; ++y)
            for (int x = 0; x < written.width; ++x) {
                const glm::vec4 a = written.pixel(x, y), b = read.pixel(x, y);
                // Rounding to 8 bits moves a channel by at most half a step of 1/255, and the 1e-6
                // leaves room for float arithmetic. Red 1/36 at width 37 is 7.08 steps, is stored
                // as 7 and comes back 0.0003 lower, within the 0.002 allowed.
                for (int c = 0; c < 4; ++c) ASSERT_NEAR(a[c], b[c], 0.5f / 255.0f + 1e-6f) << x << "," << y << " channel " << c;
            }
    }

    fs::path folder;
};

TEST_F(FrameWriterTest, PngDecodesBackToTheImage) {
    for (const Format format : {Format::RGBA8, Format::RGBA32F}) {
        const Image image = gradient(37, 23, format);
        // Both formats use the same path, so the second pass also needs writePng to replace an
        // existing file.
        const fs::path path = folder / "frame.png";
        std::string error;
        ASSERT_TRUE(Showroom::FrameWriter::writePng(image, path, error)) << error;
        const Image read = Image::load(path, error);
        ASSERT_FALSE(read.empty()) << error;
        expectSame(image, read);
    }
}

TEST_F(FrameWriterTest, FloatChannelsAreClamped) {
    Image image = Image::make(2, 1, Format::RGBA32F);
    image.setPixel(0, 0, {-1.0f, 2.0f, 0.5f, 1.0f});
    image.setPixel(1, 0, {0.25f, 0.0f, 1.0f, 3.0f});
    const fs::path path = folder / "clamped.png";
    std::string error;
    ASSERT_TRUE(Showroom::FrameWriter::writePng(image, path, error)) << error;
    const Image read = Image::load(path, error);
    ASSERT_FALSE(read.empty()) << error;
    // Exact comparison works because the expected values are whole 8-bit steps: 0.5 * 255 = 127.5
    // rounds up to 128, and 0.25 * 255 = 63.75 to 64. The alpha of 3 ends at 1.
    EXPECT_EQ(read.pixel(0, 0), glm::vec4(0.0f, 1.0f, 128.0f / 255.0f, 1.0f));
    EXPECT_EQ(read.pixel(1, 0), glm::vec4(64.0f / 255.0f, 0.0f, 1.0f, 1.0f));
}

TEST_F(FrameWriterTest, QueuedFramesAreAllWrittenByFinish) {
    Showroom::FrameWriter::FrameWriter writer(2);
    std::string error;
    for (int i = 0; i < 6; ++i) {
        Image image = gradient(16, 8, Format::RGBA8);
        image.setPixel(0, 0, {float(i) / 255.0f, 0.0f, 0.0f, 1.0f});  // which frame it is
        ASSERT_TRUE(writer.write(std::move(image), folder / (std::string("f").append(std::to_string(i)).append(".png")), error)) << error;
    }
    // The files and the count are looked at only after finish, since write may return before its
    // frame is on disk.
    ASSERT_TRUE(writer.finish(error)) << error;
    EXPECT_EQ(writer.written(), 6u);
    for (int i = 0; i < 6; ++i) {
        const Image read = Image::load(folder / (std::string("f").append(std::to_string(i)).append(".png")), error);
        ASSERT_FALSE(read.empty()) << error;
        // Red i/255 is exactly byte i, so frame 3 must read back as 3/255; a picture saved under
        // another frame's name would show here.
        EXPECT_EQ(read.pixel(0, 0).r, float(i) / 255.0f);
    }
}

TEST_F(FrameWriterTest, FirstFailureIsReportedAndStopsTheWriter) {
    struct Case {
        const char* name;
        Image image;
        fs::path path;
        const char* expected;
    };
    const Case cases[] = {
        {"missing folder", gradient(4, 4, Format::RGBA8), folder / "no-such-folder" / "a.png", "no-such-folder"},
        {"empty image", Image{}, folder / "empty.png", "empty image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A failure stays with its writer, so each case needs a new one.
        Showroom::FrameWriter::FrameWriter writer;
        std::string error;
        // Success here means only that the frame was accepted; the bad path or empty image comes
        // to light in finish.
        ASSERT_TRUE(writer.write(c.image, c.path, error)) << error;
        EXPECT_FALSE(writer.finish(error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        std::string later;
        EXPECT_FALSE(writer.write(gradient(4, 4, Format::RGBA8), folder / "later.png", later));
        // A write after the failure is refused with the first error's text, not a new one, and
        // leaves no file.
        EXPECT_EQ(later, error);
        EXPECT_FALSE(fs::exists(folder / "later.png"));
    }
}

}  // namespace
