#pragma once
// The process-wide state behind CarPipeline's render requests (startRender, setRenderExtraTime, Instance,
// timerCallback, defined in RenderRequest.cpp): one request lock, the live-rendering timer and the
// published pipeline. It is a library of its own, showroom_render_request, so that what only asks for live
// frames (the car, its tweens, the object controller) links this and not the whole pipeline. The pipeline
// publishes itself with the function that switches it back to live frames, which a request calls.
//
// Threads: every function is safe from any thread; the timer and the published pipeline are guarded by
// lock(), which the pipeline also holds for every render-state write.

#include <mutex>

#include "showroom/car_rp/TimerCallback.h"

namespace CarRP {

class CarPipeline;

namespace RenderRequest {

// Recursive so that a transition effect that ends up requesting a render on the same thread (through a
// log listener, say) cannot dead-lock.
std::recursive_mutex& lock();
// Guarded by lock().
TimerCallback& timer();

// Switches a published pipeline back to live frames; called under lock() on the requesting thread.
using SwitchToLive = void (*)(CarPipeline& pipeline);
// Makes `pipeline` the one that requests reach (and CarPipeline::Instance()).
void publish(CarPipeline* pipeline, SwitchToLive switchToLive);
// Forgets `pipeline` if it is the published one.
void retire(CarPipeline* pipeline);

}  // namespace RenderRequest
}  // namespace CarRP
