/*
 * Records the full-screen draws, clears and temporary targets of the effect stack into a command
 * buffer. BlitWithClip sets the flip and clip globals and then hands over to Blit, which binds
 * source and target and draws. Apart from Blit and the pure rectangle helpers, the functions
 * depend on the static state of PostProcessingAsset, so the ones that record need a render in
 * progress.
 */
#include "showroom/fx/Func.h"

#include <algorithm>

#include "showroom/fx/PostProcessingAsset.h"
#include "showroom/fx/Property.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Graphics.h"
#include "showroom/xrp/Const.h"

namespace FX {

using Platform::RenderTargetIdentifier;
using Load = Platform::RenderBufferLoadAction;
using Store = Platform::RenderBufferStoreAction;

void Func::Blit(Platform::CommandBuffer& cmd, const RenderTargetIdentifier& src, const RenderTargetIdentifier& dst,
                bool isTriangle, const std::shared_ptr<Platform::Material>& mat, int pass, bool isLoad) {
    // The source is bound as a global texture, so it stays bound after the draw until something
    // else sets it.
    cmd.setGlobalTexture(Property::_MainTex, src);
    cmd.setRenderTarget({{dst, isLoad ? Load::Load : Load::DontCare, Store::Store}}, {}, Load::DontCare, Store::DontCare);
    cmd.drawMesh(isTriangle ? XRP::Const::fullscreenTriangle() : XRP::Const::fullscreenQuad(), glm::mat4(1.0f), mat, 0,
                 pass);
}

bool Func::needsFlipY(const RenderTargetIdentifier& dst) {
    // Without a camera, for a camera that is not a game camera, or for a target other than the
    // camera's own, nothing is flipped.
    const auto* cam = PostProcessingAsset::cam;
    if (!cam || cam->cameraType() != Platform::CameraType::Game) return false;
    if (dst.kind() != RenderTargetIdentifier::Kind::CameraTarget) return false;
    const auto* device = Platform::Graphics::device();
    return device && device->caps().renderTextureTopDown;
}

void Func::BlitWithClip(const RenderTargetIdentifier& src, const RenderTargetIdentifier& dst, bool isClip, int clipStep,
                        const std::shared_ptr<Platform::Material>& mat, int pass) {
    auto& cmd = *PostProcessingAsset::cmd;
    const bool flip = needsFlipY(dst);
    if (flip) cmd.setGlobalFloat(Property::flipY, 1.0f);
    if (isClip) {
        SetRectRenderClip(clipStep);
    } else {
        // The clip vector is global, so an unclipped draw must reset it or it would inherit the
        // rectangle of an earlier clipped one. This value is also what convert returns for the
        // full rectangle.
        cmd.setGlobalVector(Property::rectRenderClip, {0.0f, 0.0f, 1.0f, 1.0f});
    }
    Blit(cmd, src, dst, !isClip, mat, pass, PostProcessingAsset::isLoadSrc);
    // Puts the global back so that later draws into other targets are not flipped.
    if (flip) cmd.setGlobalFloat(Property::flipY, 0.0f);
}

glm::vec4 Func::shrinkRect(const glm::vec4& rect, int step, const glm::ivec2& size) {
    if (step == 0) return rect;
    // Turns pixels into a fraction of the target; the lower bound of 1 avoids a division by zero
    // for an empty size.
    const float dx = static_cast<float>(step) / static_cast<float>(std::max(size.x, 1));
    const float dy = static_cast<float>(step) / static_cast<float>(std::max(size.y, 1));
    // With step 10 on a 1000 x 1000 target, (0, 0.2, 0.5, 1) becomes (0, 0.21, 0.49, 1): edges on
    // the screen border stay put. Growing stops at 0 and 1.
    return {rect.x > 0.0f ? std::max(rect.x + dx, 0.0f) : 0.0f, rect.y > 0.0f ? std::max(rect.y + dy, 0.0f) : 0.0f,
            rect.z < 1.0f ? std::min(rect.z - dx, 1.0f) : 1.0f, rect.w < 1.0f ? std::min(rect.w - dy, 1.0f) : 1.0f};
}

void Func::SetRectRenderClip(int step) {
    const glm::vec4 rect = shrinkRect(PostProcessingAsset::rectRenderClip, step, PostProcessingAsset::size);
    PostProcessingAsset::cmd->setGlobalVector(Property::rectRenderClip, convert(rect));
}

// The result is the rectangle's centre in -1..1 coordinates followed by its scale: (0.5, 0, 1, 1)
// gives (0.5, 0, 0.5, 1), the right half of the screen.
glm::vec4 Func::convert(const glm::vec4& v) { return {v.x + v.z - 1.0f, v.y + v.w - 1.0f, v.z - v.x, v.w - v.y}; }

void Func::SetKeyword(Platform::Material& mat, std::string_view name, bool value) { mat.setKeyword(name, value); }

// Only takes the target; releasing it is left to the caller.
void Func::GetTemporaryRT(int id) {
    Platform::RenderTextureDescriptor desc(PostProcessingAsset::size.x, PostProcessingAsset::size.y,
                                           PostProcessingAsset::format, 0);
    desc.msaaSamples = 1;
    desc.enableRandomWrite = false;
    PostProcessingAsset::cmd->getTemporaryRT(id, desc, Platform::Gfx::FilterMode::Bilinear);
}

void Func::ClearRT(const RenderTargetIdentifier& id, const Platform::Color& color) {
    auto& cmd = *PostProcessingAsset::cmd;
    cmd.setRenderTarget(id, Load::DontCare, Store::Store);
    cmd.clearRenderTarget(false, true, color);
}

}  // namespace FX
