/*
 * Drives one frame at a time from a State kept in the current Runtime, which holds the wanted
 * asset, the pipeline made from it and the event lists. setActiveAsset just stores a pointer;
 * renderFrame later sees that the wanted asset and the pipeline's asset differ, swaps the
 * pipeline, and runs it between beginFrame and endFrame of a fresh RenderContext. A std::exception
 * out of the pipeline or an overlay handler is logged and the frame still ends, so begin and end
 * stay paired.
 */
#include "platform/render/RenderPipelineManager.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Player.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/ImmediateDrawList.h"
#include "platform/render/RenderContext.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/RenderPipelineAsset.h"

namespace Platform {
namespace {

struct State {
    RenderPipelineManager::FrameEvent beginFrame, endFrame, presentDraw;
    RenderPipelineManager::CameraEvent beginCamera, endCamera;
    std::shared_ptr<RenderPipelineAsset> asset;
    // Shared ownership keeps the old asset's address from being reused, so the pointer comparison
    // in renderFrame cannot take a new asset for the old one.
    std::shared_ptr<RenderPipelineAsset> pipelineAsset;  // the asset `pipeline` was made from
    std::unique_ptr<RenderPipeline> pipeline;
    bool batching = true;
    std::uint64_t frames = 0;
};

// Skips dispose() for a pipeline already marked disposed. Clearing pipelineAsset as well makes the
// next renderFrame see a difference and build a new pipeline if an asset is still set.
void disposePipeline(State& s) {
    if (s.pipeline && !s.pipeline->disposed()) s.pipeline->dispose();
    s.pipeline.reset();
    s.pipelineAsset.reset();
}

State& state() {
    auto& runtime = Runtime::current();
    // The pipeline is disposed while every other part (device, globals, registries) still stands.
    static const bool hooked = runtime.addResetHook([] { disposePipeline(Runtime::current().part<State>()); });
    (void)hooked;
    return runtime.part<State>();
}

}  // namespace

RenderPipelineManager::FrameEvent& RenderPipelineManager::beginFrameRendering() { return state().beginFrame; }
RenderPipelineManager::FrameEvent& RenderPipelineManager::endFrameRendering() { return state().endFrame; }
RenderPipelineManager::CameraEvent& RenderPipelineManager::beginCameraRendering() { return state().beginCamera; }
RenderPipelineManager::CameraEvent& RenderPipelineManager::endCameraRendering() { return state().endCamera; }
RenderPipelineManager::FrameEvent& RenderPipelineManager::presentDrawing() { return state().presentDraw; }

void RenderPipelineManager::setActiveAsset(std::shared_ptr<RenderPipelineAsset> asset) { state().asset = std::move(asset); }
const std::shared_ptr<RenderPipelineAsset>& RenderPipelineManager::activeAsset() { return state().asset; }
RenderPipeline* RenderPipelineManager::currentPipeline() { return state().pipeline.get(); }

bool RenderPipelineManager::useBatching() { return state().batching; }
void RenderPipelineManager::setUseBatching(bool enabled) { state().batching = enabled; }

std::uint64_t RenderPipelineManager::frameCount() { return state().frames; }

void RenderPipelineManager::renderFrame(Gfx::GfxDevice& device) { renderFrame(device, Camera::renderOrder()); }

void RenderPipelineManager::renderFrame(Gfx::GfxDevice& device, const std::vector<Camera*>& cameras) {
    auto& s = state();
    // Compares identity, not content: setting the same asset object again keeps the running
    // pipeline, while a null asset disposes it and leaves none.
    if (s.pipelineAsset != s.asset) {
        disposePipeline(s);
        if (s.asset) {
            s.pipeline = s.asset->createPipeline();
            // Recorded even when createPipeline() returned null, so the error below is logged once
            // per asset change instead of on every frame.
            s.pipelineAsset = s.asset;
            if (!s.pipeline) Log::error("render pipeline asset '" + s.asset->name() + "' made no pipeline");
        }
    }
    device.setVSyncCount(Application::vSyncCount());
    RenderContext context(device);
    context.setTime(Time::time());
    // Counts before use, so the first frame is number 1.
    context.beginFrame(++s.frames);
    // Stays true without a pipeline or when render() throws, so such frames are presented too.
    bool present = true;
    if (s.pipeline) {
        try {
            s.pipeline->render(context, cameras);
            present = s.pipeline->presentFrame();
            if (present && !s.presentDraw.empty()) {
                s.presentDraw.raise(context, cameras);
                // The handlers run after render() has returned, so what they add gets a submit of
                // its own before the frame ends.
                context.submit();
            }
        } catch (const std::exception& e) {
            Log::exception(std::string("render pipeline: ") + e.what());
        }
    }
    context.endFrame(present);
    // Also reached after a logged exception, so immediate draws of a failed frame do not carry
    // over into the next.
    Graphics::drawList().clear();
}

void RenderPipelineManager::attach(Player& player, Gfx::GfxDevice& device) {
    Graphics::setDevice(&device);
    // The hook keeps a plain pointer, so the device must outlive the player's use of the hook.
    Gfx::GfxDevice* target = &device;
    player.setRenderHook([target] { renderFrame(*target); });
}

}  // namespace Platform
