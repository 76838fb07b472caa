#pragma once
// An array of equally sized 2D slices with their pixels on the CPU, sampled as sampler2DArray.
// Main thread only.

#include "platform/render/PixelTexture.h"

namespace Platform {

class Texture2DArray final : public PixelTexture {
public:
    Texture2DArray(int width, int height, int depth, TextureFormat format = TextureFormat::RGBA8, bool mipChain = false,
                   std::string name = "Texture2DArray");
    std::string typeName() const override { return "Texture2DArray"; }

    int depth() const { return layerCount(); }
};

}  // namespace Platform
