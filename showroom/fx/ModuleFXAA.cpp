/*
 * Smooths edges in a full-screen draw, or leaves the frame alone when multisampling makes that
 * needless. needWriteCache and afterUber share the same skip test, so the stack's count of writers
 * agrees with what is drawn.
 */
#include "showroom/fx/ModuleFXAA.h"

#include "showroom/fx/Func.h"
#include "showroom/fx/PostProcessingAsset.h"
#include "showroom/fx/Property.h"
#include "platform/render/CommandBuffer.h"
#include "platform/serialize/FieldVisitor.h"

namespace FX {

void ModuleFXAA::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    AModule::fields(v);
    field(v, "mat", mat);
    field(v, "fastMode", fastMode);
    field(v, "keepAlpha", keepAlpha);
    field(v, "skipWithMSAA", skipWithMSAA);
}

bool ModuleFXAA::skipped() const { return skipWithMSAA && PostProcessingAsset::samples > 1; }

void ModuleFXAA::setup(PostProcessingAsset& stack) {
    AModule::setup(stack);
    if (!mat) return;
    Func::SetKeyword(*mat, "FAST_MODE", fastMode);
    Func::SetKeyword(*mat, "KEEP_ALPHA", keepAlpha);
}

void ModuleFXAA::afterUber(const Platform::RenderTargetIdentifier& src, const Platform::RenderTargetIdentifier& dst) {
    // With one writer the stack calls every enabled module, writer or not.
    if (skipped()) return;
    auto& cmd = *PostProcessingAsset::cmd;
    cmd.beginSample("FXAA");
    const glm::vec2 size(PostProcessingAsset::size);
    if (mat) {
        mat->setVector(Property::_rcpFrame, {1.0f / size.x, 1.0f / size.y, 0.0f, 0.0f});
        // Offsets of two texels and of half a texel, in texture coordinates; at a width of 1920
        // they are 2/1920 and 0.5/1920.
        mat->setVector(Property::_rcpFrameOpt, {2.0f / size.x, 2.0f / size.y, 0.5f / size.x, 0.5f / size.y});
    }
    // Raised before the draw so this pass already uses it; the level is the stack's, so later
    // passes see the increase too.
    if (isClip) fx->clipLevel += 2;
    Func::BlitWithClip(src, dst, isClip, fx->clipLevel, mat, 0);
    cmd.endSample("FXAA");
}

}  // namespace FX
