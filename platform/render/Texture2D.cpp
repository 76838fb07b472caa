/*
 * Turns image files, encoded bytes or decoded images into textures. loadFile and decode differ in
 * where the image comes from and how the texture is named; both log a failed decode and end in
 * fromImage, which picks the texel format from the image and hands its pixels over.
 */
#include "platform/render/Texture2D.h"

#include <cstring>

#include "platform/core/Log.h"

namespace Platform {

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain, std::string name)
    : PixelTexture(std::move(name), width, height, TextureDimension::Tex2D, format, 1, mipChain) {}

std::shared_ptr<Texture2D> Texture2D::fromImage(const Gfx::Image& image, const std::string& name, bool linear, bool mipChain) {
    // Unlike a failed decode in the two loaders, an empty image passed in directly gives nullptr
    // without a log line.
    if (image.empty()) return nullptr;
    const bool hdr = image.format == TextureFormat::RGBA32F;
    // `linear` matters only for 8-bit images: an RGBA32F image becomes RGBA16F either way.
    const auto format = hdr ? TextureFormat::RGBA16F : (linear ? TextureFormat::RGBA8 : TextureFormat::SRGB8A8);
    auto texture = std::make_shared<Texture2D>(image.width, image.height, format, mipChain, name);
    // RGBA8 images are already in the upload form of both 8-bit formats; HDR images are RGBA floats,
    // the upload form of RGBA16F.
    texture->setPixelData(0, image.pixels);
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::decode(const std::vector<std::byte>& file, const std::string& name, bool linear,
                                             bool mipChain) {
    std::string error;
    auto image = Gfx::Image::decode(file, name, error);
    if (image.empty()) {
        Log::error("Texture2D: " + error);
        return nullptr;
    }
    return fromImage(image, name, linear, mipChain);
}

std::shared_ptr<Texture2D> Texture2D::loadFile(const std::filesystem::path& path, bool linear, bool mipChain) {
    std::string error;
    auto image = Gfx::Image::load(path, error);
    if (image.empty()) {
        Log::error("Texture2D: " + error);
        return nullptr;
    }
    return fromImage(image, path.stem().string(), linear, mipChain);
}

}  // namespace Platform
