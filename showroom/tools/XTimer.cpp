/*
 * Measures elapsed time by storing the frame clock at restart and subtracting it on each reading,
 * so readings within one frame are equal.
 */
#include "showroom/tools/XTimer.h"

#include <charconv>

#include "platform/core/Time.h"

namespace Tools {

XTimer::XTimer(bool autoStart) {
    if (autoStart) restart();
}

void XTimer::restart() {
    state_ = State::Play;
    before_ = Platform::Time::time();
}

void XTimer::stop() { state_ = State::Stop; }

float XTimer::time() const {
    switch (state_) {
        case State::Play: return Platform::Time::time() - before_;
        case State::Pause: return timePaused_;
        case State::Stop: break;
    }
    return 0.0f;
}

std::string XTimer::toString() const {
    char text[32];
    // to_chars writes no terminating zero, so the string is built from the end pointer it returns.
    const auto result = std::to_chars(text, text + sizeof text, time());
    return std::string(text, result.ptr);
}

std::ostream& operator<<(std::ostream& out, const XTimer& timer) { return out << timer.toString(); }

}  // namespace Tools
