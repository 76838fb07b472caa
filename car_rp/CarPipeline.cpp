/*
 * Keeps the live-render timer and the published pipeline pointer, and changes both under one
 * recursive lock. Requests enter through startRender, while pollTimer and advanceRenderState move
 * the state on from the frame. State changes go through writeRenderState, which expects the lock
 * to be held.
 */
#include "car_rp/CarPipeline.h"

#include <cmath>
#include <mutex>

namespace CarRP {
namespace {

// Recursive so that a transition effect that ends up requesting a render on the same thread (through a
// log listener, say) cannot dead-lock.
std::recursive_mutex& requestLock() {
    static std::recursive_mutex lock;
    return lock;
}

// Guarded by requestLock.
TimerCallback& liveTimer() {
    static TimerCallback timer;
    return timer;
}

// Written under requestLock; read anywhere.
std::atomic<CarPipeline*> gInstance{nullptr};

}  // namespace

CarPipeline::~CarPipeline() { retire(); }

void CarPipeline::startRender(float delay) {
    std::lock_guard lock(requestLock());
    // Without a published pipeline just the timer is armed, so the request still counts for one
    // that is published before it runs out.
    if (auto* pipeline = gInstance.load(std::memory_order_acquire)) {
        if (pipeline->renderState() != ERenderState::Dynamic) pipeline->writeRenderState(ERenderState::Dynamic);
    }
    liveTimer().start(delay);
}

void CarPipeline::setRenderExtraTime(float time) {
    std::lock_guard lock(requestLock());
    liveTimer().extraTime = std::isnan(time) ? 0.0f : time;
}

CarPipeline* CarPipeline::Instance() { return gInstance.load(std::memory_order_acquire); }

TimerCallback CarPipeline::timerCallback() {
    std::lock_guard lock(requestLock());
    return liveTimer();
}

void CarPipeline::setRenderState(ERenderState state) {
    std::lock_guard lock(requestLock());
    writeRenderState(state);
}

void CarPipeline::publish() {
    std::lock_guard lock(requestLock());
    gInstance.store(this, std::memory_order_release);
}

void CarPipeline::retire() {
    std::lock_guard lock(requestLock());
    CarPipeline* self = this;
    // Succeeds only while this pipeline is the published one, so destroying an older pipeline
    // leaves a newer one in place, and the base destructor's repeated call does nothing.
    gInstance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

bool CarPipeline::pollTimer(ERenderState next) {
    std::lock_guard lock(requestLock());
    if (!liveTimer().update()) return false;
    writeRenderState(next);
    return true;
}

bool CarPipeline::advanceRenderState(ERenderState from, ERenderState to) {
    std::lock_guard lock(requestLock());
    if (renderState() != from) return false;
    writeRenderState(to);
    return true;
}

void CarPipeline::writeRenderState(ERenderState state) {
    // Stored before the hook runs, so that onRenderState and readers without the lock already see
    // the new state.
    renderState_.store(state, std::memory_order_release);
    onRenderState(state);
}

}  // namespace CarRP
