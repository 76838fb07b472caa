#pragma once
// A 2D texture with its pixels on the CPU: made from pixels, or decoded from PNG (8-bit, sRGB or
// linear) or Radiance HDR (RGBA16F on the GPU). The CPU copy stays readable, so gradients and curves
// baked into textures can be sampled on the CPU as well. Main thread only.

#include <filesystem>
#include <memory>

#include "platform/gfx/Image.h"
#include "platform/render/PixelTexture.h"

namespace Platform {

class Texture2D final : public PixelTexture {
public:
    // Formats: RGBA8, SRGB8A8, RGBA16F, RGBA32F (and the other formats of Gfx::Format).
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA8, bool mipChain = false,
              std::string name = "Texture2D");
    std::string typeName() const override { return "Texture2D"; }

    // PNG pixels are sRGB-encoded colour unless `linear`; HDR files are linear floats. Failures are
    // logged with the file name and return nullptr.
    static std::shared_ptr<Texture2D> loadFile(const std::filesystem::path& path, bool linear = false, bool mipChain = true);
    static std::shared_ptr<Texture2D> decode(const std::vector<std::byte>& file, const std::string& name, bool linear = false,
                                             bool mipChain = true);
    static std::shared_ptr<Texture2D> fromImage(const Gfx::Image& image, const std::string& name, bool linear = false,
                                                bool mipChain = true);

    Color getPixel(int x, int y) const { return PixelTexture::getPixel(0, x, y); }
    void setPixel(int x, int y, const Color& color) { PixelTexture::setPixel(0, x, y, color); }
    bool setPixels(const std::vector<Color>& colors) { return PixelTexture::setPixels(0, colors); }
    std::vector<Color> getPixels() const { return PixelTexture::getPixels(0); }
    Color getPixelBilinear(float u, float v) const { return PixelTexture::getPixelBilinear(0, u, v); }
};

}  // namespace Platform
