/*
 * Turns a page's show/hide animation into its backdrop's enabled flag and "ratio" value; the sign
 * of the result tells the caller whether there is progress to use.
 */
#include "showroom/scenes/PageSceneFade.h"

#include <cmath>

#include "platform/core/PropertyId.h"

namespace Controller::App {

float fadePageBackdrop(Platform::MeshRenderer* bg, const Tools::Anim& anim, bool dark) {
    static const int ratio = Platform::PropertyId::of("ratio");
    if (anim.state() == Tools::AnimState::Start) {
        if (bg) bg->setEnabled(anim.speed() > 0.0f);
        return -1.0f;
    }
    if (anim.state() != Tools::AnimState::Update) return -1.0f;
    const float p = anim.progress();
    // A progress of 0.25 writes 0.25 in the dark theme and 0.125 in the bright one.
    if (bg && bg->sharedMaterial()) bg->sharedMaterial()->setFloat(ratio, dark ? p : std::pow(p, 1.5f));
    return p;
}

}  // namespace Controller::App
