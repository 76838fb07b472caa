/*
 * Forwards to PixelTexture with `depth` as the layer count, where Texture2D passes a fixed 1.
 */
#include "platform/render/Texture2DArray.h"

namespace Platform {

Texture2DArray::Texture2DArray(int width, int height, int depth, TextureFormat format, bool mipChain, std::string name)
    : PixelTexture(std::move(name), width, height, TextureDimension::Tex2DArray, format, depth, mipChain) {}

}  // namespace Platform
