#include "showroom/car_rp/TimerCallback.h"

#include <cmath>
#include <limits>

#include "platform/core/Time.h"

namespace CarRP {
namespace {

// The frame clock only runs backwards when a new player starts (a module restart in the same process);
// a pending delay then counts from the new clock instead of lasting until the old time comes round again.
float clockNow(float& origin) {
    const float now = Platform::Time::time();
    if (now < origin) origin = now;
    return now;
}

}  // namespace

void TimerCallback::start(float value) {
    // A request that is not a number asks for nothing; it must not poison the pending delay.
    if (std::isnan(value)) value = 0.0f;
    const float now = clockNow(origin_);
    const float remaining = duration_ - (now - origin_);
    origin_ = now;
    duration_ = remaining > value ? remaining : value;
    // A request for no extra time still switched the pipeline live: arm for the next frame, so that the
    // live state always ends instead of lasting until some later request.
    if (!(duration_ > 0.0f)) duration_ = std::numeric_limits<float>::min();
}

bool TimerCallback::update() {
    if (duration_ <= 0.0f) return false;
    const float now = clockNow(origin_);
    if (now - origin_ - extraTime <= duration_) return false;
    duration_ = 0.0f;
    return true;
}

}  // namespace CarRP
