#pragma once
// Everything that defines a render target: size, colour format, depth bits, samples, mips, dimension,
// slices and memoryless hints. Zero means the default in every count. Used for persistent render
// textures and for temporary targets alike.

#include "platform/gfx/GfxTypes.h"

namespace Platform {

struct RenderTextureDescriptor {
    int width = 0;
    int height = 0;
    Gfx::Format colorFormat = Gfx::Format::RGBA8;
    // With an 8-bit colour format: store sRGB-encoded colour (writes encode, reads decode).
    bool sRGB = false;
    int depthBufferBits = 0;
    int msaaSamples = 1;
    int mipCount = 1;  // with useMipMap: 0 or less = the full chain
    bool useMipMap = false;
    bool autoGenerateMips = true;  // with useMipMap: rebuild the mips after every pass that stored
    Gfx::TextureDimension dimension = Gfx::TextureDimension::Tex2D;
    int volumeDepth = 1;  // slices of an array target
    bool enableRandomWrite = false;  // kept for callers; GLES 3.0 has no image stores
    std::uint8_t memoryless = Gfx::MemorylessNone;

    RenderTextureDescriptor() = default;
    RenderTextureDescriptor(int width, int height, Gfx::Format format = Gfx::Format::RGBA8, int depthBits = 0)
        : width(width), height(height), colorFormat(format), depthBufferBits(depthBits) {}

    // The device description, with the filter and wrap to sample it with.
    Gfx::TextureDesc toTextureDesc(Gfx::FilterMode filter = Gfx::FilterMode::Bilinear,
                                   Gfx::WrapMode wrap = Gfx::WrapMode::Clamp) const;

    friend bool operator==(const RenderTextureDescriptor&, const RenderTextureDescriptor&) = default;
};

}  // namespace Platform
