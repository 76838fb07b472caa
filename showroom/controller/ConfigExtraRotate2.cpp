/*
 * Unfolds two parts from a single tween: set() gives it a target, and its callback update()
 * derives both rotations from the one progress value. Going back to 0 therefore plays the turns in
 * reverse order.
 */
#include "showroom/controller/ConfigExtraRotate2.h"

#include <algorithm>

#include "platform/serialize/FieldVisitor.h"

namespace Controller {

void ConfigExtraRotate2::fields(Platform::FieldVisitor& v) {
    AConfigExtra::fields(v);
    using Platform::field;
    field(v, "rotator0", rotator0);
    field(v, "rotator1", rotator1);
    field(v, "duration", duration);
    field(v, "angles0", angles0);
    field(v, "angles1", angles1);
}

void ConfigExtraRotate2::setup() {
    anim_ = std::make_unique<Common::Tools::AnimEx>([this](Tools::Anim& a) { update(a); }, duration, 0);
}

void ConfigExtraRotate2::set(float v) {
    if (anim_) anim_->setProgress(v, true);
}

void ConfigExtraRotate2::dispose() {
    if (anim_) anim_->Dispose();
}

void ConfigExtraRotate2::update(Tools::Anim& anim) {
    if (anim.state() != Tools::AnimState::Update) return;
    const float p = anim.progress();
    // At p = 0.05 rotator1 is halfway while rotator0 is clamped to 0; at p = 0.55 rotator1 is
    // finished and rotator0 halfway.
    if (rotator1) rotator1->setLocalEulerAngles(angles1 * std::clamp(p / 0.1f, 0.0f, 1.0f));
    if (rotator0) rotator0->setLocalEulerAngles(angles0 * std::clamp((p - 0.1f) / 0.9f, 0.0f, 1.0f));
}

}  // namespace Controller
