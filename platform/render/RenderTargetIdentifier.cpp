/*
 * Builds a render target identifier from a texture, with a null pointer giving Kind::None.
 */
#include "platform/render/RenderTargetIdentifier.h"

#include "platform/render/Texture.h"

namespace Platform {

// kind_ is declared before texture_, so the null test runs before the parameter is moved from.
RenderTargetIdentifier::RenderTargetIdentifier(std::shared_ptr<Texture> texture, int mip, int face, int slice)
    : kind_(texture ? Kind::Texture : Kind::None), texture_(std::move(texture)), mip_(mip), face_(face), slice_(slice) {}

}  // namespace Platform
