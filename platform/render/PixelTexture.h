#pragma once
// A texture whose content is kept on the CPU: one image per face (cube) or slice (array), level 0,
// in the texel format's upload form (bytes for 8-bit formats, 32-bit floats per channel for float
// formats). Changes reach the GPU after apply(); lower mip levels are generated on the GPU.
// Base of Texture2D, Cubemap and Texture2DArray. Main thread only.

#include <vector>

#include "platform/core/Color.h"
#include "platform/render/Texture.h"

namespace Platform {

class PixelTexture : public Texture {
public:
    int layerCount() const { return static_cast<int>(layers_.size()); }

    // x, y from the bottom left. Out-of-range coordinates read as clear and are ignored on write.
    Color getPixel(int layer, int x, int y) const;
    void setPixel(int layer, int x, int y, const Color& color);
    // Row by row from the bottom; the count must be width × height, else nothing changes (logged).
    bool setPixels(int layer, const std::vector<Color>& colors);
    std::vector<Color> getPixels(int layer) const;
    // Raw level-0 data in the upload form; the size must match, else nothing changes (logged).
    bool setPixelData(int layer, std::vector<std::byte> data);
    const std::vector<std::byte>& pixelData(int layer) const { return layers_.at(layer); }

    // Bilinear sample at u, v in 0..1 (v = 0 the bottom row), honouring the wrap modes.
    Color getPixelBilinear(int layer, float u, float v) const;

    // Sends the changed pixels to the GPU the next time the texture is used; mips are regenerated.
    void apply() { markContentChanged(); }

    Gfx::TextureHandle ensureOnDevice(Gfx::GfxDevice& device, std::vector<Gfx::GfxCommand>& stream) override;

protected:
    PixelTexture(std::string name, int width, int height, TextureDimension dimension, TextureFormat format, int layers,
                 bool mipChain);

private:
    Color texel(int layer, int x, int y) const;

    std::vector<std::vector<std::byte>> layers_;
};

}  // namespace Platform
