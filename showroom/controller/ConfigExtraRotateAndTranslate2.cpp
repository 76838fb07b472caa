/*
 * Moves one part and turns another from a single tween, whose callback update() computes both
 * poses from the progress alone.
 */
#include "showroom/controller/ConfigExtraRotateAndTranslate2.h"

#include <algorithm>

#include "platform/serialize/FieldVisitor.h"

namespace Controller {

void ConfigExtraRotateAndTranslate2::fields(Platform::FieldVisitor& v) {
    AConfigExtra::fields(v);
    using Platform::field;
    field(v, "rotator", rotator);
    field(v, "translater", translater);
    field(v, "duration", duration);
    field(v, "angles", angles);
    field(v, "pos0", pos0);
    field(v, "pos1", pos1);
}

void ConfigExtraRotateAndTranslate2::setup() {
    anim_ = std::make_unique<Common::Tools::AnimEx>([this](Tools::Anim& a) { update(a); }, duration, 0);
}

void ConfigExtraRotateAndTranslate2::set(float v) {
    if (anim_) anim_->setProgress(v, true);
}

void ConfigExtraRotateAndTranslate2::dispose() {
    if (anim_) anim_->Dispose();
}

void ConfigExtraRotateAndTranslate2::update(Tools::Anim& anim) {
    if (anim.state() != Tools::AnimState::Update) return;
    const float p = anim.progress();
    // The curve starts at the local origin, so its (1 - p)² term drops out. With the default
    // points, p = 0.5 gives (-0.0175, 0, 0) and p = 1 gives pos1.
    if (translater) translater->setLocalPosition(2.0f * (1.0f - p) * p * pos0 + p * p * pos1);
    // No turn until p = 0.3; p = 0.65 gives half of angles.
    if (rotator) rotator->setLocalEulerAngles(angles * std::clamp((p - 0.3f) / 0.7f, 0.0f, 1.0f));
}

}  // namespace Controller
