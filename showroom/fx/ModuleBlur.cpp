/*
 * Records a blur of selected screen regions into the stack's shared command buffer. afterUber
 * draws the source into ever smaller temporary targets, climbs back through the same targets, and
 * lays the result over a plain copy of the frame. Each pyramid draw goes through blit, which
 * issues `num` instances, so setRegion and setRegionNum have to run before the frame is recorded.
 * The temporary targets live only within one afterUber call.
 */
#include "showroom/fx/ModuleBlur.h"

#include <algorithm>
#include <cmath>

#include "showroom/fx/Func.h"
#include "showroom/fx/PostProcessingAsset.h"
#include "showroom/fx/Property.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/serialize/FieldVisitor.h"
#include "showroom/xrp/Const.h"

namespace FX {

using Platform::RenderTargetIdentifier;

// `num` and the region arrays are not visited, so a newly loaded module has no regions until its
// driver sets them.
void ModuleBlur::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    AModule::fields(v);
    field(v, "mesh", mesh);
    field(v, "intensity", intensity);
    field(v, "_highQuality", _highQuality);
    field(v, "numMax", numMax);
    field(v, "mat", mat);
}

void ModuleBlur::setup(PostProcessingAsset& stack) {
    AModule::setup(stack);
    if (mat) Func::SetKeyword(*mat, "HIGH_QUALITY", _highQuality);
}

std::vector<glm::vec4>& ModuleBlur::regionRects() {
    const auto n = static_cast<std::size_t>(std::max(numMax, 0));
    // A changed numMax zeroes the stored rectangles, and regionRadiuses does the same for the
    // radii, so regions must then be set again.
    if (regionRects_.size() != n) regionRects_.assign(n, glm::vec4(0.0f));
    return regionRects_;
}

std::vector<float>& ModuleBlur::regionRadiuses() {
    const auto n = static_cast<std::size_t>(std::max(numMax, 0));
    if (regionRadiuses_.size() != n) regionRadiuses_.assign(n, 0.0f);
    return regionRadiuses_;
}

void ModuleBlur::setRegion(int index, const glm::vec4& rect, float radius) {
    auto& rects = regionRects();
    auto& radiuses = regionRadiuses();
    if (index >= 0 && static_cast<std::size_t>(index) < rects.size()) {
        rects[static_cast<std::size_t>(index)] = rect;
        radiuses[static_cast<std::size_t>(index)] = radius;
    }
    if (!mat) return;
    mat->setVectorArray(Property::regionRects, rects);
    mat->setFloatArray(Property::regionRadiuses, radiuses);
}

void ModuleBlur::setRegionNum(int count) { num = std::clamp(count, 0, std::max(numMax, 0)); }

ModuleBlur::Levels ModuleBlur::levelsFor(float value) {
    // Rounds halves to the even neighbour (the default rounding mode).
    const int levels = std::min(static_cast<int>(std::nearbyint(value)), 8);
    return {levels, (value - static_cast<float>(levels)) * 2.0f + 1.0f};
}

void ModuleBlur::blit(const RenderTargetIdentifier& src, const RenderTargetIdentifier& dst, int pass, bool load) {
    using Load = Platform::RenderBufferLoadAction;
    auto& cmd = *PostProcessingAsset::cmd;
    cmd.setGlobalTexture(Property::_MainTex, src);
    cmd.setRenderTarget(dst, load ? Load::Load : Load::DontCare, Platform::RenderBufferStoreAction::Store);
    cmd.drawMeshInstancedProcedural(mesh ? mesh : XRP::Const::fullscreenQuad(), 0, mat, pass, num);
}

void ModuleBlur::afterUber(const RenderTargetIdentifier& src, const RenderTargetIdentifier& dst) {
    // Without regions the module is no writer but may still be called, so dst must stay untouched.
    if (num < 1 || !fx) return;
    auto& cmd = *PostProcessingAsset::cmd;
    const auto* cam = PostProcessingAsset::cam;
    // With regions the module counts as a writer, so dst must receive the frame even when nothing
    // is blurred.
    if (!cam || cam->cameraType() != Platform::CameraType::Game || !mat) {
        Func::BlitWithClip(src, dst, false, 0, fx->matCopy(), 0);
        return;
    }
    cmd.beginSample("Blur");
    int w = PostProcessingAsset::size.x;
    int h = PostProcessingAsset::size.y;
    if (!_highQuality) {
        w /= 2;
        h /= 2;
    }
    const Levels levels = levelsFor(intensity);
    mat->setFloat(Property::_SampleScale, levels.sampleScale);
    // The project works in linear colour space: plain 8-bit levels.
    const auto format = Platform::Gfx::Format::RGBA8;

    cmd.beginSample("Down Sampler");
    RenderTargetIdentifier last = src;
    for (int k = 0; k < levels.count; ++k) {
        const int id = Property::LevelDst[static_cast<std::size_t>(k)];
        cmd.getTemporaryRT(id, std::max(w >> (k + 1), 1), std::max(h >> (k + 1), 1), 0, Platform::Gfx::FilterMode::Bilinear,
                           format);
        // The margin shrinks from draw to draw, so that each target is filled beyond what the next
        // draw samples from it. With 4 levels the exponents are 8, 7, 6, 5 going down and 5, 4, 3
        // going up.
        cmd.setGlobalFloat(Property::blurExtend, std::exp2(static_cast<float>(levels.count - k + 4)));
        blit(last, RenderTargetIdentifier(id), 0);
        last = RenderTargetIdentifier(id);
    }
    cmd.endSample("Down Sampler");

    cmd.beginSample("Up Sampler");
    // Starts one level above the smallest, which `last` already holds; with a single level there
    // is nothing to climb.
    for (int k = levels.count - 2; k >= 0; --k) {
        const int id = Property::LevelDst[static_cast<std::size_t>(k)];
        cmd.setGlobalFloat(Property::blurExtend, std::exp2(static_cast<float>(k + 3)));
        blit(last, RenderTargetIdentifier(id), 1);
        last = RenderTargetIdentifier(id);
    }
    // No margin on the last draw: the blur must end exactly at the region's edge.
    cmd.setGlobalFloat(Property::blurExtend, 0.0f);
    Func::BlitWithClip(src, dst, false, 0, fx->matCopy(), 0);
    // Over the copy just written: its pixels outside the regions must be kept.
    blit(last, dst, 1, true);
    cmd.endSample("Up Sampler");
    for (int k = 0; k < levels.count; ++k) cmd.releaseTemporaryRT(Property::LevelDst[static_cast<std::size_t>(k)]);
    cmd.endSample("Blur");
}

}  // namespace FX
