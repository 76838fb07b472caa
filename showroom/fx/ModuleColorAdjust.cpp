/*
 * Applies a colour multiply, an add and an HSV offset in one full-screen draw, whose values
 * applyParams puts on the module's own material beforehand.
 */
#include "showroom/fx/ModuleColorAdjust.h"

#include "showroom/fx/Func.h"
#include "showroom/fx/PostProcessingAsset.h"
#include "showroom/fx/Property.h"
#include "platform/render/CommandBuffer.h"
#include "platform/serialize/FieldVisitor.h"

namespace FX {

void ModuleColorAdjust::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    AModule::fields(v);
    field(v, "mat", mat);
    field(v, "colorMultiply", colorMultiply);
    field(v, "colorAdd", colorAdd);
    field(v, "hue", hue);
    field(v, "saturation", saturation);
    field(v, "lightness", lightness);
}

void ModuleColorAdjust::applyParams() {
    if (!mat) return;
    mat->setColor(Property::_ColorAdjust_Mul, colorMultiply);
    mat->setColor(Property::_ColorAdjust_Add, colorAdd);
    // The three offsets share one vector; the defaults of 0, with a white multiply and a zero add,
    // leave the colour as it was.
    mat->setVector(Property::_ColorAdjust_HSVOffset, {hue, saturation, lightness, 0.0f});
}

void ModuleColorAdjust::afterUber(const Platform::RenderTargetIdentifier& src, const Platform::RenderTargetIdentifier& dst) {
    auto& cmd = *PostProcessingAsset::cmd;
    cmd.beginSample("ColorAdjust");
    // Clipping is passed as false whatever isClip says, so the whole frame is written.
    Func::BlitWithClip(src, dst, false, 1, mat, 0);
    cmd.endSample("ColorAdjust");
}

}  // namespace FX
