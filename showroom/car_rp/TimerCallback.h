#pragma once
// One-shot delay timer on the frame clock (Platform::Time::time()): `start` arms or extends it, `update`
// reports true once, in the first poll more than duration + extraTime seconds after the last start.
// Not synchronised itself; the pipeline's live-rendering timer is guarded by the pipeline's request lock.

namespace CarRP {

class TimerCallback {
public:
    // Arms the timer for `value` seconds from now, unless the pending delay runs out later: a request
    // never shortens what is pending. A request of 0 (or less) with nothing pending fires at the next poll
    // whose clock has moved on.
    void start(float value);
    // True once when the delay (plus extraTime, read now) has run out; the timer is then disarmed.
    bool update();
    void stop() { duration_ = 0.0f; }

    // Frame clock at the last start.
    float origin() const { return origin_; }
    // Delay from origin; 0 or less means not armed.
    float duration() const { return duration_; }

    // Seconds added to the delay at every poll, so a change affects a pending delay too.
    float extraTime = 0.0f;

private:
    float origin_ = 0.0f;
    float duration_ = 0.0f;
};

}  // namespace CarRP
