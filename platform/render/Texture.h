#pragma once
// Base of every texture the renderer samples or renders into: size, texel format, dimension, mip count
// and sampler settings, and the device copies it owns. The GPU copy is made or refreshed on demand,
// when a command that uses the texture runs on a device. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/render/DeviceResources.h"

namespace Platform {

using TextureFormat = Gfx::Format;
using FilterMode = Gfx::FilterMode;
using WrapMode = Gfx::WrapMode;
using TextureDimension = Gfx::TextureDimension;

class Texture : public Object {
public:
    ~Texture() override;
    std::string typeName() const override { return "Texture"; }

    int width() const { return width_; }
    int height() const { return height_; }
    TextureDimension dimension() const { return dimension_; }
    TextureFormat format() const { return format_; }
    int mipmapCount() const { return mipCount_; }

    FilterMode filterMode() const { return sampler_.filter; }
    void setFilterMode(FilterMode mode) { sampler_.filter = mode; }
    WrapMode wrapModeU() const { return sampler_.wrapU; }
    WrapMode wrapModeV() const { return sampler_.wrapV; }
    void setWrapMode(WrapMode mode) { sampler_.wrapU = sampler_.wrapV = mode; }
    void setWrapModeU(WrapMode mode) { sampler_.wrapU = mode; }
    void setWrapModeV(WrapMode mode) { sampler_.wrapV = mode; }
    int anisoLevel() const { return sampler_.anisotropy; }
    void setAnisoLevel(int level) { sampler_.anisotropy = level; }
    const Gfx::SamplerState& sampler() const { return sampler_; }

    // (1 / width, 1 / height, width, height), what shaders read as NAME_TexelSize.
    glm::vec4 texelSize() const;

    // Makes the device copy current, appending the commands that create or refresh it to `stream`.
    // Returns an invalid handle when the texture cannot exist on the device (the reason was logged).
    virtual Gfx::TextureHandle ensureOnDevice(Gfx::GfxDevice& device, std::vector<Gfx::GfxCommand>& stream) = 0;

    // Drops every device copy (destroyed at the end of the frame); the next use makes a new one.
    void releaseDeviceCopies() { gpu_.releaseAll(); }

protected:
    Texture(std::string name, int width, int height, TextureDimension dimension, TextureFormat format, int mipCount);
    Texture(const Texture&) = default;

    void setSize(int width, int height) { width_ = width, height_ = height; }
    void setFormat(TextureFormat format) { format_ = format; }
    void setMipCount(int count) { mipCount_ = count; }
    void markContentChanged() { ++version_; }
    std::uint64_t version() const { return version_; }

    DeviceResources<Gfx::TextureHandle> gpu_;

private:
    int width_;
    int height_;
    TextureDimension dimension_;
    TextureFormat format_;
    int mipCount_;
    Gfx::SamplerState sampler_;
    std::uint64_t version_ = 1;
};

}  // namespace Platform
