/*
 * Holds the post-processing state shared through static members, lists the asset's serialized
 * fields, and prepares its modules and copy material on demand.
 */
#include "fx/PostProcessingAsset.h"

#include "platform/serialize/FieldVisitor.h"

namespace FX {

Platform::Camera* PostProcessingAsset::cam = nullptr;
Platform::CommandBuffer* PostProcessingAsset::cmd = nullptr;
glm::ivec2 PostProcessingAsset::size{0, 0};
Platform::Gfx::Format PostProcessingAsset::format = Platform::Gfx::Format::SRGB8A8;
bool PostProcessingAsset::formatSRGB = true;
Platform::Gfx::Format PostProcessingAsset::formatHDR = Platform::Gfx::Format::RGBA16F;
glm::vec4 PostProcessingAsset::rectRenderClip{0.0f, 0.0f, 1.0f, 1.0f};
bool PostProcessingAsset::isVR = false;
bool PostProcessingAsset::isLoadSrc = false;

void PostProcessingAsset::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    field(v, "enable", enable);
    field(v, "isUberClip", isUberClip);
    field(v, "colorClipFill", colorClipFill);
    field(v, "matUber", matUber);
    field(v, "shaderCopy", shaderCopy);
    field(v, "modules", modules);
}

void PostProcessingAsset::init() {
    // Both conditions count: as long as matUber is unset, each call runs the setup of the enabled
    // modules again.
    if (matUber && isInit) return;
    isInit = true;
    for (const auto& module : modules)
        if (module && module->enable) module->setup(*this);
}

const std::shared_ptr<Platform::Material>& PostProcessingAsset::matCopy() {
    // Stays null while shaderCopy is unset, so callers must expect an empty pointer; a shader
    // assigned later is picked up by the next call.
    if (!matCopy_ && shaderCopy) matCopy_ = std::make_shared<Platform::Material>(shaderCopy, "FX Copy");
    return matCopy_;
}

}  // namespace FX
