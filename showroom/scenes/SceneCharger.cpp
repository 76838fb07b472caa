/*
 * Fades the charging backdrop in and out, pulses its light and places the cables at the car's
 * ports. processAnim starts or stops the timer and writes the fade, while update turns the timer
 * into the backdrop's "value" and into intensity_, which colorDirect multiplies in. Density gates
 * the pulse and scales both light colours. The theme picks one of two backdrop materials, so the
 * animated values have to move along when updateTheme swaps them. setCharger works apart from the
 * animation, on the side it is given.
 */
#include "showroom/scenes/SceneCharger.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/PropertyId.h"
#include "platform/render/Shader.h"
#include "platform/serialize/FieldVisitor.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/common/Func.h"
#include "showroom/controller/CarController.h"
#include "showroom/controller/PresetCarController.h"
#include "showroom/controller_app/ChargerState.h"
#include "showroom/controller_app/LightMgr.h"
#include "showroom/controller_app/Main.h"
#include "showroom/controller_app/Property.h"
#include "showroom/controller_app/ViewMgr.h"

namespace Controller::App {

namespace {

const int& ratioId() {
    static const int id = Platform::PropertyId::of("ratio");
    return id;
}
const int& valueId() {
    static const int id = Platform::PropertyId::of("value");
    return id;
}

}  // namespace

void SceneCharger::fields(Platform::FieldVisitor& v) {
    AScene::fields(v);
    Platform::field(v, "colorDirectBright", colorDirectBright);
    Platform::field(v, "colorAmbientBright", colorAmbientBright);
    Platform::field(v, "colorDirectDark", colorDirectDark);
    Platform::field(v, "colorAmbientDark", colorAmbientDark);
    Platform::field(v, "_dirDirect", _dirDirect);
    Platform::field(v, "matChargerLine", matChargerLine);
    Platform::field(v, "chargerLineL", chargerLineL);
    Platform::field(v, "chargerLineR", chargerLineR);
    Platform::field(v, "bg", bg);
    Platform::field(v, "bgMatBright", bgMatBright);
    Platform::field(v, "bgMatDark", bgMatDark);
    Platform::field(v, "curve", curve);
}

bool SceneCharger::isDark() const { return main() && main()->isDarkTheme(); }

// Without keys the curve is the identity, so the glow still pulses, evenly over the cycle.
float SceneCharger::curveAt(float t) const { return curve.keys().empty() ? t : curve.evaluate(t); }

// The fourth power of the sine keeps the light low for most of the pulse and peaks it at a = 0.5.
// With an empty curve, 1.25 s gives a = 0.25, sin^4 = 0.25 and a glow of 0.4; 2.5 s gives 1. Times
// past one cycle wrap, so 6.25 s equals 1.25 s.
float SceneCharger::glowAt(float seconds) const {
    const float a = curveAt(std::fmod(seconds, cycle) / cycle);
    const float b = std::pow(std::sin(a * glm::pi<float>()), 4.0f);
    return 0.2f + 0.8f * std::clamp(b, 0.0f, 1.0f);
}

void SceneCharger::processAnim(Tools::Anim& anim) {
    const bool dark = isDark();
    switch (anim.state()) {
        case Tools::AnimState::Start: {
            const bool showing = anim.speed() > 0.0f;
            if (bg) {
                bg->setEnabled(showing);
                // A theme without a material leaves the renderer with the one it has.
                if (auto m = dark ? bgMatDark : bgMatBright) bg->setSharedMaterials({m});
            }
            if (showing)
                timer_.restart();
            else
                timer_.stop();
            break;
        }
        case Tools::AnimState::Update: {
            const float q = 1.0f - anim.progress();
            // The global mask eases out in the dark theme: half progress already gives 0.75. In
            // the bright theme it is held at 0.
            Platform::Shader::setGlobalFloat(Property::maskGlobal, dark ? 1.0f - q * q : 0.0f);
            if (bg && bg->sharedMaterial()) bg->sharedMaterial()->setFloat(ratioId(), anim.progress());
            break;
        }
        case Tools::AnimState::Stop: Platform::Shader::setGlobalFloat(Property::maskGlobal, dark ? 1.0f : 0.0f); break;
    }
}

void SceneCharger::updateTheme() {
    const bool dark = isDark();
    auto m = dark ? bgMatDark : bgMatBright;
    // The mask is global, so it is written even when there is no backdrop or material to swap.
    Platform::Shader::setGlobalFloat(Property::maskGlobal, dark ? density() : 0.0f);
    if (!m || !bg) return;
    // Carries the running pulse and fade over to the incoming material; without this a theme
    // change in mid-fade would jump to whatever values that material last held.
    if (auto current = bg->sharedMaterial(); current && current != m) {
        m->setFloat(valueId(), current->getFloat(valueId()));
        m->setFloat(ratioId(), current->getFloat(ratioId()));
    }
    bg->setSharedMaterials({m});
}

void SceneCharger::update() {
    if (density() > 0.0f) {
        const float t = std::fmod(timer_.time(), cycle);
        const float a = curveAt(t / cycle);
        // Set before updateLight below, so that a colorDirect call made from there sees this
        // frame's glow.
        intensity_ = glowAt(t);
        if (bg && bg->sharedMaterial()) bg->sharedMaterial()->setFloat(valueId(), a);
        CarRP::CarPipeline::startRender(0.1f);
    }
    // Runs at zero density too, when both colours come out as zero.
    if (main() && main()->lightMgr) main()->lightMgr->updateLight();
}

// Handles one cable per call. None hides it and moves it back to its parent's origin; the two
// connected states place it at the preset's port, and a state outside these three changes nothing.
void SceneCharger::setCharger(Common::Car::Side side, std::int32_t state) {
    Platform::MeshRenderer* line = side == Common::Car::Side::R ? chargerLineR.get() : chargerLineL.get();
    Platform::Transform* t = line ? line->transform() : nullptr;
    switch (static_cast<ChargerState>(state)) {
        case ChargerState::None:
            if (!t) return;
            t->setLocalPosition(glm::vec3(0.0f));
            Common::Func::SetVisibility(t, false);
            return;
        case ChargerState::Uncharger:
        case ChargerState::Chargering: {
            CarController* car = main() ? main()->carController() : nullptr;
            if (!car || !car->presetCarController) return;
            const glm::vec3 p = car->presetCarController->posCharger;
            // Comes before the check for the cable, so the shared line material gets its offset
            // even if this side has no renderer. A port at height 1.078 gives an offset of 0.1.
            if (matChargerLine) matChargerLine->setFloat(Property::lineOffset, p.y - lineBase);
            if (!t) return;
            // The port's position is in the car's frame: the cables' parent stands where the car stands.
            if (Platform::Transform* frame = t->parent(); frame && frame != transform()) {
                frame->setPosition(car->transform()->position());
                frame->setRotation(car->transform()->rotation());
            }
            // The preset stores one port position, and the left side mirrors it in z: z = 0.8 puts
            // the right cable at 0.8 and the left one at -0.8.
            t->setLocalPosition({p.x, p.y, side == Common::Car::Side::R ? p.z : -p.z});
            if (auto m = line->material()) m->setFloat(Property::ratioCharger, state == static_cast<int>(ChargerState::Chargering) ? 1.0f : 0.0f);
            return;
        }
        default: return;
    }
}

// The sign of the authored z is ignored: a z of -0.6 becomes 0.6 when the view is or is heading to
// ChargerR, and -0.6 for every other view or without a view manager.
glm::vec3 SceneCharger::dirDirect() const {
    const bool right = main() && main()->viewMgr && main()->viewMgr->viewTypeEnd() == ViewType::ChargerR;
    return {_dirDirect.x, _dirDirect.y, right ? std::abs(_dirDirect.z) : -std::abs(_dirDirect.z)};
}

// Density and glow multiply: density 0.5 at a glow of 0.4 leaves a fifth of the theme colour. The
// ambient colour below follows density alone and does not pulse.
Platform::Color SceneCharger::colorDirect() const {
    return (isDark() ? colorDirectDark : colorDirectBright) * (density() * intensity_);
}

Platform::Color SceneCharger::colorAmbient() const {
    return (isDark() ? colorAmbientDark : colorAmbientBright) * density();
}

}  // namespace Controller::App
