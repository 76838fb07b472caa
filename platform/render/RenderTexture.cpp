/*
 * Manages a render target whose device object is made lazily. setDescriptor and release drop the
 * device copies and clear created_; ensureOnDevice then finds no entry, calls create() to validate
 * again if needed, and allocates a new handle.
 */
#include "platform/render/RenderTexture.h"

#include "platform/core/Log.h"

namespace Platform {

RenderTexture::RenderTexture(const RenderTextureDescriptor& d, std::string name)
    : Texture(std::move(name), d.width, d.height, d.dimension, d.colorFormat, 1), descriptor_(d) {
    setDescriptor(d);
    setWrapMode(WrapMode::Clamp);
}

RenderTexture::RenderTexture(int width, int height, int depthBits, TextureFormat format, std::string name)
    : RenderTexture(RenderTextureDescriptor(width, height, format, depthBits), std::move(name)) {}

RenderTexture::~RenderTexture() = default;

void RenderTexture::setDescriptor(const RenderTextureDescriptor& d) {
    release();
    descriptor_ = d;
    setSize(d.width, d.height);
    setFormat(d.colorFormat);
    auto desc = d.toTextureDesc();
    std::string reason;
    // An invalid descriptor is stored without a message and counts as one mip; create() is where
    // the reason gets logged.
    setMipCount(Gfx::validate(desc, reason) ? desc.mipCount : 1);
}

bool RenderTexture::create() {
    auto desc = descriptor_.toTextureDesc(filterMode(), wrapModeU());
    std::string reason;
    if (!Gfx::validate(desc, reason)) {
        Log::error("RenderTexture '" + name() + "': create(): " + reason);
        return false;
    }
    created_ = true;
    return true;
}

void RenderTexture::release() {
    gpu_.releaseAll();
    created_ = false;
}

Gfx::TextureHandle RenderTexture::ensureOnDevice(Gfx::GfxDevice& device, std::vector<Gfx::GfxCommand>& stream) {
    if (auto* entry = gpu_.find(device)) return entry->handle;
    // An invalid descriptor ends here with an empty handle, and nothing is added to the stream.
    if (!created_ && !create()) return {};
    auto desc = descriptor_.toTextureDesc(filterMode(), wrapModeU());
    // toTextureDesc applies the U wrap mode to both axes, so the texture's own sampler replaces
    // that one.
    desc.sampler = sampler();
    auto handle = device.allocateTexture(name());
    // Appended now so that creation precedes the commands the caller adds afterwards with this
    // handle.
    stream.emplace_back(Gfx::cmd::CreateTexture{handle, desc});
    gpu_.add(device, 0, handle, version());
    return handle;
}

}  // namespace Platform
