/*
 * Chooses a decoder by the leading bytes and returns bottom-up pixels. The PNG path calls libspng
 * in a strict order: chunk limits, input buffer, header, pixel limit, decoded size, and only then
 * the allocation and the decode. The rows land in a scratch buffer and are copied in reverse order
 * into the image.
 */
#include "platform/assets/BundleImage.h"

#include <spng.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/assets/RadianceHdr.h"

namespace Platform {

namespace {

constexpr unsigned char kPngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The size is tested first so that memcmp never reads past a shorter input: 5 bytes are simply no
// PNG.
bool isPng(std::span<const std::byte> data) { return data.size() >= 8 && std::memcmp(data.data(), kPngMagic, 8) == 0; }

std::string sizeError(std::uint32_t width, std::uint32_t height, std::uint64_t maxPixels) {
    return "image of " + std::to_string(width) + "x" + std::to_string(height) + " pixels exceeds the limit of " +
           std::to_string(maxPixels) + " pixels";
}

Gfx::Image decodePng(std::span<const std::byte> data, const BundleLimits& limits, std::string& error) {
    // The deleter frees the decoder on every return below, including the error ones.
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(0), &spng_ctx_free);
    if (!ctx) {
        error = "cannot start the PNG decoder";
        return {};
    }
    // No chunk can be longer than the file that holds it; ancillary chunks kept in memory are bounded alike.
    int rc = spng_set_chunk_limits(ctx.get(), data.size(), data.size());
    // Once rc is non-zero the remaining steps are skipped, so the message below describes the
    // first failure and ihdr is used only after a header was read.
    if (!rc) rc = spng_set_png_buffer(ctx.get(), data.data(), data.size());
    spng_ihdr ihdr{};
    if (!rc) rc = spng_get_ihdr(ctx.get(), &ihdr);
    if (rc) {
        error = std::string("bad PNG: ") + spng_strerror(rc);
        return {};
    }
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass, but here
    // it is 4294967296 and fails the default limit of 16777216. The INT32_MAX tests keep the casts
    // to int below exact even under a raised limit.
    if (std::uint64_t{ihdr.width} * ihdr.height > limits.maxTexturePixels || ihdr.width > INT32_MAX || ihdr.height > INT32_MAX) {
        error = sizeError(ihdr.width, ihdr.height, limits.maxTexturePixels);
        return {};
    }
    std::size_t bytes = 0;
    rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &bytes);
    // The row copy below relies on exactly 4 bytes per pixel without padding, so a different size
    // is refused before anything is allocated.
    if (rc || bytes != std::size_t{ihdr.width} * ihdr.height * 4) {
        error = std::string("bad PNG: ") + (rc ? spng_strerror(rc) : "unexpected decoded size");
        return {};
    }
    std::vector<std::byte> rows(bytes);
    // SPNG_DECODE_TRNS applies a tRNS chunk to the alpha channel; without it such images would
    // come out opaque.
    rc = spng_decode_image(ctx.get(), rows.data(), rows.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    if (rc) {
        error = std::string("bad PNG: ") + spng_strerror(rc);
        return {};
    }
    // PNG stores the top row first; images keep the bottom row first.
    auto image = Gfx::Image::make(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height), Gfx::Format::RGBA8);
    const std::size_t rowBytes = std::size_t{ihdr.width} * 4;
    // With a height of 3, file row 0 goes to image row 2, row 1 stays and row 2 goes to row 0.
    for (std::uint32_t y = 0; y < ihdr.height; ++y)
        std::memcpy(image.pixels.data() + (ihdr.height - 1 - y) * rowBytes, rows.data() + y * rowBytes, rowBytes);
    return image;
}

}  // namespace

Gfx::Image decodeBundleImage(std::span<const std::byte> data, const BundleLimits& limits, std::string& error) {
    if (isPng(data)) return decodePng(data, limits, error);
    if (isRadianceHdr(data)) return readRadianceHdr(data, limits.maxTexturePixels, error);
    error = "not a PNG or Radiance HDR image";
    return {};
}

}  // namespace Platform
