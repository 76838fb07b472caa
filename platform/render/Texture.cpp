/*
 * Builds the shared base state of a texture and derives its texel-size vector, counting a width or
 * height of zero or less as 1 so the reciprocals stay finite.
 */
#include "platform/render/Texture.h"

namespace Platform {

Texture::Texture(std::string name, int width, int height, TextureDimension dimension, TextureFormat format, int mipCount)
    : Object(std::move(name)), width_(width), height_(height), dimension_(dimension), format_(format), mipCount_(mipCount) {}

Texture::~Texture() = default;

glm::vec4 Texture::texelSize() const {
    const float w = static_cast<float>(width_ > 0 ? width_ : 1), h = static_cast<float>(height_ > 0 ? height_ : 1);
    return {1.0f / w, 1.0f / h, w, h};
}

}  // namespace Platform
