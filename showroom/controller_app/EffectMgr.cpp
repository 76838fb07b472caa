/*
 * Decides which of two durations the car pipeline receives as its extra render time. The
 * main-thread path inspects page, car and scene through check() and remembers the answer; the host
 * path reuses that remembered answer, because it must not touch scene objects. Code that changes a
 * condition tested in check() has to call update() afterwards, or the old duration stays in force.
 */
#include "showroom/controller_app/EffectMgr.h"

#include <algorithm>

#include "showroom/car_rp/CarPipeline.h"
#include "showroom/controller/ACController.h"
#include "showroom/controller/CarController.h"
#include "showroom/controller_app/DriveMgr.h"
#include "showroom/controller_app/ExtraMgr.h"
#include "showroom/controller_app/Main.h"
#include "showroom/controller_app/SceneMgr.h"

namespace Controller::App {

void EffectMgr::setRenderExtraTime(float timeDefault, float timeFX) {
    timeDefault_.store(timeDefault, std::memory_order_relaxed);
    timeFX_.store(timeFX, std::memory_order_relaxed);
    update();
}

void EffectMgr::update() {
    CarRP::CarPipeline::startRender(0.1f);
    const bool effect = check();
    // Published for updateFromHost, which may run on another thread at any moment.
    lastCheck_.store(effect, std::memory_order_relaxed);
    CarRP::CarPipeline::setRenderExtraTime(effect ? timeFX() : timeDefault());
}

void EffectMgr::updateFromHost(float timeDefault, float timeFX) {
    timeDefault_.store(timeDefault, std::memory_order_relaxed);
    timeFX_.store(timeFX, std::memory_order_relaxed);
    CarRP::CarPipeline::startRender(0.1f);
    // Uses the arguments rather than the stored values, so a concurrent writer cannot alter what
    // this call applies. A stale effect state lasts until the next update().
    CarRP::CarPipeline::setRenderExtraTime(lastCheck() ? timeFX : timeDefault);
}

bool EffectMgr::check() const {
    if (!main_->sceneMgr) return false;
    // Without a state machine the default page is assumed, so its effects still count.
    const SN page = main_->stateMachine ? main_->stateMachine->stateCur() : SN::Default;
    if (CarController* car = main_->carController()) {
        if (page == SN::Default || page == SN::Charge) {
            const auto& tyres = car->stateTirePressures();
            if (std::any_of(tyres.begin(), tyres.end(), [](const auto& entry) { return entry.second; })) return true;
            const auto& chargers = car->stateChargers();
            // 2 is ChargerState::Chargering; a port that is merely Uncharger does not count.
            if (std::any_of(chargers.begin(), chargers.end(), [](const auto& entry) { return entry.second == 2; })) return true;
        }
        if (page == SN::Default) {
            if (main_->extraMgr && (main_->extraMgr->isSentryMode() || main_->extraMgr->isOTA())) return true;
            if (main_->driveMgr && main_->driveMgr->isDriving()) return true;
        }
        if (page == SN::AirConditioner) {
            if (const ACController* ac = car->acController.get(); ac && (ac->valueAirFlow() != 0.0f || ac->valueAmbientScent()))
                return true;
        }
    }
    // Outside the car block on purpose of order: a scene effect counts even when no car is loaded.
    if (page == SN::Default) {
        if (const ADefaultScene* scene = main_->sceneMgr->sceneCur(); scene && scene->isEffect()) return true;
    }
    return false;
}

}  // namespace Controller::App
