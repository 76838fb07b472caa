/*
 * Holds CPU pixels and moves them between memory and image files through stb. load() reads a file
 * whole and passes it to decode(), which checks the header before it decodes and copies the result
 * into storage from make(). On the way out, encodePng() and savePng() both go through fileRows(),
 * which reads each texel with pixel() and turns the rows over. Failures come back as an empty
 * image or false plus an error text.
 */
#include "platform/gfx/Image.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>

#include <stb_image.h>
#include <stb_image_write.h>

namespace Platform::Gfx {
namespace {

// Decoded sizes above this are refused before any allocation, whatever the file header claims.
constexpr int maxDecodedSide = 16384;

// Adding 0.5 rounds to the nearest byte: 0.5 becomes 128 and 1.0 stays 255. A byte read by pixel()
// and written again keeps its value.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

Image Image::make(int width, int height, Format format) {
    Image image;
    image.width = width;
    image.height = height;
    image.format = format;
    // Texels always have four channels, so any format other than RGBA32F gets 4 bytes each.
    const int bpp = format == Format::RGBA32F ? 16 : 4;
    // Widening before the multiplication keeps the product out of int range limits: 16384 * 16384
    // * 16 is 2^32. The zero fill makes a new image transparent black.
    image.pixels.assign(static_cast<std::size_t>(width) * height * bpp, std::byte{0});
    return image;
}

glm::vec4 Image::pixel(int x, int y) const {
    // Reads outside the image give transparent black instead of failing.
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::vec4(0.0f);
    // With width 4, texel (1, 2) has index 9, at byte 36 in RGBA8 or byte 144 in RGBA32F.
    const std::size_t i = static_cast<std::size_t>(y) * width + x;
    if (format == Format::RGBA32F) {
        glm::vec4 v;
        std::memcpy(&v[0], pixels.data() + i * 16, 16);
        return v;
    }
    const auto* p = reinterpret_cast<const std::uint8_t*>(pixels.data()) + i * 4;
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

// Writes outside the image are ignored. Float images store the value as it is, while byte images
// clamp it, so 1.5 is kept in one and becomes 255 in the other.
void Image::setPixel(int x, int y, const glm::vec4& v) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const std::size_t i = static_cast<std::size_t>(y) * width + x;
    if (format == Format::RGBA32F) {
        std::memcpy(pixels.data() + i * 16, &v[0], 16);
        return;
    }
    auto* p = reinterpret_cast<std::uint8_t*>(pixels.data()) + i * 4;
    for (int c = 0; c < 4; ++c) p[c] = toByte(v[c]);
}

Image Image::decode(const std::vector<std::byte>& file, const std::string& name, std::string& error) {
    // stb takes the length as an int, so a longer file must be turned away before the cast below.
    if (file.empty() || file.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "cannot decode '" + name + "': empty or too large";
        return {};
    }
    const auto* bytes = reinterpret_cast<const stbi_uc*>(file.data());
    const int length = static_cast<int>(file.size());
    int w = 0, h = 0, channels = 0;
    // Reads the dimensions without decoding the pixels, so the size limit can be applied before
    // stb allocates them.
    if (!stbi_info_from_memory(bytes, length, &w, &h, &channels)) {
        error = "cannot decode '" + name + "': " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown format");
        return {};
    }
    if (w < 1 || h < 1 || w > maxDecodedSide || h > maxDecodedSide) {
        error = "cannot decode '" + name + "': size " + std::to_string(w) + "x" + std::to_string(h) + " is outside 1.." +
                std::to_string(maxDecodedSide);
        return {};
    }
    // Files store the top row first; images keep the bottom row first.
    stbi_set_flip_vertically_on_load_thread(1);
    Image image;
    if (stbi_is_hdr_from_memory(bytes, length)) {
        // Asking for 4 channels makes stb's buffer match the RGBA32F layout byte for byte,
        // whatever the file holds. The buffer belongs to stb and is freed once copied.
        float* data = stbi_loadf_from_memory(bytes, length, &w, &h, &channels, 4);
        if (data) {
            image = make(w, h, Format::RGBA32F);
            std::memcpy(image.pixels.data(), data, image.pixels.size());
            stbi_image_free(data);
        }
    } else {
        stbi_uc* data = stbi_load_from_memory(bytes, length, &w, &h, &channels, 4);
        if (data) {
            image = make(w, h, Format::RGBA8);
            std::memcpy(image.pixels.data(), data, image.pixels.size());
            stbi_image_free(data);
        }
    }
    // The flip setting outlives the call, so it is switched off again for later stb loads on this
    // thread.
    stbi_set_flip_vertically_on_load_thread(0);
    // A failed load in either branch leaves `image` empty, so one check covers both.
    if (image.empty())
        error = "cannot decode '" + name + "': " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown error");
    return image;
}

Image Image::load(const std::filesystem::path& path, std::string& error) {
    // Binary mode prevents newline translation, which would corrupt image data on Windows.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open '" + path.string() + "'";
        return {};
    }
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> file(raw.size());
    if (!raw.empty()) std::memcpy(file.data(), raw.data(), raw.size());
    return decode(file, path.string(), error);
}

// 8-bit RGBA rows, top row first as files store them.
std::vector<std::uint8_t> Image::fileRows() const {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        // With height 3, y = 0 goes to row 2 and y = 2 to row 0.
        const int row = height - 1 - y;
        for (int x = 0; x < width; ++x) {
            const auto v = pixel(x, y);
            auto* p = &rgba[(static_cast<std::size_t>(row) * width + x) * 4];
            for (int c = 0; c < 4; ++c) p[c] = toByte(v[c]);
        }
    }
    return rgba;
}

std::vector<std::byte> Image::encodePng() const {
    std::vector<std::byte> out;
    if (empty()) return out;
    const auto rgba = fileRows();
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            // stb takes a plain function pointer, so the lambda cannot capture and `out` travels
            // through the context argument.
            auto& bytes = *static_cast<std::vector<std::byte>*>(context);
            const auto* p = static_cast<const std::byte*>(data);
            bytes.insert(bytes.end(), p, p + size);
        },
        &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

bool Image::savePng(const std::filesystem::path& path, std::string& error) const {
    if (empty()) {
        error = "cannot write '" + path.string() + "': empty image";
        return false;
    }
    const auto rgba = fileRows();
    if (!stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write '" + path.string() + "'";
        return false;
    }
    return true;
}

}  // namespace Platform::Gfx
