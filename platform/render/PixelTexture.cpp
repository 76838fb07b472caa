/*
 * Stores texels as raw bytes per layer and converts to and from linear Color at the edges: texel()
 * decodes, setPixel() encodes, and the bulk calls are built on them, except setPixelData(), which
 * takes bytes as they are. Writes touch CPU memory alone. ensureOnDevice() compares the version
 * recorded for a device with the texture's current one and, when they differ, appends upload
 * commands to the caller's stream.
 */
#include "platform/render/PixelTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"

namespace Platform {
namespace {

// Maps any texel index into 0..size-1. With size 4, index -1 gives 0 for Clamp, 3 for Repeat and 0
// for Mirror; index 4 gives 3, 0 and 3.
int wrap(int i, int size, WrapMode mode) {
    switch (mode) {
    case WrapMode::Clamp: return std::clamp(i, 0, size - 1);
    case WrapMode::Mirror: {
        const int period = 2 * size;
        // The remainder of a negative number is negative or zero in C++, so the period is added
        // before the second remainder. For i = -1 and period 8: -1 + 8 = 7, which mirrors to 8 - 1
        // - 7 = 0.
        int m = ((i % period) + period) % period;
        return m < size ? m : period - 1 - m;
    }
    case WrapMode::Repeat: break;
    }
    return ((i % size) + size) % size;
}

}  // namespace

PixelTexture::PixelTexture(std::string name, int width, int height, TextureDimension dimension, TextureFormat format,
                           int layers, bool mipChain)
    : Texture(std::move(name), std::max(width, 1), std::max(height, 1), dimension, format,
              mipChain ? Gfx::fullMipCount(std::max(width, 1), std::max(height, 1)) : 1) {
    // Uses this->width() and this->height(), which are at least 1, because the parameters of the
    // same name may still be zero or negative.
    const auto size = static_cast<std::size_t>(this->width()) * this->height() * Gfx::uploadBytesPerPixel(format);
    layers_.assign(static_cast<std::size_t>(std::max(layers, 1)), std::vector<std::byte>(size, std::byte{0}));
}

// Does no range checks: callers must pass a valid layer, x and y.
Color PixelTexture::texel(int layer, int x, int y) const {
    const auto& data = layers_[layer];
    const int channels = Gfx::channelCount(format());
    const std::size_t i = static_cast<std::size_t>(y) * width() + x;
    // Channels the format lacks keep these defaults, so a one-channel texel reads as (r, 0, 0, 1).
    float c[4] = {0, 0, 0, 1};
    if (Gfx::isFloat(format())) {
        std::memcpy(c, data.data() + i * channels * 4, channels * 4);
    } else {
        const auto* p = reinterpret_cast<const std::uint8_t*>(data.data()) + i * channels;
        for (int k = 0; k < channels; ++k) c[k] = p[k] / 255.0f;
    }
    // Alpha is stored linearly, so it skips the conversion.
    if (format() == TextureFormat::SRGB8A8) return Color(gammaToLinear(c[0]), gammaToLinear(c[1]), gammaToLinear(c[2]), c[3]);
    return Color(c[0], c[1], c[2], c[3]);
}

Color PixelTexture::getPixel(int layer, int x, int y) const {
    if (layer < 0 || layer >= layerCount() || x < 0 || y < 0 || x >= width() || y >= height()) return Color::clear;
    return texel(layer, x, y);
}

void PixelTexture::setPixel(int layer, int x, int y, const Color& color) {
    if (layer < 0 || layer >= layerCount() || x < 0 || y < 0 || x >= width() || y >= height()) return;
    auto& data = layers_[layer];
    const int channels = Gfx::channelCount(format());
    const std::size_t i = static_cast<std::size_t>(y) * width() + x;
    float c[4] = {color.r, color.g, color.b, color.a};
    // Mirrors the decoding in texel(): colour channels go to gamma before being quantised, alpha
    // does not.
    if (format() == TextureFormat::SRGB8A8)
        for (int k = 0; k < 3; ++k) c[k] = linearToGamma(c[k]);
    if (Gfx::isFloat(format())) {
        std::memcpy(data.data() + i * channels * 4, c, channels * 4);
    } else {
        auto* p = reinterpret_cast<std::uint8_t*>(data.data()) + i * channels;
        // Adding 0.5 rounds to nearest, as the cast truncates: 0.5 becomes 127.5 + 0.5 = 128.
        // Values outside 0..1 are clamped here, while float formats above store them unchanged.
        for (int k = 0; k < channels; ++k) p[k] = static_cast<std::uint8_t>(std::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
}

bool PixelTexture::setPixels(int layer, const std::vector<Color>& colors) {
    // Checked before the first write, so a failed call leaves the layer as it was.
    if (layer < 0 || layer >= layerCount() || colors.size() != static_cast<std::size_t>(width()) * height()) {
        Log::error("Texture '" + name() + "': setPixels() got " + std::to_string(colors.size()) + " colours for " +
                   std::to_string(width()) + "x" + std::to_string(height()) + " layer " + std::to_string(layer));
        return false;
    }
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) setPixel(layer, x, y, colors[static_cast<std::size_t>(y) * width() + x]);
    return true;
}

std::vector<Color> PixelTexture::getPixels(int layer) const {
    std::vector<Color> out;
    if (layer < 0 || layer >= layerCount()) return out;
    out.reserve(static_cast<std::size_t>(width()) * height());
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) out.push_back(texel(layer, x, y));
    return out;
}

bool PixelTexture::setPixelData(int layer, std::vector<std::byte> data) {
    if (layer < 0 || layer >= layerCount() || data.size() != layers_[layer].size()) {
        // The size is looked up only for a valid layer; a bad one is reported as 0 expected bytes.
        Log::error("Texture '" + name() + "': setPixelData() got " + std::to_string(data.size()) + " bytes, expected " +
                   std::to_string(layer >= 0 && layer < layerCount() ? layers_[layer].size() : 0));
        return false;
    }
    // The bytes are taken without conversion, so for SRGB8A8 they must already be gamma encoded.
    layers_[layer] = std::move(data);
    return true;
}

Color PixelTexture::getPixelBilinear(int layer, float u, float v) const {
    if (layer < 0 || layer >= layerCount()) return Color::clear;
    // Texel centres lie at half positions, hence the 0.5. With width 4, u = 0.5 gives x = 1.5, an
    // even mix of texels 1 and 2.
    const float x = u * width() - 0.5f, y = v * height() - 0.5f;
    // floor() is needed because a cast rounds towards zero: u = 0 gives x = -0.5, which must
    // become texel -1 with fx = 0.5, and wrap() then picks the neighbour.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto at = [&](int xi, int yi) {
        return texel(layer, wrap(xi, width(), wrapModeU()), wrap(yi, height(), wrapModeV()));
    };
    // Blending uses decoded texels, so sRGB textures are filtered in linear space.
    const Color bottom = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
    const Color top = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
    return bottom * (1 - fy) + top * fy;
}

