/*
 * Supplies a two-colour page backdrop and its light: the shared fade drives visibility and
 * "ratio", while the theme selects both backdrop colours and the ambient light.
 */
#include "showroom/scenes/SceneEnergyCenter.h"

#include "platform/serialize/FieldVisitor.h"
#include "showroom/controller_app/Main.h"
#include "showroom/controller_app/Property.h"
#include "showroom/scenes/PageSceneFade.h"

namespace Controller::App {

void SceneEnergyCenter::fields(Platform::FieldVisitor& v) {
    AScene::fields(v);
    Platform::field(v, "_colorDirect", _colorDirect);
    Platform::field(v, "colorAmbientBright", colorAmbientBright);
    Platform::field(v, "colorAmbientDark", colorAmbientDark);
    Platform::field(v, "_dirDirect", _dirDirect);
    Platform::field(v, "colorBright0", colorBright0);
    Platform::field(v, "colorBright1", colorBright1);
    Platform::field(v, "colorDark0", colorDark0);
    Platform::field(v, "colorDark1", colorDark1);
    Platform::field(v, "bg", bg);
}

// Looked up at each call, so a theme change shows the next time the light is read, without help
// from updateTheme. Without a Main the bright colour is used.
Platform::Color SceneEnergyCenter::colorAmbient() const {
    return main() && main()->isDarkTheme() ? colorAmbientDark : colorAmbientBright;
}

void SceneEnergyCenter::processAnim(Tools::Anim& anim) {
    fadePageBackdrop(bg.get(), anim, main() && main()->isDarkTheme());
    // Writes the colours again as the page appears, so the backdrop matches the current theme
    // whatever its material held before. The progress returned by the fade is not needed here.
    if (anim.state() == Tools::AnimState::Start) updateTheme();
}

void SceneEnergyCenter::updateTheme() {
    const bool dark = main() && main()->isDarkTheme();
    if (!bg || !bg->sharedMaterial()) return;
    bg->sharedMaterial()->setColor(Property::_Color0, dark ? colorDark0 : colorBright0);
    bg->sharedMaterial()->setColor(Property::_Color1, dark ? colorDark1 : colorBright1);
}

}  // namespace Controller::App
