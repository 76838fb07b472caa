/*
 * Blends the pipeline's main light and ambient colour from the values found at the start of a
 * transition to those of a target source. transitionTo sets the target and replays the animation,
 * whose callback processLight does the blending and, at the end, makes the target the current
 * source. The sources are held as raw pointers, so they must outlive their use here.
 */
#include "showroom/controller_app/LightMgr.h"

#include <algorithm>

#include <glm/common.hpp>

#include "showroom/controller_app/Main.h"
#include "showroom/controller_app/SceneMgr.h"
#include "showroom/xrp/LightSystem.h"
#include "showroom/xrp/XPipeline.h"

namespace Controller::App {

LightMgr::LightMgr(Main* main) : main_(main) {
    animLight_ = std::make_unique<::Tools::Anim>([this](::Tools::Anim& anim) { processLight(anim); }, durationLight);
}

// The animation's callback captures this object, so it is disposed before the members go.
LightMgr::~LightMgr() { animLight_->Dispose(); }

void LightMgr::updateLight() {
    if (!target_ || target_->density() != 1.0f) return;
    XRP::XPipeline::_WorldSpaceLightPos0 = target_->dirDirect();
    XRP::XPipeline::_LightColor0 = target_->colorDirect();
    XRP::LightSystem::setColorAmbient(target_->colorAmbient());
}

void LightMgr::transitionTo(Environment::ILightProcessData* target) {
    // Fading a source into itself would write both 1 - p and p to the same density.
    if (!target || target == cur) return;
    target_ = target;
    animLight_->replay();
}

void LightMgr::processLight(::Tools::Anim& anim) {
    if (!target_) return;
    // The starting values are captured once per forward run; reading them every step would blend
    // from already blended values.
    if (anim.state() == ::Tools::AnimState::Start && anim.speed() > 0.0f) {
        dirDirect_ = XRP::XPipeline::_WorldSpaceLightPos0;
        colorDirect_ = XRP::XPipeline::_LightColor0;
        colorAmbient_ = XRP::LightSystem::colorAmbient();
    }
    const float p = std::clamp(anim.progress(), 0.0f, 1.0f);
    // The two densities add up to 1: at p = 0.25 the old source has 0.75 and the target 0.25.
    if (cur) cur->setDensity(1.0f - p);
    target_->setDensity(p);
    XRP::XPipeline::_WorldSpaceLightPos0 = glm::mix(dirDirect_, target_->dirDirect(), p);
    const auto mix = [p](const Platform::Color& a, const Platform::Color& b) {
        return Platform::Color{a.r + (b.r - a.r) * p, a.g + (b.g - a.g) * p, a.b + (b.b - a.b) * p, a.a + (b.a - a.a) * p};
    };
    XRP::XPipeline::_LightColor0 = mix(colorDirect_, target_->colorDirect());
    XRP::LightSystem::setColorAmbient(mix(colorAmbient_, target_->colorAmbient()));
    if (auto* scene = main_->sceneMgr ? main_->sceneMgr->sceneCur() : nullptr) scene->doTransition(anim);
    if (anim.state() == ::Tools::AnimState::Stop) {
        cur = target_;
        target_ = nullptr;
    }
}

}  // namespace Controller::App
