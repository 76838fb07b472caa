/*
 * Translates a render target descriptor into the device's texture description, settling the fields
 * that depend on each other.
 */
#include "platform/render/RenderTextureDescriptor.h"

namespace Platform {

Gfx::TextureDesc RenderTextureDescriptor::toTextureDesc(Gfx::FilterMode filter, Gfx::WrapMode wrap) const {
    Gfx::TextureDesc d;
    d.dimension = dimension;
    d.width = width;
    d.height = height;
    d.layers = dimension == Gfx::TextureDimension::Tex2DArray ? volumeDepth : 1;
    // With useMipMap, a count of 4 stays 4, while 1 or less, so also the default, asks for the
    // full chain.
    d.mipCount = useMipMap ? (mipCount > 1 ? mipCount : Gfx::TextureDesc::fullMipChain) : 1;
    // The sRGB flag takes effect for RGBA8 alone; other formats pass through unchanged.
    d.format = sRGB && colorFormat == Gfx::Format::RGBA8 ? Gfx::Format::SRGB8A8 : colorFormat;
    d.depthBits = depthBufferBits;
    d.samples = msaaSamples;
    d.renderTarget = true;
    d.autoGenerateMips = useMipMap && autoGenerateMips;
    d.memoryless = memoryless;
    d.sampler.filter = filter;
    d.sampler.wrapU = d.sampler.wrapV = wrap;
    return d;
}

}  // namespace Platform
