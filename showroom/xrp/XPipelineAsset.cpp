/*
 * Holds the pipeline's settings, passes them through the field visitor and makes the XPipeline
 * that reads them. Pipeline and asset share one object, so many changes show at the next read,
 * without a new pipeline.
 */
#include "showroom/xrp/XPipelineAsset.h"

#include "platform/gfx/GfxDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "showroom/xrp/XPipeline.h"

namespace XRP {

// Written by hand because std::atomic cannot be copied; a new field has to be added here or copies
// get its default.
XPipelineAsset::XPipelineAsset(const XPipelineAsset& other)
    : Platform::RenderPipelineAsset(other),
      std::enable_shared_from_this<XPipelineAsset>(),
      srpBatcher(other.srpBatcher),
      isHDR(other.isHDR),
      formatDefault(other.formatDefault),
      isDepthUse24Bit(other.isDepthUse24Bit),
      shaderOpaqueDepthPass(other.shaderOpaqueDepthPass),
      sortOpaque(other.sortOpaque),
      shType(other.shType),
      reflectionType(other.reflectionType),
      isOverlay(other.isOverlay),
      drawBGAfterOpaque(other.drawBGAfterOpaque),
      matBG(other.matBG),
      texLut(other.texLut),
      msaa_(other.MSAA()) {}

void XPipelineAsset::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    field(v, "srpBatcher", srpBatcher);
    field(v, "isHDR", isHDR);
    field(v, "formatDefault", formatDefault);
    field(v, "isDepthUse24Bit", isDepthUse24Bit);
    // The visitor works on a local copy of the atomic, stored back only when the visitor writes.
    EMSAASamples msaa = MSAA();
    field(v, "_MSAA", msaa);
    if (v.writes()) setMSAA(msaa);
    field(v, "sortOpaque", sortOpaque);
    field(v, "shaderOpaqueDepthPass", shaderOpaqueDepthPass);
    field(v, "shType", shType);
    field(v, "reflectionType", reflectionType);
    field(v, "isOverlay", isOverlay);
    field(v, "drawBGAfterOpaque", drawBGAfterOpaque);
    field(v, "matBG", matBG);
    field(v, "texLut", texLut);
}

std::shared_ptr<XPipelineAsset> XPipelineAsset::sharedSelf() {
    if (auto self = weak_from_this().lock()) return self;
    // An aliasing pointer with an empty owner: it points at this object but never deletes it.
    return std::shared_ptr<XPipelineAsset>(std::shared_ptr<void>(), this);
}

std::unique_ptr<Platform::RenderPipeline> XPipelineAsset::createPipeline() {
    return std::make_unique<XPipeline>(sharedSelf());
}

// If R11G11B10F is set but unsupported, an HDR camera with isHDR gets RGBA16F and other cases
// RGBA8. Without a device, formatDefault is taken unchecked.
Platform::Gfx::Format XPipelineAsset::getColorFormat(const Platform::Camera& camera) const {
    if (formatDefault != Platform::Gfx::Format::None) {
        const auto* device = Platform::Graphics::device();
        if (!device || device->caps().supportsRenderFormat(formatDefault)) return formatDefault;
    }
    if (camera.allowHDR() && isHDR) return defaultHDRFormat;
    return defaultLDRFormat;
}

}  // namespace XRP
