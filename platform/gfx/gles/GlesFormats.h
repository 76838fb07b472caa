#pragma once
// How each device format maps onto OpenGL ES 3.0: sized internal format, the upload format and type
// (uploads are bytes for 8-bit formats and 32-bit floats for float formats), and the depth formats.

#include <GLES3/gl3.h>

#include "platform/gfx/GfxTypes.h"

namespace Platform::Gfx::Gles {

struct GlFormat {
    GLenum internalFormat = 0;
    GLenum uploadFormat = 0;
    GLenum uploadType = 0;
    // Formats that need OES_texture_float_linear for linear filtering.
    bool needsFloatLinear = false;
};

GlFormat glFormat(Format format);
// 16, 24 or 32 bits; 24 comes with 8 stencil bits.
GLenum glDepthFormat(int depthBits);

}  // namespace Platform::Gfx::Gles
