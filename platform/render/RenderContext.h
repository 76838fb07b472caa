#pragma once
// The pipeline's view of one frame on a device: it sets up camera properties, culls, draws renderer
// lists and executes command buffers, all in the order asked, and sends the resulting device stream
// at submit(). Work is translated at submit, so draws read materials as they are then, and globals
// change in command order: each camera's draws see the values recorded before them. Temporary
// targets live until released or until the end of the frame (endFrame reports leftovers).
// Main thread only.

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "platform/gfx/GfxDevice.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/CommandEncoder.h"
#include "platform/render/CullingParameters.h"
#include "platform/render/CullingResults.h"
#include "platform/render/RendererList.h"

namespace Platform {

class Camera;
class ShaderGlobals;

class RenderContext {
public:
    // `globals` are the values draws fall back to and command buffers change.
    explicit RenderContext(Gfx::GfxDevice& device);
    RenderContext(Gfx::GfxDevice& device, ShaderGlobals& globals);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    Gfx::GfxDevice& device() const { return device_; }

    // The camera's view, projection, position and target for the draws that follow; its target
    // becomes the current render target.
    void setupCameraProperties(const Camera& camera);

    // Enabled renderers of the camera's scene and this frame's immediate draws (those for every camera
    // or for this one) whose layer is in the culling mask and whose world bounds meet the frustum.
    CullingResults cull(const CullingParameters& parameters) const;

    RendererList createRendererList(const CullingResults& culling, const DrawingSettings& drawing,
                                    const FilteringSettings& filtering) const {
        return RendererList::create(culling, drawing, filtering);
    }
    void drawRenderers(const CullingResults& culling, const DrawingSettings& drawing, const FilteringSettings& filtering);

    // Copies the buffer's commands; the buffer may be cleared or reused at once.
    void executeCommandBuffer(const CommandBuffer& buffer);

    // Translates what was asked since the last submit and hands it to the device.
    void submit();

    // Frame brackets (the render loop calls them): BeginFrame before everything; EndFrame and Present
    // after the last submit, which also forgets this frame's temporary targets.
    void beginFrame(std::uint64_t frame);
    void endFrame(bool present = true);

    // Seconds for the "_Time" built-in.
    void setTime(float seconds) { encoder_.setTime(seconds); }

    // Work asked for and not yet submitted.
    std::size_t pendingCount() const { return pending_.size(); }

private:
    using Work = std::variant<CameraSetup, RenderCommand::Any>;

    Gfx::GfxDevice& device_;
    CommandEncoder encoder_;
    std::vector<Work> pending_;
};

// True when an axis-aligned box is at least partly inside the six planes.
bool intersectsFrustum(const Bounds& bounds, const std::array<glm::vec4, 6>& planes);

}  // namespace Platform
