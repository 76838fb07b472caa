/*
 * Draws each camera by a render state that steps from live frames through one or two cache frames
 * to a still picture, and returns to live frames on request. Each frame polls the request timer,
 * measures the clock and then draws the cameras; a finished cache frame moves the state on by
 * itself. State writes happen under the request lock because requests may come from other threads.
 * During a cache frame, capture_ and cacheFrame_ tell the effect and overlay steps, which live
 * frames share, where the finished picture has to go.
 */
#include "showroom/car_rp/CarPipeline.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "showroom/car_rp/DrawerOverlay.h"
#include "showroom/car_rp/PropertyCarRP.h"
#include "showroom/car_rp/RenderRequest.h"
#include "showroom/fx/PostProcessingAsset.h"
#include "showroom/fx/Property.h"
#include "platform/core/Application.h"
#include "platform/core/Runtime.h"
#include "platform/core/FrameWake.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/RenderContext.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/render/Shader.h"
#include "showroom/xrp/CommandBufferPool.h"
#include "showroom/xrp/Const.h"
#include "showroom/xrp/PropertyXRP.h"

namespace CarRP {

using Platform::CommandBuffer;
using Platform::RenderContext;
using Platform::RenderTargetIdentifier;
using XRP::PropertyXRP;
using Load = Platform::RenderBufferLoadAction;
using Store = Platform::RenderBufferStoreAction;
using Filter = Platform::Gfx::FilterMode;

namespace {

constexpr int stillFrameRate = 15;
constexpr int stillFrameRateOverlay = 30;
// "rectRenderClip" of a draw over the whole target.
constexpr glm::vec4 fullScreenClip{0.0f, 0.0f, 1.0f, 1.0f};

}  // namespace

// These three are shared by all pipelines and keep their values when one pipeline replaces
// another; only the reset hook below clears them together.
std::atomic<bool> CarPipeline::enableOverlay{false};
float CarPipeline::ratioMix = 0.0f;
float CarPipeline::_time = 0.0f;

namespace {
// A new module start begins with the pipeline's clock at zero (the request timer resets with its library).
const bool resetHooked = Platform::Runtime::current().addResetHook([] {
    CarPipeline::ratioMix = 0.0f;
    CarPipeline::_time = 0.0f;
    CarPipeline::enableOverlay = false;
});
}  // namespace

CarPipeline::CarPipeline() : XPipeline(nullptr) {}

// The base is built before the member, so it must get a copy of the pointer; moving the argument
// there would leave assetCar_ null.
CarPipeline::CarPipeline(std::shared_ptr<CarPipelineAsset> asset) : XPipeline(asset), assetCar_(std::move(asset)) {
    if (assetCar_) {
        Platform::Application::setTargetFrameRate(assetCar_->targetFrameRate());
        Platform::Application::setVSyncCount(0);
    }
    publish();
    // Comes after publish, since a request acts on the published pipeline.
    startRender(2.0f);
    // 1 is the resting value; scaled cache frames change it while they draw and put it back.
    Platform::Shader::setGlobalFloat(PropertyCarRP::_GSAA_Scale, 1.0f);
    resizeHandler_ = onResize.add([](Platform::Camera* camera) {
        if (camera && camera == Platform::Camera::main()) startRender(1.0f);
    });
}

CarPipeline::~CarPipeline() {
    // Comes first, so that no other thread can reach this object through Instance while the rest
    // is torn down.
    retire();
    // The handler id stays 0 in a pipeline made without an asset, which adds no handler.
    if (resizeHandler_) onResize.remove(resizeHandler_);
}

// --- render states (the requests themselves are in RenderRequest.cpp) -----------------------------

void CarPipeline::endRender() {
    // Held from stopping the timer to writing the state, so a request from another thread falls
    // wholly before or wholly after this call.
    std::lock_guard lock(RenderRequest::lock());
    RenderRequest::timer().stop();
    auto* pipeline = Instance();
    if (!pipeline || !pipeline->assetCar_ || !pipeline->assetCar_->isLazyRender) return;
    // Only live frames are cut short; a pipeline already in a cache frame or still carries on.
    if (pipeline->renderState() != ERenderState::Dynamic) return;
    // Mixing needs both cache pictures and starts at CacheDynamic; the overlay alone needs one and
    // starts at CacheStill. Without either, no cached picture is read and the state goes straight
    // to Still.
    const bool composite = enableOverlay.load() || pipeline->assetCar_->isLazyRenderMix;
    pipeline->writeRenderState(composite ? (pipeline->assetCar_->isLazyRenderMix ? ERenderState::CacheDynamic : ERenderState::CacheStill)
                                         : ERenderState::Still);
}

void CarPipeline::setRenderState(ERenderState state) {
    std::lock_guard lock(RenderRequest::lock());
    writeRenderState(state);
}

void CarPipeline::publish() {
    RenderRequest::publish(this, [](CarPipeline& pipeline) {
        // Skipping the write when already Dynamic keeps repeated requests from setting the frame
        // rate and calling onRenderState again.
        if (pipeline.renderState() != ERenderState::Dynamic) pipeline.writeRenderState(ERenderState::Dynamic);
    });
}

void CarPipeline::retire() {
    RenderRequest::retire(this);
    // The idle mark belongs to the frame loop, not to this object, and may still be set from the
    // last still frame.
    Platform::FrameWake::setRenderIdle(false);
}

bool CarPipeline::pollTimer(ERenderState next) {
    std::lock_guard lock(RenderRequest::lock());
    if (!RenderRequest::timer().update()) return false;
    writeRenderState(next);
    return true;
}

bool CarPipeline::advanceRenderState(ERenderState from, ERenderState to) {
    std::lock_guard lock(RenderRequest::lock());
    // A request may have switched to Dynamic while the cache frame was being recorded; writing
    // `to` regardless would cancel it.
    if (renderState() != from) return false;
    writeRenderState(to);
    return true;
}

// Callers already hold the request lock; it is not taken here. Without an asset only the store and
// the onRenderState call happen.
void CarPipeline::writeRenderState(ERenderState state) {
    renderState_.store(state, std::memory_order_release);
    if (assetCar_) {
        switch (state) {
            // Released device copies come back empty at their next use: the old cached frame is gone.
            case ERenderState::CacheDynamic:
                if (rtCacheDynamic_) rtCacheDynamic_->release();
                break;
            case ERenderState::CacheStill:
                if (rtCacheStill_) rtCacheStill_->release();
                // Back at 0, RenderStill fades again from the dynamic cache to the new still one.
                ratioMix = 0.0f;
                break;
            case ERenderState::Still:
                // enableOverlay is read at this moment only: changing it later leaves the frame
                // rate as it is until the next state write.
                Platform::Application::setTargetFrameRate(enableOverlay.load() ? stillFrameRateOverlay : stillFrameRate);
                break;
            case ERenderState::Dynamic: Platform::Application::setTargetFrameRate(assetCar_->targetFrameRate()); break;
        }
    }
    onRenderState(state);
}

// --- frame -----------------------------------------------------------------------------------------

std::unique_ptr<XRP::XCameraConfig> CarPipeline::makeCameraConfig(Platform::Camera& camera) {
    return CameraConfig::create(*this, camera);
}

void CarPipeline::Render(RenderContext& context, const std::vector<Platform::Camera*>& cameras) {
    // A frame without an asset counts as presentable. With an asset the flag is cleared below, and
    // a camera that draws into the screen sets it again.
    drewScreen_ = true;
    if (!assetCar_) {
        Platform::FrameWake::setRenderIdle(false);
        context.submit();
        return;
    }
    drewScreen_ = false;
    // Polled before the state is read, so the frame in which the delay runs out is already a cache
    // frame and not one more live frame.
    if (assetCar_->isLazyRender)
        pollTimer(assetCar_->isLazyRenderMix ? ERenderState::CacheDynamic : ERenderState::CacheStill);

    const float now = Platform::Time::time();
    const ERenderState state = renderState();
    bool advances = true;
    // The still composite keeps measuring steps, but `time` itself does not advance.
    if (state == ERenderState::Still && (enableOverlay.load() || assetCar_->isLazyRenderMix)) {
        timeDelta = now - _time;
        _time = now;
    } else if (state != ERenderState::Dynamic) {
        // Cache frames and the plain still state hold the clock: the step is 0 and _time keeps the
        // moment of the last measured frame.
        timeDelta = 0.0f;
    } else {
        // The smaller value hides the time spent still: with _time at 10, now at 25 and a delta of
        // 0.016, the step is 0.016 and not 15, so nothing jumps when live frames return.
        const float step = std::min(now - _time, Platform::Time::deltaTime());
        _time = now;
        if (step > 0.0f) {
            // Adds the previous step before storing the new one: with time 1.00, timeDelta 0.02
            // and a step of 0.016, time becomes 1.02 and the 0.016 is added at the next live step.
            time += timeDelta;
            timeDelta = step;
        } else {
            // A second live call at the same platform time still draws its cameras, but the global
            // shader parameters and the begin and end of the frame are skipped.
            advances = false;
        }
    }

    auto cmd = XRP::CommandBufferPool::Get("Render");
    if (advances) {
        Platform::RenderPipelineManager::setUseBatching(assetCar_->srpBatcher);
        SetupShaderGlobalParameters(*cmd, context);
        beginFrameRendering(context, cameras);
    }
    for (Platform::Camera* camera : cameras) {
        if (!camera) continue;
        beginCameraRendering(context, *camera);
        // The cast relies on makeCameraConfig creating a CameraConfig; an override in a derived
        // pipeline must keep to that type.
        auto& config = static_cast<CameraConfig&>(prepareCameraConfig(*camera));
        // Must precede the drawing: a cache frame writes its picture into these targets and the
        // still composite reads it.
        prepareCacheTargets(config);
        Render(*cmd, context, config);
        endCameraRendering(context, *camera);
    }
    if (advances) endFrameRendering(context, cameras);
    context.executeCommandBuffer(*cmd);
    XRP::CommandBufferPool::Release(std::move(cmd));
    context.submit();
    // Asked after the cameras, because a cache frame drawn in the loop above may just have moved
    // the state to Still.
    Platform::FrameWake::setRenderIdle(nextFrameIdle());
}

bool CarPipeline::nextFrameIdle() const {
    // The still composite draws every frame (the overlay drawers, the cross-fade); the plain still state
    // draws nothing, and a request switches back to Dynamic and wakes the loop.
    return assetCar_ && assetCar_->isLazyRender && renderState() == ERenderState::Still && !enableOverlay.load() &&
           !assetCar_->isLazyRenderMix;
}

bool CarPipeline::isMainGameCamera(const CameraConfig& config) const {
    const Platform::Camera* camera = config.camera.get();
    return camera && config.isGameView() && camera == Platform::Camera::main();
}

std::shared_ptr<Platform::RenderTexture> CarPipeline::makeCacheTarget(int width, int height, const char* name) {
    // The target only receives finished pictures, so it needs no depth buffer.
    Platform::RenderTextureDescriptor desc(width, height, Platform::Gfx::Format::RGBA8, 0);
    // The default colour space of a linear project: sRGB-encoded 8-bit colour.
    desc.sRGB = true;
    auto texture = std::make_shared<Platform::RenderTexture>(desc, name);
    texture->create();
    return texture;
}

void CarPipeline::prepareCacheTargets(CameraConfig& config) {
    if (!isMainGameCamera(config) || !assetCar_->isLazyRender) return;
    if (!enableOverlay.load() && !assetCar_->isLazyRenderMix) return;
    const Platform::Camera& camera = *config.camera.get();
    // The camera's own size, not the scaled one: a frame drawn 500 wide for a camera of 1000
    // pixels is stretched to 1000 when it is copied here.
    const int width = camera.pixelWidth();
    const int height = camera.pixelHeight();
    if (rtCacheStill_ && rtCacheStill_->width() == width && rtCacheStill_->height() == height) return;
    if (assetCar_->isLazyRenderMix) {
        if (rtCacheDynamic_) rtCacheDynamic_->release();
        rtCacheDynamic_ = makeCacheTarget(width, height, "rtCacheDynamic");
    }
    if (rtCacheStill_) rtCacheStill_->release();
    rtCacheStill_ = makeCacheTarget(width, height, "rtCacheStill");
}

void CarPipeline::Render(CommandBuffer& cmd, RenderContext& context, XRP::XCameraConfig& base) {
    auto& config = static_cast<CameraConfig&>(base);
    Platform::Camera* camera = config.camera.get();
    if (!camera || !assetCar_) return;
    // One read chooses the pass for this camera; a request that arrives later takes effect from
    // the next read on.
    const ERenderState state = renderState();
    if (config.isGameView() && state == ERenderState::Still) {
        // The still picture records nothing at all unless the composite draws (it sets the camera up then).
        RenderStill(cmd, context, config);
        return;
    }
    setupCamera(cmd, context, *camera);
    // A camera that draws into a texture does not change the screen, so it alone does not make the
    // frame worth presenting.
    if (!camera->targetTexture()) drewScreen_ = true;
    if (!config.isGameView()) {
        RenderDynamic(cmd, context, config);
        return;
    }
    switch (state) {
        case ERenderState::Dynamic: RenderDynamic(cmd, context, config); break;
        case ERenderState::CacheDynamic:
            // The first cache picture uses the scale of the live frames and the second uses
            // scaleStill; with mixing, RenderStill later fades from the first to the second.
            RenderCacheStill(cmd, context, config, assetCar_->scaleUpdate);
            advanceRenderState(ERenderState::CacheDynamic, ERenderState::CacheStill);
            break;
        case ERenderState::CacheStill:
            RenderCacheStill(cmd, context, config, assetCar_->scaleStill);
            advanceRenderState(ERenderState::CacheStill, ERenderState::Still);
            break;
        case ERenderState::Still: break;
    }
}

// --- camera passes ---------------------------------------------------------------------------------

void CarPipeline::RenderDynamic(CommandBuffer& cmd, RenderContext& context, CameraConfig& config) {
    const RenderTargetIdentifier rt(PropertyXRP::rt);
    if (config.isUseRT) {
        cmd.getTemporaryRT(PropertyXRP::rt, config.rtDesc, assetCar_->scaleUpdate != 1.0f ? Filter::Bilinear : Filter::Point);
        // Depth is stored only when the extra-layer pass will load it. This condition must match
        // the one in CameraConfig::updateMemoryless, since memoryless depth cannot be loaded
        // again.
        cmd.setRenderTarget({{rt, Load::DontCare, Store::Store}}, {}, Load::DontCare,
                            config.isRenderExtra() ? Store::Store : Store::DontCare);
    }
    ClearRT(cmd, context, config);
    Platform::CullingParameters parameters;
    if (!config.camera->tryGetCullingParameters(parameters)) {
        // Nothing more is drawn; the target goes back so that nothing outlives the frame.
        if (config.isUseRT) cmd.releaseTemporaryRT(PropertyXRP::rt);
        return;
    }
    const Platform::CullingResults cull = context.cull(parameters);
    // The order shapes the picture: the extra layers go over the scene, the effects work on both,
    // and the overlay queue comes last so that the effects leave it alone. With the overlay on,
    // RenderFX keeps the intermediate target alive for RenderOverlay.
    RenderObject(cmd, context, config, cull, assetCar_->renderingLayerMask);
    RenderExtra(cmd, context, config, cull);
    RenderFX(cmd, context, config);
    RenderOverlay(cmd, context, config, cull, allLayers);
}

void CarPipeline::RenderCacheStill(CommandBuffer& cmd, RenderContext& context, CameraConfig& config, float scale) {
    const RenderTargetIdentifier rt(PropertyXRP::rt);
    const RenderTargetIdentifier rtStill(PropertyCarRP::rt_Still);
    const bool scaled = scale != 1.0f;
    cmd.getTemporaryRT(PropertyXRP::rt, config.rtDesc, Filter::Point);
    if (scaled) {
        // A scaled frame is drawn into this second target and then copied into the usual one, so
        // the effects and the overlay find their input in the same place either way.
        cmd.getTemporaryRT(PropertyCarRP::rt_Still, config.rtDesc, Filter::Bilinear);
        cmd.setRenderTarget({{rtStill, Load::DontCare, Store::Store}}, {}, Load::DontCare, Store::DontCare);
        // The square of the scale is the ratio of pixel counts: scale 2 gives 4, scale 0.5 gives
        // 0.25.
        cmd.setGlobalFloat(PropertyCarRP::_GSAA_Scale, scale * scale);
    } else {
        cmd.setRenderTarget({{rt, Load::DontCare, Store::Store}}, {}, Load::DontCare, Store::DontCare);
    }
    ClearRT(cmd, context, config);
    Platform::CullingParameters parameters;
    if (!config.camera->tryGetCullingParameters(parameters)) {
        // The early exit undoes the same things as the normal one; a global scale left behind
        // would reach later cameras and frames.
        if (scaled) {
            cmd.releaseTemporaryRT(PropertyCarRP::rt_Still);
            cmd.setGlobalFloat(PropertyCarRP::_GSAA_Scale, 1.0f);
        }
        cmd.releaseTemporaryRT(PropertyXRP::rt);
        return;
    }
    const Platform::CullingResults cull = context.cull(parameters);
    RenderObject(cmd, context, config, cull, assetCar_->renderingLayerMask);
    // In a scaled cache frame the extra layers go into the frame being drawn, so that the copy below
    // keeps them.
    RenderExtraInto(cmd, context, config, cull, scaled ? PropertyCarRP::rt_Still : PropertyXRP::rt);
    if (scaled) {
        cmd.blit(rtStill, rt);
        cmd.releaseTemporaryRT(PropertyCarRP::rt_Still);
        cmd.setGlobalFloat(PropertyCarRP::_GSAA_Scale, 1.0f);
    }
    // The cache frame keeps its finished picture for the still composite when the main camera has one.
    if (isMainGameCamera(config)) {
        // Either target may be null when no composite is in use; capture_ is then empty and the
        // picture goes to the camera target without being kept.
        capture_ = renderState() == ERenderState::CacheDynamic ? rtCacheDynamic_ : rtCacheStill_;
    }
    // The frame was drawn into the intermediate target whatever isUseRT says: it is always copied out.
    cacheFrame_ = true;
    renderFX(cmd, config, true);
    RenderOverlay(cmd, context, config, cull, allLayers);
    // Both marks are cleared as soon as the overlay is done; left set, they would make later live
    // frames overwrite the cached picture.
    cacheFrame_ = false;
    capture_.reset();
}

void CarPipeline::RenderStill(CommandBuffer& cmd, RenderContext& context, CameraConfig& config) {
    // Once ratioMix reaches 1 the fade is over. Without the overlay, the function then returns
    // before it touches the screen, and the last presented picture stays.
    const bool mixing = assetCar_->isLazyRenderMix && ratioMix < 1.0f;
    if (!(enableOverlay.load() || mixing) || !rtCacheStill_ || !isMainGameCamera(config)) return;
    Platform::Camera& camera = *config.camera.get();
    setupCamera(cmd, context, camera);
    if (!camera.targetTexture()) drewScreen_ = true;
    cmd.setRenderTarget(RenderTargetIdentifier::cameraTarget(), Load::DontCare, Store::Store);
    cmd.clearRenderTarget(true, true, camera.backgroundColor());
    const auto& mat = assetCar_->matFillCache;
    if (mixing) {
        // Advanced before use, so the fade lasts about one second and its last draw may pass a
        // value slightly above 1, such as 0.98 + 0.05 = 1.03.
        ratioMix += Platform::Time::deltaTime();
        if (mat) {
            mat->enableKeyword("MIX");
            mat->setFloat(PropertyCarRP::ratioMix, ratioMix);
            mat->setTexture(PropertyCarRP::_BaseTex, rtCacheDynamic_);
        }
    } else if (mat) {
        // The keyword stays on the asset's material after the last mixed frame, so it has to be
        // switched off explicitly.
        mat->disableKeyword("MIX");
    }
    // The composite covers the whole screen, whatever clip rectangle the effect stack left behind.
    cmd.setGlobalVector(FX::Property::rectRenderClip, fullScreenClip);
    // Pass 0 of the fill material does the composite; without a material the still cache is simply
    // copied and no fade is visible.
    cmd.blit(RenderTargetIdentifier(rtCacheStill_), RenderTargetIdentifier::cameraTarget(), mat, mat ? 0 : -1);
    // Drawn after the copy, which would otherwise cover them.
    for (DrawerOverlay* drawer : DrawerOverlay::drawers())
        if (drawer->type == DrawerType::Overlay) drawer->draw(cmd);
}

void CarPipeline::RenderExtra(CommandBuffer& cmd, RenderContext& context, CameraConfig& config,
                              const Platform::CullingResults& cull) {
    RenderExtraInto(cmd, context, config, cull, PropertyXRP::rt);
}

void CarPipeline::RenderExtraInto(CommandBuffer& cmd, RenderContext& context, CameraConfig& config,
                                  const Platform::CullingResults& cull, int colorTarget) {
    if (!config.isRenderExtra()) return;
    const RenderTargetIdentifier target(colorTarget);
    const RenderTargetIdentifier extra(PropertyXRP::rtExtra);
    Platform::RenderTextureDescriptor desc = config.rtDesc;
    // The temporary target holds only a colour copy, so it drops the depth buffer and
    // multisampling of the frame's description.
    desc.depthBufferBits = 0;
    desc.msaaSamples = 1;
    cmd.getTemporaryRT(PropertyXRP::rtExtra, desc, assetCar_->scaleUpdate != 1.0f ? Filter::Bilinear : Filter::Point);
    // The picture from before the extra layers is set aside, because the full-screen triangle
    // below needs to read it while writing to `target`.
    cmd.blit(target, extra);
    // Colour is loaded, not discarded; otherwise the scene drawn so far would be lost under the
    // extra layers.
    cmd.setRenderTarget({{target, Load::Load, Store::Store}}, {}, Load::Load, Store::DontCare);
    RenderObject(cmd, context, config, cull, assetCar_->renderingLayerMaskExtra);
    cmd.setGlobalTexture(PropertyXRP::rtExtra, extra);
    cmd.setGlobalFloat(PropertyXRP::alphaExtra, assetCar_->ratioExtra);
    cmd.setGlobalVector(FX::Property::rectRenderClip, fullScreenClip);
    cmd.drawMesh(XRP::Const::fullscreenTriangle(), glm::mat4(1.0f), assetCar_->matExtra, 0, -1);
    cmd.releaseTemporaryRT(PropertyXRP::rtExtra);
}

void CarPipeline::RenderFX(CommandBuffer& cmd, RenderContext&, CameraConfig& config) { renderFX(cmd, config, config.isUseRT); }

void CarPipeline::renderFX(CommandBuffer& cmd, CameraConfig& config, bool throughRT) {
    // Without the intermediate target the scene went straight to the camera target: there is
    // nothing to copy or release, and the effect stack does not run.
    if (!throughRT) return;
    const RenderTargetIdentifier rt(PropertyXRP::rt);
    const bool overlay = assetCar_->isOverlay;
    const RenderTargetIdentifier camera = RenderTargetIdentifier::cameraTarget();
    // Without the overlay queue a cache frame writes its picture into the cache target first.
    const RenderTargetIdentifier destination = overlay ? rt : capture_ ? RenderTargetIdentifier(capture_) : camera;
    cmd.beginSample("PostFX");
    if (config.isPostFX()) {
        // With the overlay queue on, `rt` is both source and destination of this call.
        config.postProcessingAsset()->render(cmd, *config.camera.get(), config.rtDesc, rt, destination, false);
    } else if (!(destination == rt)) {
        // With the overlay queue and no effect stack the picture is already where it must be; a copy onto
        // itself would read the target it writes.
        cmd.blit(rt, destination);
    }
    if (!overlay) {
        cmd.releaseTemporaryRT(PropertyXRP::rt);
        // The effects run once, into the cache target, and the screen gets a copy of that result.
        if (capture_) cmd.blit(destination, camera);
    }
    cmd.endSample("PostFX");
}

void CarPipeline::RenderOverlay(CommandBuffer& cmd, RenderContext& context, XRP::XCameraConfig& config,
                                const Platform::CullingResults& cull, std::uint32_t mask) {
    if (!assetCar_ || !assetCar_->isOverlay) return;
    drawRenderers(cmd, cull, "Overlay", {4000, 5000}, Platform::SortCommonTransparent, mask);
    const RenderTargetIdentifier rt(PropertyXRP::rt);
    // With the overlay queue on, renderFX leaves the cache target untouched; copying here, after
    // the queue is drawn, makes the cached picture include it.
    if (capture_) cmd.blit(rt, RenderTargetIdentifier(capture_));
    if (cacheFrame_ && !config.isUseRT) {
        // A cache frame is always drawn through the intermediate target: copy it out all the same.
        cmd.beginSample("OverlayAfter");
        cmd.blit(rt, RenderTargetIdentifier::cameraTarget());
        cmd.releaseTemporaryRT(PropertyXRP::rt);
        cmd.endSample("OverlayAfter");
        return;
    }
    RenderOverlayAfter(cmd, context, config);
}

}  // namespace CarRP
