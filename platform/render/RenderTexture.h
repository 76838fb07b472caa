#pragma once
// A persistent render target. create() checks the descriptor and makes the texture usable; the device
// object is made when the first command that uses it runs, and release() frees it at the end of the
// frame. A released (or never created) target that is used again is created again on first use, so a
// resize is release(), a new descriptor, create(). Main thread only.

#include <memory>

#include "platform/render/RenderTextureDescriptor.h"
#include "platform/render/Texture.h"

namespace Platform {

class RenderTexture final : public Texture {
public:
    explicit RenderTexture(const RenderTextureDescriptor& descriptor, std::string name = "RenderTexture");
    RenderTexture(int width, int height, int depthBits = 0, TextureFormat format = TextureFormat::RGBA8,
                  std::string name = "RenderTexture");
    ~RenderTexture() override;
    std::string typeName() const override { return "RenderTexture"; }

    const RenderTextureDescriptor& descriptor() const { return descriptor_; }
    // Changing the descriptor releases the device copies.
    void setDescriptor(const RenderTextureDescriptor& descriptor);
    int depthBufferBits() const { return descriptor_.depthBufferBits; }
    int msaaSamples() const { return descriptor_.msaaSamples; }
    int volumeDepth() const { return descriptor_.volumeDepth; }

    // False, with the reason logged, when the descriptor is not valid.
    bool create();
    void release();
    bool isCreated() const { return created_; }

    Gfx::TextureHandle ensureOnDevice(Gfx::GfxDevice& device, std::vector<Gfx::GfxCommand>& stream) override;

private:
    RenderTextureDescriptor descriptor_;
    bool created_ = false;
};

}  // namespace Platform
