/*
 * Records a frame for a list of cameras into a pooled command buffer and runs it on the render
 * context. The frame-level Render() sets the shared shader globals, then brings each camera's
 * config up to date and hands it to the camera-level Render(), which picks the target, clears,
 * culls and draws. The buffer is flushed whenever the next camera is set up, and once more at the
 * end. The temporary target has one identifier for all cameras, so each camera has to release it
 * before the next one asks for it.
 */
#include "showroom/xrp/XPipeline.h"

#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/RenderContext.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/render/RendererList.h"
#include "showroom/xrp/CommandBufferPool.h"
#include "showroom/xrp/Const.h"
#include "showroom/xrp/PropertyXRP.h"

namespace XRP {

using Platform::CommandBuffer;
using Platform::RenderContext;
using Platform::RenderTargetIdentifier;

Platform::HandlerList<Platform::Camera*> XPipeline::onResize;
Platform::HandlerList<CommandBuffer&, RenderContext&, XCameraConfig&, const Platform::CullingResults&> XPipeline::afterRenderTransparent;
float XPipeline::time = 0.0f;
float XPipeline::timeDelta = 0.0f;
glm::vec3 XPipeline::_WorldSpaceLightPos0{0.0f, 1.0f, 0.0f};
Platform::Color XPipeline::_LightColor0{1.0f, 1.0f, 1.0f, 1.0f};
Platform::Color XPipeline::_AmbientColor{0.0f, 0.0f, 0.0f, 1.0f};

namespace {
// A new module start begins with no hooks of the old one and the clock and light at their defaults.
const bool resetHooked = Platform::Runtime::current().addResetHook([] {
    // The clock and light values repeat the initialisers above, so a changed default has to change
    // in both places.
    XPipeline::onResize.clear();
    XPipeline::afterRenderTransparent.clear();
    XPipeline::time = 0.0f;
    XPipeline::timeDelta = 0.0f;
    XPipeline::_WorldSpaceLightPos0 = {0.0f, 1.0f, 0.0f};
    XPipeline::_LightColor0 = Platform::Color(1.0f, 1.0f, 1.0f, 1.0f);
    XPipeline::_AmbientColor = Platform::Color(0.0f, 0.0f, 0.0f, 1.0f);
});
}  // namespace

// The body tests asset_ because the parameter is empty after the move. Batching is applied here
// only, so a later change of srpBatcher does not take effect through this pipeline.
XPipeline::XPipeline(std::shared_ptr<XPipelineAsset> asset) : asset_(std::move(asset)) {
    if (asset_) Platform::RenderPipelineManager::setUseBatching(asset_->srpBatcher);
}

XPipeline::~XPipeline() = default;

// Also gives nullptr while a camera's config is being made: onResize is raised before
// prepareCameraConfig stores the result, so a handler cannot find the new config yet.
XCameraConfig* XPipeline::cameraConfig(const Platform::Camera& camera) const {
    const auto it = cameraConfigs_.find(camera.instanceId());
    return it == cameraConfigs_.end() ? nullptr : it->second.get();
}

std::unique_ptr<XCameraConfig> XPipeline::makeCameraConfig(Platform::Camera& camera) {
    return XCameraConfig::create(*this, camera);
}

// The map entry is created empty and filled at once. An existing config only gets update(), which
// raises onResize if the size changed.
XCameraConfig& XPipeline::prepareCameraConfig(Platform::Camera& camera) {
    auto& slot = cameraConfigs_[camera.instanceId()];
    if (slot) {
        slot->update();
    } else {
        slot = makeCameraConfig(camera);
    }
    return *slot;
}

void XPipeline::render(RenderContext& context, const std::vector<Platform::Camera*>& cameras) {
    Render(context, cameras);
}

// Copied once per frame, so all cameras of a frame see the same clock.
void XPipeline::updateTime() {
    time = Platform::Time::time();
    timeDelta = Platform::Time::deltaTime();
}

void XPipeline::Render(RenderContext& context, const std::vector<Platform::Camera*>& cameras) {
    updateTime();
    auto cmd = CommandBufferPool::Get("Render");
    // Recorded first, so the globals are in place before any camera draws.
    SetupShaderGlobalParameters(*cmd, context);
    beginFrameRendering(context, cameras);
    for (Platform::Camera* camera : cameras) {
        // A null entry is skipped without begin or end notifications.
        if (!camera) continue;
        beginCameraRendering(context, *camera);
        XCameraConfig& config = prepareCameraConfig(*camera);
        Render(*cmd, context, config);
        // The camera's last commands may still wait in the buffer at this point; they run at the
        // next setupCamera or after the loop.
        endCameraRendering(context, *camera);
    }
    endFrameRendering(context, cameras);
    // Runs what the last camera left behind, or just the globals when there were no cameras. The
    // buffer goes back to the pool only after this.
    context.executeCommandBuffer(*cmd);
    CommandBufferPool::Release(std::move(cmd));
    context.submit();
}

// With cameras A and B, the frame globals run before A's setup, A's draws run before B's setup,
// and B's draws run at the end of the frame.
void XPipeline::setupCamera(CommandBuffer& cmd, RenderContext& context, Platform::Camera& camera) {
    // The context applies a camera's setup in its own queue; what was recorded for earlier cameras must
    // run before, with their setup.
    if (!cmd.empty()) {
        context.executeCommandBuffer(cmd);
        // Without the clear, the same commands would run again at the next flush.
        cmd.clear();
    }
    context.setupCameraProperties(camera);
}

void XPipeline::Render(CommandBuffer& cmd, RenderContext& context, XCameraConfig& config) {
    Platform::Camera* camera = config.camera.get();
    if (!camera) return;
    // Has to precede the target choice below, because the setup sets the camera's own target.
    setupCamera(cmd, context, *camera);
    if (config.isUseRT) {
        cmd.getTemporaryRT(PropertyXRP::rt, config.rtDesc, Platform::Gfx::FilterMode::Point);
        cmd.setRenderTarget(RenderTargetIdentifier(PropertyXRP::rt));
    } else {
        cmd.setRenderTarget(RenderTargetIdentifier::cameraTarget());
    }
    ClearRT(cmd, context, config);
    Platform::CullingParameters parameters;
    if (!camera->tryGetCullingParameters(parameters)) {
        // Only the clear is drawn; the target goes back so that nothing outlives the frame.
        if (config.isUseRT) cmd.releaseTemporaryRT(PropertyXRP::rt);
        return;
    }
    const Platform::CullingResults cull = context.cull(parameters);
    RenderObject(cmd, context, config, cull, allLayers);
    RenderOverlay(cmd, context, config, cull, allLayers);
    // With isOverlay set, RenderOverlay has already made the copy and released the target; a
    // second call would read a released one. An override of RenderOverlay has to keep that duty.
    if (!asset_->isOverlay) RenderOverlayAfter(cmd, context, config);
}

void XPipeline::ClearRT(CommandBuffer& cmd, RenderContext& context, XCameraConfig& config) {
    const Platform::Camera* camera = config.camera.get();
    if (!camera) return;
    const Platform::Color& background = camera->backgroundColor();
    if (config.isGameView()) {
        switch (camera->clearFlags()) {
            case Platform::CameraClearFlags::Skybox:
            // Colour is left alone here; for Skybox, RenderSkyBox supplies it.
            case Platform::CameraClearFlags::Depth: cmd.clearRenderTarget(true, false, background); break;
            case Platform::CameraClearFlags::SolidColor: cmd.clearRenderTarget(true, true, background); break;
            case Platform::CameraClearFlags::Nothing: break;
        }
    } else {
        // Editor, preview and other non-game cameras clear both depth and colour, whatever their
        // flags say.
        cmd.clearRenderTarget(true, true, background);
    }
    // Counterpart of the call in RenderObject: the flag picks one of the two places. Drawn here,
    // the background precedes culling and so appears even when culling fails.
    if (!asset_->drawBGAfterOpaque) RenderSkyBox(cmd, context, config);
}

void XPipeline::RenderSkyBox(CommandBuffer& cmd, RenderContext&, XCameraConfig& config) {
    const Platform::Camera* camera = config.camera.get();
    if (!camera || camera->clearFlags() != Platform::CameraClearFlags::Skybox || !asset_->matBG) return;
    cmd.beginSample("Draw Skybox");
    cmd.drawMesh(Const::fullscreenTriangle(), glm::mat4(1.0f), asset_->matBG, 0, -1);
    cmd.endSample("Draw Skybox");
}

void XPipeline::RenderObject(CommandBuffer& cmd, RenderContext& context, XCameraConfig& config,
                             const Platform::CullingResults& cull, std::uint32_t mask) {
    // The statics are read while recording, so each camera gets their current values. A w of 0
    // marks a direction rather than a position.
    cmd.setGlobalVector(PropertyXRP::_WorldSpaceLightPos0, glm::vec4(_WorldSpaceLightPos0, 0.0f));
    cmd.setGlobalColor(PropertyXRP::_LightColor0, _LightColor0);
    cmd.setGlobalColor(PropertyXRP::_AmbientColor, _AmbientColor);
    if (asset_->shaderOpaqueDepthPass) {
        // Made on first use and kept, so a different shader set on the asset later does not
        // replace it.
        if (!matOpaqueDepthPass_)
            matOpaqueDepthPass_ = std::make_shared<Platform::Material>(asset_->shaderOpaqueDepthPass, "OpaqueDepthPass");
        RenderOpaqueDepthPass(cmd, context, config, cull, mask);
    }
    RenderOpaque(cmd, context, config, cull, mask);
    if (asset_->drawBGAfterOpaque) RenderSkyBox(cmd, context, config);
    // Comes after both background positions, since transparent objects blend over what is already
    // there.
    RenderTransparent(cmd, context, config, cull, mask);
    if (!afterRenderTransparent.empty()) afterRenderTransparent.raise(cmd, context, config, cull);
}

// Shared by all the queue passes, which differ in range, sorting and material. A null
// overrideMaterial sets no override. `mask` filters rendering layers, while the ~0u before it
// leaves the other layer filter open.
void XPipeline::drawRenderers(CommandBuffer& cmd, const Platform::CullingResults& cull, const char* sample,
                              Platform::RenderQueueRange range, std::uint32_t sorting, std::uint32_t mask,
                              std::shared_ptr<Platform::Material> overrideMaterial) {
    Platform::DrawingSettings drawing(Const::nameForwardBase, sorting);
    drawing.overrideMaterial = std::move(overrideMaterial);
    Platform::FilteringSettings filtering(range, ~0u, mask);
    filtering.excludeMotionVectorObjects = false;
    cmd.beginSample(sample);
    cmd.drawRendererList(Platform::RendererList::create(cull, drawing, filtering));
    cmd.endSample(sample);
}

void XPipeline::RenderOpaqueDepthPass(CommandBuffer& cmd, RenderContext&, XCameraConfig&, const Platform::CullingResults& cull,
                                      std::uint32_t mask) {
    if (!matOpaqueDepthPass_) return;
    // The range includes both ends, so only queue 2000 is drawn: an object at 2001 skips this
    // pass.
    drawRenderers(cmd, cull, "Draw OpaqueDepthPass", {2000, 2000}, asset_->sortOpaque, mask, matOpaqueDepthPass_);
}

void XPipeline::RenderOpaque(CommandBuffer& cmd, RenderContext&, XCameraConfig&, const Platform::CullingResults& cull,
                             std::uint32_t mask) {
    drawRenderers(cmd, cull, "Draw Opaque", Platform::RenderQueueRange::opaque(), asset_->sortOpaque, mask);
}

void XPipeline::RenderTransparent(CommandBuffer& cmd, RenderContext&, XCameraConfig&, const Platform::CullingResults& cull,
                                  std::uint32_t mask) {
    // With the overlay on, queue 3999 is drawn here and 4000 in RenderOverlay, so nothing is drawn
    // twice.
    const Platform::RenderQueueRange range =
        asset_->isOverlay ? Platform::RenderQueueRange{2501, 3999} : Platform::RenderQueueRange::transparent();
    drawRenderers(cmd, cull, "Draw Transparent", range, Platform::SortCommonTransparent, mask);
}

void XPipeline::RenderOverlay(CommandBuffer& cmd, RenderContext& context, XCameraConfig& config,
                              const Platform::CullingResults& cull, std::uint32_t mask) {
    if (!asset_->isOverlay) return;
    // Drawn before the copy, so overlay objects land in the same target as the rest of the scene.
    drawRenderers(cmd, cull, "Overlay", {4000, 5000}, Platform::SortCommonTransparent, mask);
    RenderOverlayAfter(cmd, context, config);
}

void XPipeline::RenderOverlayAfter(CommandBuffer& cmd, RenderContext&, XCameraConfig& config) {
    // Without the intermediate target everything was drawn to the camera target already, so there
    // is nothing to copy or release.
    if (!config.isUseRT) return;
    cmd.beginSample("OverlayAfter");
    cmd.blit(RenderTargetIdentifier(PropertyXRP::rt), RenderTargetIdentifier::cameraTarget());
    cmd.releaseTemporaryRT(PropertyXRP::rt);
    cmd.endSample("OverlayAfter");
}

void XPipeline::SetupShaderGlobalParameters(CommandBuffer& cmd, RenderContext&) {
    if (!asset_) return;
    if (asset_->texLut) cmd.setGlobalTexture(PropertyXRP::_LUT, RenderTargetIdentifier(asset_->texLut));
    // The coefficients go to the shaders unchanged; the lit shaders read the RGB layout under this keyword.
    if (asset_->shType == SHType::SH9_RGB) {
        cmd.enableShaderKeyword("SH9_RGB");
    } else {
        cmd.disableShaderKeyword("SH9_RGB");
    }
}

}  // namespace XRP
