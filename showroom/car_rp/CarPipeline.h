#pragma once
// The pipeline the system runs: the base forward pipeline plus lazy rendering. Every change that alters
// the picture calls `CarPipeline::startRender(seconds)`, which switches the pipeline back to live frames
// and arms one process-wide timer for at least that long; with lazy rendering on, once the timer has run
// out (plus the extra time) the pipeline renders one or two cache frames and goes still: the game view
// records nothing and the target frame rate drops to 15 (30 with overlay drawing). In the plain still state
// (no composite) it tells the frame loop that its frames draw nothing (Platform::FrameWake), and every
// request wakes the loop. Per camera it adds a
// render scale with a size cap, an extra-layer pass blended over the frame, the effect stack between the
// scene and the overlay queue, and a still-state composite of the cached frames with the overlay drawers.
//
// Threads: startRender, setRenderExtraTime, Instance, enableOverlay and renderState are safe from any
// thread (host threads request renders too). The timer, the published instance and every render-state
// write are guarded by one request lock, so a request can never be lost between the main thread's poll
// or state advance and a host thread's switch back to Dynamic. A host thread's switch to Dynamic only
// sets the platform's target frame rate; everything else runs on the main loop.

#include <atomic>
#include <cstdint>
#include <memory>

#include "showroom/car_rp/CameraConfig.h"
#include "showroom/car_rp/CarPipelineAsset.h"
#include "showroom/car_rp/ERenderState.h"
#include "showroom/car_rp/TimerCallback.h"
#include "platform/render/RenderTexture.h"
#include "showroom/xrp/XPipeline.h"

namespace CarRP {

class CarPipeline : public XRP::XPipeline {
public:
    // Publishes the pipeline as Instance, applies the asset's frame rate without vertical sync, requests
    // 2 s of live frames and requests 1 s more whenever the main camera's render size changes.
    explicit CarPipeline(std::shared_ptr<CarPipelineAsset> asset);
    CarPipeline(const CarPipeline&) = delete;
    CarPipeline& operator=(const CarPipeline&) = delete;
    ~CarPipeline() override;

    // Live frames for at least `delay` seconds: an existing pipeline that is not Dynamic is switched back
    // to Dynamic, then the timer is armed (it is only ever extended). Any thread.
    static void startRender(float delay);
    // Ends the live frames now, for a stretch in which the picture cannot change (bundles downloading): the
    // timer is disarmed and the pipeline goes still at once, keeping the last presented picture; with the
    // still composite (overlay or mix) it goes through the cache frames instead, which it needs. The next
    // request switches back to Dynamic as usual. Any thread.
    static void endRender();
    // Seconds of live frames added after every request; read at each poll, so it also affects a pending
    // delay. Not-a-number counts as 0. Any thread.
    static void setRenderExtraTime(float time);
    // The most recently published pipeline, or none. Any thread may read the pointer; the object itself is
    // used on the main thread only (apart from the state switch inside startRender).
    static CarPipeline* Instance();
    // A copy of the live-rendering timer as it stands now (diagnostics, tests). Any thread.
    static TimerCallback timerCallback();

    // Lets the still state draw the cached frame and the overlay drawers. Any thread.
    static std::atomic<bool> enableOverlay;
    // Progress of the still-state cross-fade (main loop).
    static float ratioMix;
    // Platform time of the last frame that measured a clock step (main loop).
    static float _time;

    // Any thread.
    ERenderState renderState() const { return renderState_.load(std::memory_order_acquire); }
    // Stores the state and runs its transition effects (again when the state is unchanged): CacheDynamic
    // and CacheStill discard their cache target (CacheStill also restarts the cross-fade), Still sets
    // the platform's frame rate to 15 (30 with overlay), Dynamic to the asset's frame rate.
    void setRenderState(ERenderState state);

    const std::shared_ptr<CarPipelineAsset>& assetCar() const { return assetCar_; }
    // The persistent cache targets, made for the main camera when lazy rendering composites (overlay or
    // mix); nullptr otherwise.
    const std::shared_ptr<Platform::RenderTexture>& rtCacheDynamic() const { return rtCacheDynamic_; }
    const std::shared_ptr<Platform::RenderTexture>& rtCacheStill() const { return rtCacheStill_; }

