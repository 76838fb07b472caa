/*
 * Fades a material through a tween: set() only hands over the target, and the tween calls
 * update(), which writes the progress to the material. Until setup() has made the tween, set() and
 * dispose() have no effect.
 */
#include "showroom/controller/ConfigExtraLightAnim.h"

#include "showroom/controller/Property.h"
#include "platform/render/Material.h"
#include "platform/serialize/FieldVisitor.h"

namespace Controller {

void ConfigExtraLightAnim::fields(Platform::FieldVisitor& v) {
    AConfigExtra::fields(v);
    Platform::field(v, "mat", mat);
}

void ConfigExtraLightAnim::setup() {
    anim_ = std::make_unique<Common::Tools::AnimEx>([this](Tools::Anim& a) { update(a); }, duration, 0);
    anim_->setProgress(0.0f, false);
}

void ConfigExtraLightAnim::set(float v) {
    if (anim_) anim_->setProgress(v, true);
}

void ConfigExtraLightAnim::dispose() {
    if (anim_) anim_->Dispose();
}

void ConfigExtraLightAnim::update(Tools::Anim& anim) {
    // Progress is written only in the Update state.
    if (anim.state() != Tools::AnimState::Update || !mat) return;
    mat->setFloat(Property::ratio, anim.progress());
}

}  // namespace Controller
