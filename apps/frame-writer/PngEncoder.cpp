/*
 * Encodes an image row by row into a PNG in memory with libspng, then writes that buffer to disk
 * in one go. Settings come first, then the rows, then the finished buffer, an order the encoder
 * depends on. The target file is opened only after encoding succeeds, so an encoding error leaves
 * an existing file untouched.
 */
#include "apps/frame-writer/PngEncoder.h"

#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

namespace Showroom::FrameWriter {
namespace {

struct ContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

bool fail(const std::filesystem::path& path, const std::string& why, std::string& error) {
    error = "cannot write '" + path.string() + "': " + why;
    return false;
}

bool spngFail(const std::filesystem::path& path, int code, std::string& error) {
    return fail(path, spng_strerror(code), error);
}

}  // namespace

bool writePng(const Platform::Gfx::Image& image, const std::filesystem::path& path, std::string& error, int compressionLevel) {
    using Platform::Gfx::Format;
    if (image.empty()) return fail(path, "empty image", error);
    if (image.format != Format::RGBA8 && image.format != Format::RGBA32F) return fail(path, "not an RGBA image", error);
    // Four channels per pixel, so this is both the bytes in an RGBA8 row and the number of floats
    // in an RGBA32F row: 5120 for a width of 1280.
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;

    std::unique_ptr<spng_ctx, ContextDeleter> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) return fail(path, "out of memory", error);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(image.width);
    ihdr.height = static_cast<std::uint32_t>(image.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    // libspng returns 0 for success; each step runs only if the earlier ones succeeded, so rc
    // keeps the first error.
    int rc = spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    if (!rc) rc = spng_set_ihdr(ctx.get(), &ihdr);
    if (!rc) rc = spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, std::clamp(compressionLevel, 1, 9));
    if (!rc) rc = spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_SUB);
    if (!rc) rc = spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_STRATEGY, Z_RLE);
    if (!rc) rc = spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    if (rc) return spngFail(path, rc, error);

    std::vector<std::uint8_t> converted;
    if (image.format == Format::RGBA32F) converted.resize(rowBytes);
    // PNG stores the top row first and the image the bottom row first, so rows are read from the
    // last to the first.
    for (int y = image.height - 1; y >= 0; --y) {
        const void* row = nullptr;
        if (image.format == Format::RGBA8) {
            row = image.pixels.data() + static_cast<std::size_t>(y) * rowBytes;
        } else {
            const auto* f = reinterpret_cast<const float*>(image.pixels.data()) + static_cast<std::size_t>(y) * rowBytes;
            // Adding 0.5 before the cast rounds to the nearest value: 0.5 becomes 127.5 + 0.5 =
            // 128.
            for (std::size_t i = 0; i < rowBytes; ++i)
                converted[i] = static_cast<std::uint8_t>(std::clamp(f[i], 0.0f, 1.0f) * 255.0f + 0.5f);
            row = converted.data();
        }
        rc = spng_encode_row(ctx.get(), row, rowBytes);
        // SPNG_EOI is how the encoder reports that the final row completed the image, so it is not
        // an error.
        if (rc && rc != SPNG_EOI) return spngFail(path, rc, error);
    }
    if (rc != SPNG_EOI) return fail(path, "the encoder did not finish the image", error);

    std::size_t size = 0;
    int bufferError = 0;
    // The buffer passes to the caller, who must release it with free; the context no longer owns
    // it.
    std::unique_ptr<void, decltype(&std::free)> png(spng_get_png_buffer(ctx.get(), &size, &bufferError), &std::free);
    if (!png) return spngFail(path, bufferError, error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(png.get()), static_cast<std::streamsize>(size));
    // Closing flushes what is still buffered, so a late write error such as a full disk shows in
    // the check below.
    out.close();
    if (!out) return fail(path, "the file could not be written", error);
    return true;
}

}  // namespace Showroom::FrameWriter