    // The per-frame entry: the timer poll, the frame clock, and every camera by the render state.
    void Render(Platform::RenderContext& context, const std::vector<Platform::Camera*>& cameras) override;
    // One camera: live for every camera but a game camera, else by the render state.
    void Render(Platform::CommandBuffer& cmd, Platform::RenderContext& context, XRP::XCameraConfig& config) override;
    using XPipeline::Render;
    // False for a frame in which no camera drew into the screen (the still picture): the render loop then
    // does not present it, so the last presented picture stays on screen.
    bool presentFrame() const override { return drewScreen_; }

    void RenderDynamic(Platform::CommandBuffer& cmd, Platform::RenderContext& context, CameraConfig& config);
    void RenderCacheStill(Platform::CommandBuffer& cmd, Platform::RenderContext& context, CameraConfig& config, float scale);
    void RenderStill(Platform::CommandBuffer& cmd, Platform::RenderContext& context, CameraConfig& config);
    void RenderExtra(Platform::CommandBuffer& cmd, Platform::RenderContext& context, CameraConfig& config,
                     const Platform::CullingResults& cull);
    void RenderFX(Platform::CommandBuffer& cmd, Platform::RenderContext& context, CameraConfig& config);

    // The overlay queue (with the asset's isOverlay), which in a cache frame also keeps the finished
    // picture in the cache target before the copy to the camera target.
    void RenderOverlay(Platform::CommandBuffer& cmd, Platform::RenderContext& context, XRP::XCameraConfig& config,
                       const Platform::CullingResults& cull, std::uint32_t renderLayerMask) override;

protected:
    // A pipeline without settings: only the render requests and state writes work (tests of the timer).
    CarPipeline();

    std::unique_ptr<XRP::XCameraConfig> makeCameraConfig(Platform::Camera& camera) override;

    // Makes this pipeline the Instance.
    void publish();
    // Clears Instance if it is this pipeline. A derived destructor calls it first, before its own members
    // go, because a host thread may otherwise still run onRenderState on a half-destroyed object.
    void retire();

    // The frame's timer poll (main thread): when the delay has run out, switches to `next` under the same
    // lock and returns true.
    bool pollTimer(ERenderState next);
    // The cache frames' step to their next state (main thread): moves from `from` to `to` and returns
    // true, unless a request switched the state in the meantime.
    bool advanceRenderState(ERenderState from, ERenderState to);

    // Observes a state write after its effects. Runs under the request lock on the writing thread, which
    // for Dynamic may be a host thread (startRender).
    virtual void onRenderState(ERenderState) {}

private:
    void writeRenderState(ERenderState state);
    // True when the next frame would draw nothing: the plain still state, without the composite.
    bool nextFrameIdle() const;
    // (Re)makes the cache targets at the main camera's pixel size when they are needed and missing or of
    // another size.
    void prepareCacheTargets(CameraConfig& config);
    static std::shared_ptr<Platform::RenderTexture> makeCacheTarget(int width, int height, const char* name);
    // The colour target the scene pass of this camera writes: "_CameraColorTexture" or, in a scaled
    // cache frame, "_CameraColorTextureStill".
    void RenderExtraInto(Platform::CommandBuffer& cmd, Platform::RenderContext& context, CameraConfig& config,
                         const Platform::CullingResults& cull, int colorTarget);
    // RenderFX body; `throughRT` says the frame was drawn into the intermediate target.
    void renderFX(Platform::CommandBuffer& cmd, CameraConfig& config, bool throughRT);
    bool isMainGameCamera(const CameraConfig& config) const;

    std::shared_ptr<CarPipelineAsset> assetCar_;
    std::atomic<ERenderState> renderState_{ERenderState::Dynamic};
    std::shared_ptr<Platform::RenderTexture> rtCacheDynamic_;
    std::shared_ptr<Platform::RenderTexture> rtCacheStill_;
    // Where the cache frame being drawn keeps its finished picture (main loop; null outside cache frames).
    std::shared_ptr<Platform::RenderTexture> capture_;
    // A cache frame is being drawn (main loop).
    bool cacheFrame_ = false;
    // Some camera of this frame drew into the screen (main loop).
    bool drewScreen_ = true;
    std::uint64_t resizeHandler_ = 0;
};

}  // namespace CarRP
