/*
 * Builds the bloom texture that the uber pass reads. setup sets the shader keywords and
 * applyParams the threshold curve; beforeUber then filters the source, shrinks it level by level,
 * and adds the levels back together from the smallest up. The intermediate targets are released as
 * soon as they are recorded, but the final one stays alive through the uber pass until afterUber
 * or the end of the render releases it.
 */
#include "showroom/fx/ModuleBloom.h"

#include <algorithm>
#include <cmath>

#include "showroom/fx/AModuleChromaticAberration.h"
#include "showroom/fx/Func.h"
#include "showroom/fx/PostProcessingAsset.h"
#include "showroom/fx/Property.h"
#include "platform/render/CommandBuffer.h"
#include "platform/serialize/FieldVisitor.h"

namespace FX {

namespace {

// The standard sRGB decoding curve: linear near black, a power curve above, so 0.5 becomes about
// 0.214.
float gammaToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

void ModuleBloom::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    AModule::fields(v);
    field(v, "threshold", threshold);
    field(v, "_softKnee", _softKnee);
    field(v, "_radius", _radius);
    field(v, "_intensity", _intensity);
    field(v, "_highQuality", _highQuality);
    field(v, "_antiFlicker", _antiFlicker);
    field(v, "useRGBM", useRGBM);
    field(v, "useChromaticAberraction", useChromaticAberraction);
    field(v, "mat", mat);
}

void ModuleBloom::setup(PostProcessingAsset& stack) {
    // Runs first because it stores the stack and, through the virtual applyParams, pushes this
    // module's parameters.
    AModule::setup(stack);
    if (mat) {
        Func::SetKeyword(*mat, "ANTI_FLICKER", _antiFlicker);
        Func::SetKeyword(*mat, "HIGH_QUALITY", _highQuality);
        Func::SetKeyword(*mat, "USE_RGBM", useRGBM);
    }
    bool chromatic = false;
    // Matching on the base class finds either chromatic-aberration variant.
    for (const auto& module : stack.modules)
        if (dynamic_cast<AModuleChromaticAberration*>(module.get())) {
            chromatic = true;
            break;
        }
    if (stack.matUber) {
        Func::SetKeyword(*stack.matUber, "BLOOM_CHROMATIC_ABERRATION", chromatic && useChromaticAberraction);
        // The bloom material and the uber material get the same USE_RGBM setting because one
        // writes the texture the other reads. beforeUber picks the texture format from the same
        // flag, so changing it calls for a new setup.
        Func::SetKeyword(*stack.matUber, "USE_RGBM", useRGBM);
    }
}

void ModuleBloom::applyParams() {
    if (fx && fx->matUber) fx->matUber->setFloat(Property::_BloomIntensity, _intensity);
    if (!mat) return;
    const float t = gammaToLinear(threshold);
    mat->setFloat(Property::_BloomThreshold, t);
    // The small constant keeps the knee above zero when the threshold or the soft knee is 0, as
    // the curve divides by it. A linear threshold of 1 with a soft knee of 0.5 gives a curve of
    // about (0.5, 1, 0.5).
    const float knee = t * _softKnee + 0.00001f;
    mat->setVector(Property::_Curve, {t - knee, 2.0f * knee, 0.25f / knee, 0.0f});
    mat->setFloat(Property::_PrefilterOffs, _highQuality ? 0.0f : (_antiFlicker ? -0.5f : 0.0f));
}

ModuleBloom::Levels ModuleBloom::levelsFor(float radius, int width, int height) {
    // log2 of 0 is minus infinity: a zero-sized frame clamps to the fewest levels.
    const int side = std::min(width, height);
    // Each doubling of the shorter side adds one level. Radius 4 at 960 x 540 gives r of about
    // 5.08, so five levels and a sample scale of about 0.58; the fraction lets the blur width
    // change smoothly between level counts.
    const float r = side > 0 ? radius + std::log2(static_cast<float>(side)) - 8.0f : -1000.0f;
    const int i = static_cast<int>(r);
    return {std::clamp(i, 2, 8), 0.5f + r - static_cast<float>(i)};
}

void ModuleBloom::beforeUber(const Platform::RenderTargetIdentifier& src, const Platform::RenderTargetIdentifier&) {
    using Platform::RenderTargetIdentifier;
    if (!mat) return;
    auto& cmd = *PostProcessingAsset::cmd;
    int w = PostProcessingAsset::size.x;
    int h = PostProcessingAsset::size.y;
    if (!_highQuality) {
        w /= 2;
        h /= 2;
    }
    const auto f = useRGBM ? PostProcessingAsset::format : PostProcessingAsset::formatHDR;
    const auto temporary = [&](int id, int width, int height) {
        // Levels of a tiny frame stay at least one texel.
        cmd.getTemporaryRT(id, std::max(width, 1), std::max(height, 1), 0, Platform::Gfx::FilterMode::Bilinear, f);
    };

    cmd.beginSample("Bloom");
    const Levels levels = levelsFor(_radius, w, h);
    mat->setFloat(Property::_SampleScale, levels.sampleScale);
    // The margin, in pixels of the full frame, by which clipped draws are widened so that the blur
    // finds image content beyond the clip edge. It grows fourfold with each level: 256 for five
    // levels, 4 for two.
    const int step = 1 << (2 * (levels.count - 1));

    cmd.beginSample("Prefilter");
    temporary(Property::prefiltered, w, h);
    Func::BlitWithClip(src, RenderTargetIdentifier(Property::prefiltered), isClip, -step, mat, 0);
    cmd.endSample("Prefilter");

    cmd.beginSample("Down Sampler");
    RenderTargetIdentifier last(Property::prefiltered);
    for (int k = 0; k < levels.count; ++k) {
        const int id = Property::LevelSrc[static_cast<std::size_t>(k)];
        temporary(id, w >> (k + 1), h >> (k + 1));
        // The first reduction has a shader pass of its own; the later ones share pass 2.
        Func::BlitWithClip(last, RenderTargetIdentifier(id), isClip, -step, mat, k == 0 ? 1 : 2);
        last = RenderTargetIdentifier(id);
    }
    cmd.endSample("Down Sampler");

    cmd.beginSample("Up Sampler");
    int s = step;
    // Starts one below the smallest level, which is already in last. levelsFor returns at least
    // two levels, so this runs at least once and LevelDst[0] is always written.
    for (int k = levels.count - 2; k >= 0; --k) {
        const int id = Property::LevelDst[static_cast<std::size_t>(k)];
        cmd.setGlobalTexture(Property::_BaseTex, RenderTargetIdentifier(Property::LevelSrc[static_cast<std::size_t>(k)]));
        temporary(id, w >> (k + 1), h >> (k + 1));
        // The margin shrinks on the way up; for five levels it is 128, 32, 8 and finally 2 pixels.
        Func::BlitWithClip(last, RenderTargetIdentifier(id), isClip, -(s >> 1), mat, 3);
        s >>= 2;
        last = RenderTargetIdentifier(id);
    }
    cmd.endSample("Up Sampler");

    cmd.releaseTemporaryRT(Property::prefiltered);
    for (int k = 0; k < levels.count; ++k) cmd.releaseTemporaryRT(Property::LevelSrc[static_cast<std::size_t>(k)]);
    // Starts at 1 because LevelDst[0] is the finished bloom and must survive until the uber pass
    // has read it.
    for (int k = 1; k <= levels.count - 2; ++k) cmd.releaseTemporaryRT(Property::LevelDst[static_cast<std::size_t>(k)]);
    cmd.setGlobalTexture(Property::_BloomTex, RenderTargetIdentifier(Property::LevelDst[0]));
    holdsBloomTex_ = true;

    glm::vec4 clip{0.0f, 0.0f, 1.0f, 1.0f};
    if (isClip) {
        const glm::vec4 r = PostProcessingAsset::rectRenderClip;
        // Centre of the clip rectangle, then a scale inversely proportional to its size: x from
        // 0.25 to 0.75 gives centre 0.5 and scale 4000.
        clip = {r.x + (r.z - r.x) / 2.0f, r.y + (r.w - r.y) / 2.0f, 2000.0f / (r.z - r.x), 2000.0f / (r.w - r.y)};
    }
    cmd.setGlobalVector(Property::rectRenderClipBloom, clip);
    cmd.endSample("Bloom");
}

void ModuleBloom::afterUber(const Platform::RenderTargetIdentifier&, const Platform::RenderTargetIdentifier&) {
    releaseTemporaries();
}

void ModuleBloom::releaseTemporaries() {
    // Both afterUber and the end of the render come here; the flag makes sure the texture is
    // released once per beforeUber.
    if (!holdsBloomTex_) return;
    holdsBloomTex_ = false;
    PostProcessingAsset::cmd->releaseTemporaryRT(Property::LevelDst[0]);
}

}  // namespace FX
