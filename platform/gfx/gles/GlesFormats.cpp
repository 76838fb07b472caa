/*
 * Translates the engine's colour formats and depth sizes into the GL enums needed to allocate and
 * upload textures, as two pure lookups that touch no GL state.
 */
#include "platform/gfx/gles/GlesFormats.h"

namespace Platform::Gfx::Gles {

GlFormat glFormat(Format format) {
    switch (format) {
    case Format::RGBA8: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false};
    case Format::SRGB8A8: return {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, false};
    case Format::RGBA16F: return {GL_RGBA16F, GL_RGBA, GL_FLOAT, false};
    case Format::RGBA32F: return {GL_RGBA32F, GL_RGBA, GL_FLOAT, true};
    case Format::R11G11B10F: return {GL_R11F_G11F_B10F, GL_RGB, GL_FLOAT, false};
    case Format::R8: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, false};
    case Format::RG8: return {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, false};
    case Format::R16F: return {GL_R16F, GL_RED, GL_FLOAT, false};
    case Format::RG16F: return {GL_RG16F, GL_RG, GL_FLOAT, false};
    case Format::R32F: return {GL_R32F, GL_RED, GL_FLOAT, true};
    case Format::None: break;
    }
    // Format::None ends here with every enum zero, so internalFormat 0 marks a format that has no
    // storage.
    return {};
}

GLenum glDepthFormat(int depthBits) {
    switch (depthBits) {
    case 16: return GL_DEPTH_COMPONENT16;
    case 32: return GL_DEPTH_COMPONENT32F;
    // Any size other than 16 or 32 gets 24-bit depth with stencil, including 0.
    default: return GL_DEPTH24_STENCIL8;
    }
}

}  // namespace Platform::Gfx::Gles
