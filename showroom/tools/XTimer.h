#pragma once
// A stopwatch on the frame clock (Platform::Time::time(), sampled once per frame): reads the seconds of
// frame clock since the last restart while playing, and 0 when stopped. Main thread only.

#include <cstdint>
#include <ostream>
#include <string>

namespace Tools {

class XTimer {
public:
    enum class State : std::int32_t { Stop = 0, Play = 1, Pause = 2 };

    explicit XTimer(bool autoStart = false);
    virtual ~XTimer() = default;

    virtual void restart();
    void stop();

    // Play: frame clock now - before; Pause: timePaused; Stop: 0.
    float time() const;
    bool isPlaying() const { return state_ == State::Play; }
    operator float() const { return time(); }
    // The reading as a decimal number, shortest form ("1.5").
    std::string toString() const;

    State state() const { return state_; }
    float timePaused() const { return timePaused_; }
    float before() const { return before_; }

protected:
    // None of this type's operations enters Pause; a derived timer may, with timePaused as the reading.
    State state_ = State::Stop;
    float timePaused_ = 0.0f;
    float before_ = 0.0f;
};

std::ostream& operator<<(std::ostream& out, const XTimer& timer);

}  // namespace Tools
