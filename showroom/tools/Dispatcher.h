#pragma once
// The one entry of outside work into the main loop, and the stepper of the per-frame callbacks. The queues
// and the callback list belong to the type and exist from first use; the single Dispatcher component of the
// start-up scene drains them once per frame, before the other components' updates, and empties them when it
// is destroyed. Adding work and registering callbacks is safe from any thread; the step runs on the main
// thread. Adding work wakes a sleeping frame loop, and while callbacks are registered or work waits, the
// loop keeps running frames (Platform::FrameWake).

#include <cstdint>
#include <functional>

#include "platform/core/Component.h"
#include "showroom/tools/Callback.h"

namespace Tools {

// One entry of the keyed queue: the target's identity code taken when the entry was queued, and the work,
// which receives that code.
struct InvokeWithObj {
    std::int32_t hashCode = 0;
    std::function<void(std::int32_t)> action;
};

class Dispatcher : public Platform::Component {
public:
    using Action = std::function<void()>;
    using ActionWithObj = std::function<void(std::int32_t)>;

    // Runs before the other components of the frame.
    static constexpr int order = -10000;

    // Appends to the per-frame callbacks; a callback added twice runs twice per frame. Never blocks.
    static void addUpdateCallback(const Callback& callback);
    // Removes the last registration equal to callback; nothing happens when there is none. Never blocks. A
    // step already under way on the main thread no longer runs that registration, so a callback whose target
    // an earlier callback of the same step destroyed (after removing it) is never called.
    static void removeUpdateCallback(const Callback& callback);

    // Sequential queue: at most one of these actions runs per frame.
    static void BeginInvokeQueue(Action action);
    // Plain queue: runs in the next frame.
    static void BeginInvoke(Action action);
    // Keyed queue: runs in the next frame with target's identity code, read now. target must not be null.
    static void BeginInvokeWithObj(const Platform::Object* target, ActionWithObj action);
    // Keyed queue with a code read earlier (a host thread reads it from a published snapshot, never from
    // the object, which the main loop may be destroying meanwhile).
    static void BeginInvokeWithCode(std::int32_t hashCode, ActionWithObj action);

    // True exactly when object exists, has not been destroyed and has the identity code. Main thread.
    static bool CheckWithObj(const Platform::Object* object, std::int32_t code);
    template <class T>
    static bool CheckWithObj(const Platform::Ref<T>& object, std::int32_t code) {
        return CheckWithObj(object.get(), code);
    }

    // The identity code of an object as the keyed queue stores it.
    static std::int32_t identityCode(const Platform::Object& object);

    ~Dispatcher() override;

    // True while per-frame callbacks are registered or work waits in a queue.
    static bool needsFrames();
    // Marks the start of a frame: the next step runs only the work queued before this mark (a sequential
    // action only if one was waiting), and what arrives later waits for the frame after. The module marks
    // each frame when its input is sampled, so a host command is taken in the frame whose start it
    // preceded however long the frame's own work takes; a recorded session replays in the same frames.
    // Without a mark a step runs what waits when it begins.
    static void markFrame();

    int executionOrder() const override { return order; }
    std::string typeName() const override { return "Dispatcher"; }

    // The step: the per-frame callbacks, one sequential action, then the plain and the keyed entries that
    // were waiting when the step began. A failure is logged and ends the step; what was not reached runs
    // next frame in order.
    void update() override;
    // Empties the queues without running them and clears the callbacks.
    void onDestroy() override;
    // Tells the frame loop that this component needs frames while needsFrames().
    void awake() override;

private:
    std::uint64_t frameSource_ = 0;
};

}  // namespace Tools
