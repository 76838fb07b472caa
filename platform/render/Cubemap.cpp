/*
 * Sets up the pixel storage for six square faces of equal size.
 */
#include "platform/render/Cubemap.h"

namespace Platform {

Cubemap::Cubemap(int size, TextureFormat format, bool mipChain, std::string name)
    : PixelTexture(std::move(name), size, size, TextureDimension::Cube, format, 6, mipChain) {}

}  // namespace Platform
