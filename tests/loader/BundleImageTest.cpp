// Bundle images: PNG and Radiance HDR decode with the right orientation and values; hostile files (each
// of which once hung, over-read or over-allocated in the decoder used before) are refused with a message.

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/assets/BundleImage.h"
#include "platform/assets/RadianceHdr.h"

namespace {

using Platform::BundleLimits;
using Platform::decodeBundleImage;
using Platform::Gfx::Image;

std::vector<std::byte> bytesOf(const std::string& text) {
    std::vector<std::byte> out(text.size());
    if (!text.empty()) std::memcpy(out.data(), text.data(), text.size());
    return out;
}

void appendTo(void* context, void* data, int size) {
    auto& out = *static_cast<std::vector<std::byte>*>(context);
    const auto* p = static_cast<const std::byte*>(data);
    out.insert(out.end(), p, p + size);
}

std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// One PNG chunk; `declared` overrides the length field (the data stays as given).
std::string chunk(const std::string& type, const std::string& data, std::int64_t declared = -1) {
    const auto length = declared < 0 ? static_cast<std::uint32_t>(data.size()) : static_cast<std::uint32_t>(declared);
    return be32(length) + type + data + be32(crc32(type + data));
}

std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    const std::string ihdr = be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr);
}

TEST(BundleImageTest, PngDecodesBottomRowFirst) {
    // 2x2: top row red, green; bottom row blue, white (files store the top row first).
    const std::array<std::uint8_t, 16> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    std::vector<std::byte> png;
    ASSERT_TRUE(stbi_write_png_to_func(appendTo, &png, 2, 2, 4, rgba.data(), 8));
    std::string error;
    const Image image = decodeBundleImage(png, BundleLimits{}, error);
    ASSERT_FALSE(image.empty()) << error;
    EXPECT_EQ(image.format, Platform::Gfx::Format::RGBA8);
    EXPECT_EQ(image.pixel(0, 0), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(image.pixel(1, 0), glm::vec4(1, 1, 1, 128.0f / 255.0f));
    EXPECT_EQ(image.pixel(0, 1), glm::vec4(1, 0, 0, 1));
}

TEST(BundleImageTest, HdrDecodesFlatAndRunLengthLines) {
    // Widths below 8 are written flat, wider ones run-length encoded.
    for (const int width : {3, 40}) {
        SCOPED_TRACE(width);
        const int height = 3;
        std::vector<float> rgb(static_cast<std::size_t>(width) * height * 3);
        for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = 0.25f + static_cast<float>(i % 7) * 1.5f;
        std::vector<std::byte> hdr;
        ASSERT_TRUE(stbi_write_hdr_to_func(appendTo, &hdr, width, height, 3, rgb.data()));
        std::string error;
        const Image image = decodeBundleImage(hdr, BundleLimits{}, error);
        ASSERT_FALSE(image.empty()) << error;
        ASSERT_EQ(image.width, width);
        ASSERT_EQ(image.height, height);
        EXPECT_EQ(image.format, Platform::Gfx::Format::RGBA32F);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // File row 0 is the top: image row height - 1.
                const float* expected = &rgb[(static_cast<std::size_t>(height - 1 - y) * width + x) * 3];
                const glm::vec4 got = image.pixel(x, y);
                // RGBE keeps 8 bits of mantissa under one exponent per pixel: each channel is within
                // 1/128 of the pixel's largest channel.
                const float largest = std::max({expected[0], expected[1], expected[2]});
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], expected[c], largest / 128.0f) << x << "," << y;
                EXPECT_EQ(got.a, 1.0f);
            }
    }
}

TEST(BundleImageTest, HostileImagesAreRefusedWithAReason) {
    const std::string hdrHead = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 16\n";
    BundleLimits limits;
    limits.maxTexturePixels = 1 << 16;
    const struct {
        const char* name;
        std::string data;
        const char* error;
    } cases[] = {
        // Once looped for ever: a run-length line cut at the end of a 50-byte file.
        {"hdr line cut short", "#?RADIANCE\n\n-Y 1 +X 16\n" + std::string("\x02\x02\x00\x10\x90\x05\x90\x05\x90\x05\x83\x01", 12),
         "line 0: the data ends inside a run-length line"},
        {"hdr run past its line", hdrHead + std::string("\x02\x02\x00\x10\xff\x01", 6) + std::string(40, '\x01'), "a run passes the end of its line"},
        {"hdr empty stretch", hdrHead + std::string("\x02\x02\x00\x10\x00\x01", 6) + std::string(40, '\x01'), "empty stretch"},
        {"hdr line of another width", hdrHead + std::string("\x02\x02\x00\x11", 4) + std::string(40, '\x01'), "another width"},
        {"hdr huge size in a few bytes", "#?RADIANCE\n\n-Y 256 +X 256\n" + std::string(64, '\x02'), "too short for an image of 256x256"},
        {"hdr beyond the pixel limit", "#?RADIANCE\n\n-Y 30000 +X 30000\n", "image of 30000x30000 pixels exceeds the limit of 65536 pixels"},
        {"hdr without header end", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n", "the header has no end"},
        {"hdr of another pixel format", "#?RADIANCE\nFORMAT=32-bit_rle_xyze\n\n-Y 1 +X 1\n\x01\x01\x01\x80", "only 32-bit_rle_rgbe"},
        {"hdr bad resolution", "#?RADIANCE\n\n-Y -1 +X 4\n", "a bad resolution line"},
        // Once read past its buffer: stb converted a 16-bit PGM twice. Only PNG and HDR are images.
        {"16-bit pgm", "P5\n4 4\n65535\n" + std::string(32, '\x7f'), "not a PNG or Radiance HDR image"},
        {"empty", "", "not a PNG or Radiance HDR image"},
        // Once asked for 1.75 GiB: an image-data chunk declaring far more than the file holds.
        {"png chunk longer than the file", pngHeader(16, 16) + chunk("IDAT", "xx", 0x70000000), "bad PNG"},
        // Once "not a PNG": refused by its size, before any decoding.
        {"png beyond the pixel limit", pngHeader(65535, 65535) + chunk("IEND", ""), "image of 65535x65535 pixels exceeds the limit of 65536 pixels"},
        {"png with a bad checksum", [] {
             std::string png = pngHeader(4, 4) + chunk("IDAT", std::string(8, 'x')) + chunk("IEND", "");
             png[30] ^= 1;  // in the header chunk's checksum
             return png;
         }(), "bad PNG"},
        {"png cut after its header", pngHeader(4, 4), "bad PNG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const Image image = decodeBundleImage(bytesOf(c.data), limits, error);
        EXPECT_TRUE(image.empty());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
