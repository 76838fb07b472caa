#pragma once
// The render loop's side of scriptable rendering: the active pipeline asset and the pipeline made from
// it, the frame and camera events with their handler lists, and one frame's rendering on a device:
// hand the device the vertical-sync count, begin the frame, hand the pipeline a context with the cameras
// in render order (Camera::renderOrder), submit, end the frame (presented unless the pipeline says it
// drew nothing new), empty the immediate draw list. attach() makes a Player do this once per frame.
// Its state is a part of the Runtime: Runtime::reset() disposes the pipeline and forgets the asset and the
// handlers. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/HandlerList.h"

namespace Platform {

namespace Gfx {
class GfxDevice;
}
class Camera;
class Player;
class RenderContext;
class RenderPipeline;
class RenderPipelineAsset;

class RenderPipelineManager {
public:
    using FrameEvent = HandlerList<RenderContext&, const std::vector<Camera*>&>;
    using CameraEvent = HandlerList<RenderContext&, Camera&>;

    static FrameEvent& beginFrameRendering();
    static FrameEvent& endFrameRendering();
    static CameraEvent& beginCameraRendering();
    static CameraEvent& endCameraRendering();
    // After the pipeline's frame and before its present, only for a frame that is presented: draws over
    // the finished picture (a desktop tool's text overlay). Handlers execute into the context.
    static FrameEvent& presentDrawing();

    // The pipeline is created from the asset at the next frame; the old one is disposed then.
    static void setActiveAsset(std::shared_ptr<RenderPipelineAsset> asset);
    static const std::shared_ptr<RenderPipelineAsset>& activeAsset();
    // The pipeline in use, or nullptr before the first frame with an asset.
    static RenderPipeline* currentPipeline();

    // The batching switch pipelines hand their setting to; kept for them to read back.
    static bool useBatching();
    static void setUseBatching(bool enabled);

    // Renders one frame of `cameras` (default: Camera::renderOrder()) on `device`. Without an active
    // asset the frame is begun and ended with nothing drawn.
    static void renderFrame(Gfx::GfxDevice& device);
    static void renderFrame(Gfx::GfxDevice& device, const std::vector<Camera*>& cameras);
    // Frames rendered so far.
    static std::uint64_t frameCount();

    // Makes `device` the render device and renders a frame at the end of each of the player's frames.
    static void attach(Player& player, Gfx::GfxDevice& device);
};

}  // namespace Platform
