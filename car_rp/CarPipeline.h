#pragma once
// The car pipeline's live-render request: every change that alters the picture calls
// `CarPipeline::startRender(seconds)`, which switches the pipeline back to live frames and arms one
// process-wide timer for at least that long; the pipeline polls the timer every frame and, once it has
// run out (plus the extra time), renders its cache frames and goes still.
//
// Threads: startRender, setRenderExtraTime, Instance and renderState are safe from any thread (host
// threads request renders too). The timer, the published instance and every render-state write are
// guarded by one request lock, so a request can never be lost between the main thread's poll or state
// advance and a host thread's switch back to Dynamic.

#include <atomic>

#include "car_rp/ERenderState.h"
#include "car_rp/TimerCallback.h"

namespace CarRP {

class CarPipeline {
public:
    CarPipeline(const CarPipeline&) = delete;
    CarPipeline& operator=(const CarPipeline&) = delete;
    virtual ~CarPipeline();

    // Live frames for at least `delay` seconds: an existing pipeline that is not Dynamic is switched back
    // to Dynamic, then the timer is armed (it is only ever extended). Any thread.
    static void startRender(float delay);
    // Seconds of live frames added after every request; read at each poll, so it also affects a pending
    // delay. Not-a-number counts as 0. Any thread.
    static void setRenderExtraTime(float time);
    // The most recently published pipeline, or none. Any thread may read the pointer; the object itself is
    // used on the main thread only (apart from the state switch inside startRender).
    static CarPipeline* Instance();
    // A copy of the live-rendering timer as it stands now (diagnostics, tests). Any thread.
    static TimerCallback timerCallback();

    // Any thread.
    ERenderState renderState() const { return renderState_.load(std::memory_order_acquire); }
    // Stores the state and runs its transition effects (again when the state is unchanged).
    void setRenderState(ERenderState state);

protected:
    CarPipeline() = default;

    // Makes this pipeline the Instance; called by the constructor of the concrete pipeline once it is
    // complete enough to take a state switch from another thread.
    void publish();
    // Clears Instance if it is this pipeline. A derived destructor calls it first, before its own members
    // go, because a host thread may otherwise still run onRenderState on a half-destroyed object.
    void retire();

    // The frame's timer poll (main thread): when the delay has run out, switches to `next` under the same
    // lock and returns true.
    bool pollTimer(ERenderState next);
    // The cache frames' step to their next state (main thread): moves from `from` to `to` and returns
    // true, unless a request switched the state in the meantime.
    bool advanceRenderState(ERenderState from, ERenderState to);

    // Transition effects of a state write. Runs under the request lock on the writing thread, which for
    // Dynamic may be a host thread (startRender): touch only what is safe from any thread there.
    virtual void onRenderState(ERenderState) {}

private:
    void writeRenderState(ERenderState state);

    std::atomic<ERenderState> renderState_{ERenderState::Dynamic};
};

}  // namespace CarRP
