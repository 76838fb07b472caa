/*
 * Sharpens the frame in one full-screen draw, using the strength and variant that applyParams last
 * put on the material.
 */
#include "showroom/fx/ModuleSharpen.h"

#include "showroom/fx/Func.h"
#include "showroom/fx/PostProcessingAsset.h"
#include "showroom/fx/Property.h"
#include "platform/render/CommandBuffer.h"
#include "platform/serialize/FieldVisitor.h"

namespace FX {

void ModuleSharpen::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    AModule::fields(v);
    field(v, "mat", mat);
    field(v, "fastMode", fastMode);
    field(v, "sharpness", sharpness);
}

void ModuleSharpen::applyParams() {
    if (!mat) return;
    mat->setFloat(Property::sharpness, sharpness);
    // Set here and not in setup, so a changed fastMode takes effect with the next applyParams.
    Func::SetKeyword(*mat, "CAS_ENABLE", !fastMode);
}

void ModuleSharpen::afterUber(const Platform::RenderTargetIdentifier& src, const Platform::RenderTargetIdentifier& dst) {
    auto& cmd = *PostProcessingAsset::cmd;
    cmd.beginSample("Sharpen");
    const glm::vec2 size(PostProcessingAsset::size);
    if (mat) mat->setVector(Property::_rcpFrame, {1.0f / size.x, 1.0f / size.y, 0.0f, 0.0f});
    // Raised on the stack before drawing, so this pass and later clipped ones that read the level
    // both use the higher value.
    if (isClip) fx->clipLevel += 1;
    Func::BlitWithClip(src, dst, isClip, fx->clipLevel, mat, 0);
    cmd.endSample("Sharpen");
}

}  // namespace FX
