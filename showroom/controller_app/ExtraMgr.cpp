/*
 * Two independent on/off switches that push their state into shaders, particles and scene objects.
 * Each acts only on a real change and finishes by refreshing the render-time policy, after its
 * flag is stored, because that policy reads the flags back.
 */
#include "showroom/controller_app/ExtraMgr.h"

#include <glm/vec4.hpp>

#include "platform/render/Shader.h"
#include "showroom/common/Func.h"
#include "showroom/controller/CarController.h"
#include "showroom/controller_app/EffectMgr.h"
#include "showroom/controller_app/Main.h"
#include "showroom/controller_app/Property.h"
#include "showroom/xrp/RenderProxy.h"

namespace Controller::App {

// isOTA_ starts out true, so this call passes the change test and really applies the off state.
ExtraMgr::ExtraMgr(Main* main) : main_(main) { setIsOTA(false); }

void ExtraMgr::setIsOTA(bool value) {
    if (value == isOTA_) return;
    isOTA_ = value;
    Platform::Shader::setGlobalVector(Property::carRange, value ? glm::vec4(0.2f, 1.4f, 0.0f, 0.0f) : glm::vec4(0.0f, -10.0f, 0.0f, 0.0f));
    main_->playParticleOTA(value);
    if (main_->effectMgr) main_->effectMgr->update();
}

void ExtraMgr::setIsSentryMode(bool value) {
    if (value == isSentryMode_) return;
    isSentryMode_ = value;
    if (auto* proxy = main_->renderProxySentryMode.get()) proxy->setEnabled(value);
    Platform::Transform* sentry = main_->sentryMode.get();
    // The size comes from the loaded car's preset and is read only at a switch; without a car or
    // preset the previous scale stays.
    if (CarController* car = main_->carController(); car && sentry && car->presetCarController) {
        const float s = car->presetCarController->scaleSentryMode;
        sentry->setLocalScale({s, s, s});
    }
    Common::Func::SetVisibility(sentry, value);
    if (main_->effectMgr) main_->effectMgr->update();
}

}  // namespace Controller::App
