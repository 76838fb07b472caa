#pragma once
// The settings of the base forward pipeline, loaded from content ("XPipelineAsset"); making it the active
// pipeline asset has the render loop create an XPipeline from it. Defaults are those of a newly made
// asset. The sample count `MSAA` is written by a host command's main-loop work and read at every camera
// update. Main thread only, except MSAA(), which any thread may read.

#include <atomic>
#include <memory>

#include "platform/render/RenderPipelineAsset.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/render/Material.h"
#include "platform/render/RendererList.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "showroom/xrp/EMSAASamples.h"
#include "showroom/xrp/ReflectionType.h"
#include "showroom/xrp/SHType.h"

namespace Platform {
class Camera;
}

namespace XRP {

class XPipelineAsset : public Platform::RenderPipelineAsset,
                       public std::enable_shared_from_this<XPipelineAsset> {
public:
    XPipelineAsset() = default;
    XPipelineAsset(const XPipelineAsset& other);
    std::string typeName() const override { return "XPipelineAsset"; }
    void fields(Platform::FieldVisitor& v) override;

    // A new XPipeline for this asset.
    std::unique_ptr<Platform::RenderPipeline> createPipeline() override;

    EMSAASamples MSAA() const { return msaa_.load(std::memory_order_relaxed); }
    void setMSAA(EMSAASamples samples) { msaa_.store(samples, std::memory_order_relaxed); }

    // formatDefault when set and renderable on the active device; else the default HDR format when the
    // camera allows HDR and isHDR; else the default LDR format.
    Platform::Gfx::Format getColorFormat(const Platform::Camera& camera) const;

    // The platform's defaults for intermediate targets.
    static constexpr Platform::Gfx::Format defaultHDRFormat = Platform::Gfx::Format::RGBA16F;
    static constexpr Platform::Gfx::Format defaultLDRFormat = Platform::Gfx::Format::RGBA8;

    bool srpBatcher = true;
    bool isHDR = true;
    // None: the platform defaults are used.
    Platform::Gfx::Format formatDefault = Platform::Gfx::Format::R11G11B10F;
    bool isDepthUse24Bit = false;
    // When set, enables the opaque depth pre-pass with a material made from it.
    std::shared_ptr<Platform::Shader> shaderOpaqueDepthPass;
    // Sort order of the opaque and depth pre-pass draws (Platform::SortingCriteria bits).
    std::uint32_t sortOpaque = Platform::SortCommonOpaque;
    SHType shType = SHType::SH9_V;
    ReflectionType reflectionType = ReflectionType::CUBEMAP_REFLECTION;
    // Enables the overlay queue pass (4000-5000) and ends the transparent range at 3999.
    bool isOverlay = false;
    bool drawBGAfterOpaque = true;
    std::shared_ptr<Platform::Material> matBG;
    // When set, bound every frame as the global texture "_LUT".
    std::shared_ptr<Platform::Texture2D> texLut;

protected:
    // This asset as the pipeline holds it: shared when the asset is owned by a shared_ptr (content, tests
    // with make_shared); otherwise not owned, and the caller keeps the asset alive while the pipeline lives.
    std::shared_ptr<XPipelineAsset> sharedSelf();

private:
    // Written by the main loop (the host's setMSAA work); read at every camera update.
    std::atomic<EMSAASamples> msaa_{EMSAASamples::MSAA4x};
};

}  // namespace XRP
