#pragma once
// Full-screen operations of the effect stack. Blit takes its command buffer; the others record into the
// stack's render in progress (PostProcessingAsset::cmd, size, rectRenderClip, isLoadSrc). Main loop only.

#include <memory>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTargetIdentifier.h"

namespace Platform {
class CommandBuffer;
}

namespace FX {

struct Func {
    // "_MainTex" = src; dst becomes the target (colour load when isLoad, else don't-care; store; depth
    // neither loaded nor stored); then the full-screen triangle or quad with the identity transform.
    static void Blit(Platform::CommandBuffer& cmd, const Platform::RenderTargetIdentifier& src,
                     const Platform::RenderTargetIdentifier& dst, bool isTriangle, const std::shared_ptr<Platform::Material>& mat,
                     int pass, bool isLoad);
    // The clip-aware draw of every stack step: with isClip the quad is placed by the clip rectangle
    // shrunk by clipStep pixels, otherwise the triangle covers everything. Sets "flipY" to 1 for this
    // draw only when it writes a game camera's target on a device that stores render textures top down.
    static void BlitWithClip(const Platform::RenderTargetIdentifier& src, const Platform::RenderTargetIdentifier& dst,
                             bool isClip, int clipStep, const std::shared_ptr<Platform::Material>& mat, int pass);
    // Global "rectRenderClip" from the clip rectangle shrunk by `step` pixels on every side that is not on
    // the screen edge (a negative step grows it).
    static void SetRectRenderClip(int step);
    // The clip rectangle shrunk (or grown) by `step` pixels of a `size` target, as SetRectRenderClip uses it.
    static glm::vec4 shrinkRect(const glm::vec4& rect, int step, const glm::ivec2& size);
    // (xMin, yMin, xMax, yMax) -> (xMin + xMax - 1, yMin + yMax - 1, xMax - xMin, yMax - yMin).
    static glm::vec4 convert(const glm::vec4& v);
    static void SetKeyword(Platform::Material& mat, std::string_view name, bool value);
    // The stack's temporary target `id`: its size, no depth, bilinear, 8-bit sRGB, one sample.
    static void GetTemporaryRT(int id);
    // `id` becomes the target and its colour (not depth) is cleared to `color`.
    static void ClearRT(const Platform::RenderTargetIdentifier& id, const Platform::Color& color);
    // True when a draw into `dst` for the stack's camera must flip vertically.
    static bool needsFlipY(const Platform::RenderTargetIdentifier& dst);
};

}  // namespace FX
