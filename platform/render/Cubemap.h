#pragma once
// A cube texture with its six faces on the CPU, in the order +X, -X, +Y, -Y, +Z, -Z. Main thread only.

#include "platform/render/PixelTexture.h"

namespace Platform {

enum class CubemapFace { PositiveX = 0, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };

class Cubemap final : public PixelTexture {
public:
    Cubemap(int size, TextureFormat format = TextureFormat::RGBA8, bool mipChain = false, std::string name = "Cubemap");
    std::string typeName() const override { return "Cubemap"; }

    Color getPixel(CubemapFace face, int x, int y) const { return PixelTexture::getPixel(static_cast<int>(face), x, y); }
    void setPixel(CubemapFace face, int x, int y, const Color& c) { PixelTexture::setPixel(static_cast<int>(face), x, y, c); }
    bool setPixels(CubemapFace face, const std::vector<Color>& colors) {
        return PixelTexture::setPixels(static_cast<int>(face), colors);
    }
};

}  // namespace Platform
