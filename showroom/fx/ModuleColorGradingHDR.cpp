/*
 * Bakes the grading parameters into a lookup strip and binds it for the uber pass. setup marks the
 * table stale, and the next beforeUber redraws it, after which later frames merely bind it again.
 * applyParams separately gives the uber material the lookup addressing and the exposure. A grading
 * value changed after the bake therefore shows only after another setup, while postExposure needs
 * just applyParams.
 */
#include "showroom/fx/ModuleColorGradingHDR.h"

#include "showroom/fx/ColorGradingFunc.h"
#include "showroom/fx/Func.h"
#include "showroom/fx/PostProcessingAsset.h"
#include "showroom/fx/Property.h"
#include "platform/render/CommandBuffer.h"

namespace FX {

void ModuleColorGradingHDR::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    AModule::fields(v);
    field(v, "mat", mat);
    field(v, "tonemapper", tonemapper);
    field(v, "temperature", temperature);
    field(v, "tint", tint);
    field(v, "postExposure", postExposure);
    field(v, "colorFilter", colorFilter);
    field(v, "hueShift", hueShift);
    field(v, "saturation", saturation);
    field(v, "contrast", contrast);
    field(v, "mixerRR", mixerRR);
    field(v, "mixerRG", mixerRG);
    field(v, "mixerRB", mixerRB);
    field(v, "mixerGR", mixerGR);
    field(v, "mixerGG", mixerGG);
    field(v, "mixerGB", mixerGB);
    field(v, "mixerBR", mixerBR);
    field(v, "mixerBG", mixerBG);
    field(v, "mixerBB", mixerBB);
    field(v, "lift", lift);
    field(v, "gamma", gamma);
    field(v, "gain", gain);
}

void ModuleColorGradingHDR::setup(PostProcessingAsset& stack) {
    AModule::setup(stack);
    // Cleared before the material check, so any set-up forces a new bake once a material is
    // present.
    isReady = false;
    if (!mat) return;
    Func::SetKeyword(*mat, "TONEMAPPING_NEUTRAL", tonemapper == Tonemapper::Neutral);
    Func::SetKeyword(*mat, "TONEMAPPING_ACES", tonemapper == Tonemapper::ACES);
}

void ModuleColorGradingHDR::applyParams() {
    if (!fx || !fx->matUber) return;
    // For sampling the finished strip: 1/1024, 1/32 and the last slice index, 31. The baking
    // material gets different values under the same property name.
    fx->matUber->setVector(Property::_Lut2D_Params, {1.0f / w, 1.0f / h, h - 1.0f, 0.0f});
    fx->matUber->setFloat(Property::_PostExposure, ColorGradingFunc::Exp2(postExposure));
}

void ModuleColorGradingHDR::beforeUber(const Platform::RenderTargetIdentifier& src, const Platform::RenderTargetIdentifier&) {
    auto& cmd = *PostProcessingAsset::cmd;
    // Covers both a first use and a target whose contents were lost; in the second case the
    // existing object is kept and only created again.
    if (!lut || !lut->isCreated()) {
        if (!lut) {
            Platform::RenderTextureDescriptor desc(w, h, Platform::Gfx::Format::RGBA16F, 0);
            desc.sRGB = false;
            lut = std::make_shared<Platform::RenderTexture>(desc, "Lut2D");
            // The uber pass interpolates between cells.
            lut->setFilterMode(Platform::Gfx::FilterMode::Bilinear);
        }
        lut->create();
        // A newly created target holds no table, even if an earlier bake had finished.
        isReady = false;
    }
    // Bound every frame: the table must win over whatever another stack left in the global.
    cmd.setGlobalTexture(Property::_Lut2D, Platform::RenderTargetIdentifier(lut));
    if (isReady || !mat) return;
    isReady = true;
    // These equal h, 0.5 / w, 0.5 / h and h / (h - 1) for the 1024 x 32 strip, so they must change
    // together with w and h.
    mat->setVector(Property::_Lut2D_Params, {32.0f, 0.00048828125f, 0.015625f, 1.032258f});
    mat->setVector(Property::_ColorBalance, ColorGradingFunc::ComputeColorBalance(temperature, tint));
    mat->setColor(Property::_ColorFilter, colorFilter);
    // Hue becomes a fraction of a full turn, and the percent offsets become factors around 1: a
    // saturation of 20 gives 1.2, and -100 gives 0.
    mat->setVector(Property::_HueSatCon, {hueShift / 360.0f, saturation / 100.0f + 1.0f, contrast / 100.0f + 1.0f, 0.0f});
    // Percentages become weights, so the default 100, 0, 0 passes red through unchanged.
    mat->setVector(Property::_ChannelMixerRed, glm::vec4(mixerRR, mixerRG, mixerRB, 0.0f) / 100.0f);
    mat->setVector(Property::_ChannelMixerGreen, glm::vec4(mixerGR, mixerGG, mixerGB, 0.0f) / 100.0f);
    mat->setVector(Property::_ChannelMixerBlue, glm::vec4(mixerBR, mixerBG, mixerBB, 0.0f) / 100.0f);
    // The scale is applied to the whole wheel, its offset in the fourth component included, before
    // the conversion; gamma and gain use 0.8 in the same way.
    mat->setVector(Property::_Lift, glm::vec4(ColorGradingFunc::ColorToLift(lift * 0.2f), 0.0f));
    mat->setVector(Property::_InvGamma, glm::vec4(ColorGradingFunc::ColorToInverseGamma(gamma * 0.8f), 0.0f));
    mat->setVector(Property::_Gain, glm::vec4(ColorGradingFunc::ColorToGain(gain * 0.8f), 0.0f));
    // Drawn unclipped, because every cell of the strip has to be filled.
    Func::BlitWithClip(src, Platform::RenderTargetIdentifier(lut), false, 0, mat, 0);
}

}  // namespace FX
