#pragma once
// The system's forward render pipeline. Each frame it records everything it draws for all cameras into
// one pooled command buffer and runs it on the render context in recording order. Per camera: an
// intermediate colour target when multisampling, HDR or scaling need one; the clear by the camera's
// settings; culling; then the depth pre-pass (optional), opaque objects, background, transparent
// objects, the overlay queue (optional) and the copy to the camera target.
//
// The statics are the light globals that the lighting and the environment feed, the effect clock that
// GPU particles read, and two hooks: onResize when a camera's render size becomes known or changes, and
// afterRenderTransparent after each transparent pass. All on the main loop; no locking.

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/render/CullingResults.h"
#include "platform/render/Material.h"
#include "platform/render/RenderPipeline.h"
#include "platform/core/HandlerList.h"
#include "showroom/xrp/XCameraConfig.h"
#include "showroom/xrp/XPipelineAsset.h"

namespace Platform {
class Camera;
class CommandBuffer;
class RenderContext;
}  // namespace Platform

namespace XRP {

class XPipeline : public Platform::RenderPipeline {
public:
    // All rendering layers.
    static constexpr std::uint32_t allLayers = ~0u;

    explicit XPipeline(std::shared_ptr<XPipelineAsset> asset);
    ~XPipeline() override;

    const std::shared_ptr<XPipelineAsset>& asset() const { return asset_; }
    // The config of `camera` if it was ever rendered, else nullptr.
    XCameraConfig* cameraConfig(const Platform::Camera& camera) const;
    std::size_t cameraConfigCount() const { return cameraConfigs_.size(); }
    const std::shared_ptr<Platform::Material>& matOpaqueDepthPass() const { return matOpaqueDepthPass_; }

    // The platform's per-frame entry (array form): wraps the cameras into a list.
    void render(Platform::RenderContext& context, const std::vector<Platform::Camera*>& cameras) override;
    // The per-frame entry (list form).
    virtual void Render(Platform::RenderContext& context, const std::vector<Platform::Camera*>& cameras);
    // time = the platform's frame time, timeDelta = its frame delta.
    virtual void updateTime();
    // Draws one camera into `cmd`.
    virtual void Render(Platform::CommandBuffer& cmd, Platform::RenderContext& context, XCameraConfig& config);

    void ClearRT(Platform::CommandBuffer& cmd, Platform::RenderContext& context, XCameraConfig& config);
    void RenderSkyBox(Platform::CommandBuffer& cmd, Platform::RenderContext& context, XCameraConfig& config);
    void RenderOverlayAfter(Platform::CommandBuffer& cmd, Platform::RenderContext& context, XCameraConfig& config);

    virtual void RenderObject(Platform::CommandBuffer& cmd, Platform::RenderContext& context, XCameraConfig& config,
                              const Platform::CullingResults& cull, std::uint32_t renderLayerMask);
    virtual void RenderOpaqueDepthPass(Platform::CommandBuffer& cmd, Platform::RenderContext& context, XCameraConfig& config,
                                       const Platform::CullingResults& cull, std::uint32_t renderLayerMask);
    virtual void RenderOpaque(Platform::CommandBuffer& cmd, Platform::RenderContext& context, XCameraConfig& config,
                              const Platform::CullingResults& cull, std::uint32_t renderLayerMask);
    virtual void RenderTransparent(Platform::CommandBuffer& cmd, Platform::RenderContext& context, XCameraConfig& config,
                                   const Platform::CullingResults& cull, std::uint32_t renderLayerMask);
    virtual void RenderOverlay(Platform::CommandBuffer& cmd, Platform::RenderContext& context, XCameraConfig& config,
                               const Platform::CullingResults& cull, std::uint32_t renderLayerMask);
    virtual void SetupShaderGlobalParameters(Platform::CommandBuffer& cmd, Platform::RenderContext& context);

    // --- statics shared by every pipeline (main loop) ---
    // Raised when a camera config is created and whenever its target width or height changes.
    static Platform::HandlerList<Platform::Camera*> onResize;
    // Raised after every transparent pass, so that other subsystems can record into the same buffer.
    static Platform::HandlerList<Platform::CommandBuffer&, Platform::RenderContext&, XCameraConfig&, const Platform::CullingResults&>
        afterRenderTransparent;
    // Pipeline clock for effects, in seconds, and its frame step.
    static float time;
    static float timeDelta;
    // Direction toward the directional light (unit, world space), its colour, and the ambient colour.
    static glm::vec3 _WorldSpaceLightPos0;
    static Platform::Color _LightColor0;
    static Platform::Color _AmbientColor;

protected:
    // The config of `camera`: updated when it exists, else made (and stored) through makeCameraConfig.
    XCameraConfig& prepareCameraConfig(Platform::Camera& camera);
    // A new config for `camera`, with its update run and onResize raised.
    virtual std::unique_ptr<XCameraConfig> makeCameraConfig(Platform::Camera& camera);
    // Sets the camera's view, projection and target on the context, keeping the recording order: what
    // `cmd` holds for earlier cameras runs first.
    void setupCamera(Platform::CommandBuffer& cmd, Platform::RenderContext& context, Platform::Camera& camera);
    // Draws a renderer list of the culling result through `cmd`.
    void drawRenderers(Platform::CommandBuffer& cmd, const Platform::CullingResults& cull, const char* sample,
                       Platform::RenderQueueRange range, std::uint32_t sorting, std::uint32_t renderLayerMask,
                       std::shared_ptr<Platform::Material> overrideMaterial = nullptr);

private:
    std::shared_ptr<XPipelineAsset> asset_;
    // Keyed by the camera's identity code (never reused); never pruned.
    std::unordered_map<std::uint32_t, std::unique_ptr<XCameraConfig>> cameraConfigs_;
    std::shared_ptr<Platform::Material> matOpaqueDepthPass_;
};

}  // namespace XRP
