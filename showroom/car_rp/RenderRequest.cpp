/*
 * Connects callers that want live frames with whichever pipeline is published. A request takes the
 * lock, calls the published switch function, arms the shared timer and wakes the frame loop. The
 * pipeline pointer and its switch function change together under that lock, while Instance() reads
 * the pointer without it.
 */
#include "showroom/car_rp/RenderRequest.h"

#include <atomic>
#include <cmath>

#include "showroom/car_rp/CarPipeline.h"
#include "platform/core/FrameWake.h"
#include "platform/core/Runtime.h"

namespace CarRP {
namespace {

// Written under the request lock; read anywhere.
std::atomic<CarPipeline*> gInstance{nullptr};
// Written with gInstance, under the request lock; read under it.
RenderRequest::SwitchToLive gSwitchToLive = nullptr;

}  // namespace

namespace RenderRequest {

std::recursive_mutex& lock() {
    static std::recursive_mutex requests;
    return requests;
}

TimerCallback& timer() {
    static TimerCallback live;
    return live;
}

void publish(CarPipeline* pipeline, SwitchToLive switchToLive) {
    std::lock_guard guard(lock());
    gSwitchToLive = switchToLive;
    gInstance.store(pipeline, std::memory_order_release);
}

void retire(CarPipeline* pipeline) {
    std::lock_guard guard(lock());
    CarPipeline* self = pipeline;
    // The exchange succeeds only if this pipeline is still the published one, so retiring an old
    // pipeline after its successor was published leaves the successor and its switch function in
    // place.
    if (gInstance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel)) gSwitchToLive = nullptr;
}

}  // namespace RenderRequest

namespace {
// A new module start begins without a pending live-frame request.
const bool resetHooked = Platform::Runtime::current().addResetHook([] {
    std::lock_guard guard(RenderRequest::lock());
    // Replacing the whole timer also sets extraTime back to 0.
    RenderRequest::timer() = TimerCallback();
});
}  // namespace

void CarPipeline::startRender(float delay) {
    std::lock_guard guard(RenderRequest::lock());
    // With no pipeline published the switch is skipped, but the timer is still armed below.
    if (auto* pipeline = gInstance.load(std::memory_order_acquire); pipeline && gSwitchToLive) gSwitchToLive(*pipeline);
    RenderRequest::timer().start(delay);
    Platform::FrameWake::wake();
}

void CarPipeline::setRenderExtraTime(float time) {
    std::lock_guard guard(RenderRequest::lock());
    // A NaN would make the comparison in TimerCallback::update() false and so end a pending delay
    // at the next poll.
    RenderRequest::timer().extraTime = std::isnan(time) ? 0.0f : time;
}

CarPipeline* CarPipeline::Instance() { return gInstance.load(std::memory_order_acquire); }

// Returns a copy taken under the lock; calling update() on it does not disarm the shared timer.
TimerCallback CarPipeline::timerCallback() {
    std::lock_guard guard(RenderRequest::lock());
    return RenderRequest::timer();
}

}  // namespace CarRP