Gfx::TextureHandle PixelTexture::ensureOnDevice(Gfx::GfxDevice& device, std::vector<Gfx::GfxCommand>& stream) {
    auto* entry = gpu_.find(device);
    // An up-to-date entry adds nothing to the stream. On a device's first use there is no entry,
    // so the pixels go up even if apply() was never called.
    if (entry && entry->version == version()) return entry->handle;
    if (!entry) {
        Gfx::TextureDesc desc;
        desc.dimension = dimension();
        desc.width = width();
        desc.height = height();
        desc.layers = dimension() == TextureDimension::Tex2DArray ? layerCount() : 1;
        desc.mipCount = mipmapCount();
        desc.format = format();
        desc.sampler = sampler();
        auto handle = device.allocateTexture(name());
        // Creation must come before the uploads in the stream, since they refer to this handle.
        stream.emplace_back(Gfx::cmd::CreateTexture{handle, desc});
        entry = &gpu_.add(device, 0, handle, 0);
    }
    for (int layer = 0; layer < layerCount(); ++layer)
        stream.emplace_back(Gfx::cmd::UploadTexture{entry->handle, 0, layer, layers_[layer]});
    // Mips are built from level 0, so this has to follow the uploads of the layers.
    if (mipmapCount() > 1) stream.emplace_back(Gfx::cmd::GenerateMips{entry->handle, "apply"});
    // Recorded when the commands are written, not when the device runs them, so the caller must
    // submit the stream for the handle to have its content.
    entry->version = version();
    return entry->handle;
}

}  // namespace Platform
