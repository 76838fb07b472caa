/*
 * Runs a one-colour page backdrop from the show/hide animation: fadePageBackdrop handles the fade,
 * its progress then drives the car's shadow, and the theme colour is written again at Start.
 */
#include "showroom/scenes/SceneBlank.h"

#include "platform/serialize/FieldVisitor.h"
#include "showroom/controller/CarController.h"
#include "showroom/controller_app/Main.h"
#include "showroom/scenes/PageSceneFade.h"

namespace Controller::App {

void SceneBlank::fields(Platform::FieldVisitor& v) {
    AScene::fields(v);
    Platform::field(v, "_colorDirect", _colorDirect);
    Platform::field(v, "_colorAmbient", _colorAmbient);
    Platform::field(v, "_dirDirect", _dirDirect);
    Platform::field(v, "colorBright", colorBright);
    Platform::field(v, "colorDark", colorDark);
    Platform::field(v, "bg", bg);
}

void SceneBlank::processAnim(Tools::Anim& anim) {
    const bool dark = main() && main()->isDarkTheme();
    const float p = fadePageBackdrop(bg.get(), anim, dark);
    if (anim.state() == Tools::AnimState::Start) updateTheme();
    // Negative means no Update. A progress of exactly 0 still passes, so the shadow can reach 0.
    // In the bright theme 0.5 gives a shadow of 0.25.
    if (p < 0.0f) return;
    if (CarController* car = main() ? main()->carController() : nullptr) car->setShadowParam(dark ? 0.0f : p * p);
}

void SceneBlank::updateTheme() {
    const bool dark = main() && main()->isDarkTheme();
    if (bg && bg->sharedMaterial()) bg->sharedMaterial()->setColor("_Color", dark ? colorDark : colorBright);
}

}  // namespace Controller::App
