#include "showroom/tools/Dispatcher.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/core/AtomicShared.h"
#include "platform/core/FrameWake.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace Tools {

namespace {

// One registration: the callback and a number no other registration of the run shares, so that a step can
// tell whether this very registration is still there.
struct Registration {
    Callback callback;
    std::uint64_t id = 0;
};
using CallbackList = std::vector<Registration>;

// What waited in the queues when a frame began.
struct FrameMark {
    bool sequential = false;
    std::size_t actions = 0;
    std::size_t withObjs = 0;
};

// Process-wide; created on first use. Each queue's lock is held only to add, take or count entries.
struct State {
    // Replaced as a whole on every change; a running step keeps the list it loaded.
    std::atomic<std::shared_ptr<const CallbackList>> updateCallback{std::make_shared<const CallbackList>()};
    std::atomic<std::uint64_t> nextRegistration{1};
    std::mutex actionQueuesMutex;
    std::list<Dispatcher::Action> actionQueues;
    std::mutex actionsMutex;
    std::deque<Dispatcher::Action> actions;
    std::mutex actionWithObjsMutex;
    std::deque<InvokeWithObj> actionWithObjs;
    // The queue lengths at the last frame mark, taken by the next step.
    std::mutex markMutex;
    std::optional<FrameMark> mark;
};

void clear(State& s);

State& state() {
    static State instance;
    // A stopped module leaves no work behind for the next one.
    static const bool hooked = Platform::Runtime::current().addResetHook([] { clear(instance); });
    (void)hooked;
    return instance;
}

void clear(State& s) {
    s.updateCallback.store(std::make_shared<const CallbackList>());
    std::deque<Dispatcher::Action> actions;
    std::deque<InvokeWithObj> withObjs;
    std::list<Dispatcher::Action> sequential;
    {
        std::scoped_lock lock(s.actionQueuesMutex, s.actionsMutex, s.actionWithObjsMutex);
        actions.swap(s.actions);
        withObjs.swap(s.actionWithObjs);
        sequential.swap(s.actionQueues);
    }
    {
        std::lock_guard lock(s.markMutex);
        s.mark.reset();
    }
    // The work is destroyed outside the locks: what it captured may queue more.
}

// The current list, never null.
std::shared_ptr<const CallbackList> currentCallbacks() { return Platform::loadShared(state().updateCallback); }

template <class Change>
void replaceCallbacks(Change change) {
    auto& list = state().updateCallback;
    auto current = currentCallbacks();
    for (;;) {
        auto next = change(*current);
        if (!next) {
            return;
        }
        // Sequentially consistent on both paths: libstdc++ releases its internal lock with the failure order.
        if (list.compare_exchange_weak(current, std::shared_ptr<const CallbackList>(std::move(next)))) {
            return;
        }
    }
}

// True when registration `id` of `running` (the list a step runs) is in the current list.
bool stillRegistered(const CallbackList& running, std::uint64_t id) {
    const auto current = currentCallbacks();
    if (current.get() == &running) return true;
    return std::any_of(current->begin(), current->end(), [id](const Registration& r) { return r.id == id; });
}

template <class Queue>
std::size_t countOf(std::mutex& mutex, const Queue& queue) {
    std::lock_guard lock(mutex);
    return queue.size();
}

template <class Queue>
typename Queue::value_type takeFirst(std::mutex& mutex, Queue& queue) {
    std::lock_guard lock(mutex);
    auto entry = std::move(queue.front());
    queue.pop_front();
    return entry;
}

// Runs one piece of work; false when it failed, after the failure was logged.
template <class Work>
bool runLogged(Work&& work) {
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        Platform::Log::exception(std::string("Dispatcher: ") + error.what());
    } catch (...) {
        Platform::Log::exception("Dispatcher: unknown exception");
    }
    return false;
}

}  // namespace

void Dispatcher::addUpdateCallback(const Callback& callback) {
    const std::uint64_t id = state().nextRegistration.fetch_add(1, std::memory_order_relaxed);
    replaceCallbacks([&](const CallbackList& current) {
        auto next = std::make_shared<CallbackList>(current);
        next->push_back({callback, id});
        return next;
    });
    Platform::FrameWake::wake();
}

void Dispatcher::removeUpdateCallback(const Callback& callback) {
    replaceCallbacks([&](const CallbackList& current) -> std::shared_ptr<CallbackList> {
        for (auto it = current.rbegin(); it != current.rend(); ++it) {
            if (it->callback == callback) {
                auto next = std::make_shared<CallbackList>(current);
                next->erase(next->begin() + (current.rend() - it - 1));
                return next;
            }
        }
        return nullptr;
    });
}

void Dispatcher::BeginInvokeQueue(Action action) {
    auto& s = state();
    {
        std::lock_guard lock(s.actionQueuesMutex);
        s.actionQueues.push_back(std::move(action));
    }
    Platform::FrameWake::wake();
}

void Dispatcher::BeginInvoke(Action action) {
    auto& s = state();
    {
        std::lock_guard lock(s.actionsMutex);
        s.actions.push_back(std::move(action));
    }
    Platform::FrameWake::wake();
}

void Dispatcher::BeginInvokeWithObj(const Platform::Object* target, ActionWithObj action) {
    if (!target) {
        Platform::Log::error("Dispatcher: BeginInvokeWithObj without a target; the work is dropped");
        return;
    }
    BeginInvokeWithCode(identityCode(*target), std::move(action));
}

void Dispatcher::BeginInvokeWithCode(std::int32_t hashCode, ActionWithObj action) {
    InvokeWithObj entry{hashCode, std::move(action)};
    auto& s = state();
    {
        std::lock_guard lock(s.actionWithObjsMutex);
        s.actionWithObjs.push_back(std::move(entry));
    }
    Platform::FrameWake::wake();
}

bool Dispatcher::CheckWithObj(const Platform::Object* object, std::int32_t code) {
    return object && object->alive() && identityCode(*object) == code;
}

std::int32_t Dispatcher::identityCode(const Platform::Object& object) {
    return static_cast<std::int32_t>(object.instanceId());
}

bool Dispatcher::needsFrames() {
    auto& s = state();
    return !currentCallbacks()->empty() || countOf(s.actionQueuesMutex, s.actionQueues) > 0 ||
           countOf(s.actionsMutex, s.actions) > 0 || countOf(s.actionWithObjsMutex, s.actionWithObjs) > 0;
}

void Dispatcher::awake() {
    if (!frameSource_) frameSource_ = Platform::FrameWake::addSource([] { return needsFrames(); });
}

Dispatcher::~Dispatcher() {
    if (frameSource_) Platform::FrameWake::removeSource(frameSource_);
}

void Dispatcher::markFrame() {
    auto& s = state();
    FrameMark mark;
    {
        std::scoped_lock lock(s.actionQueuesMutex, s.actionsMutex, s.actionWithObjsMutex);
        mark.sequential = !s.actionQueues.empty();
        mark.actions = s.actions.size();
        mark.withObjs = s.actionWithObjs.size();
    }
    std::lock_guard lock(s.markMutex);
    s.mark = mark;
}

void Dispatcher::update() {
    auto& s = state();
    std::optional<FrameMark> mark;
    {
        std::lock_guard lock(s.markMutex);
        mark.swap(s.mark);
    }

    // An earlier callback of this step may have removed a later one and destroyed its target (a tween or a
    // state machine going away): each registration is looked up in the current list before it runs.
    const auto callbacks = currentCallbacks();
    for (const Registration& entry : *callbacks) {
        if (!stillRegistered(*callbacks, entry.id)) continue;
        if (!runLogged(entry.callback)) {
            return;
        }
    }

    bool hasSequential = false;
    Action sequential;
    {
        std::lock_guard lock(s.actionQueuesMutex);
        if (!s.actionQueues.empty() && (!mark || mark->sequential)) {
            sequential = std::move(s.actionQueues.front());
            s.actionQueues.pop_front();
            hasSequential = true;
        }
    }
    if (hasSequential && sequential && !runLogged(sequential)) {
        return;
    }

    // With a frame mark only what waited at the frame's start is due.
    const auto due = [&mark](std::size_t waiting, std::size_t marked) { return mark ? std::min(waiting, marked) : waiting; };
    for (std::size_t n = due(countOf(s.actionsMutex, s.actions), mark ? mark->actions : 0); n > 0; --n) {
        Action action = takeFirst(s.actionsMutex, s.actions);
        if (action && !runLogged(action)) {
            return;
        }
    }

    for (std::size_t n = due(countOf(s.actionWithObjsMutex, s.actionWithObjs), mark ? mark->withObjs : 0); n > 0; --n) {
        InvokeWithObj entry = takeFirst(s.actionWithObjsMutex, s.actionWithObjs);
        if (entry.action && !runLogged([&] { entry.action(entry.hashCode); })) {
            return;
        }
    }
}

void Dispatcher::onDestroy() {
    auto& s = state();
    // The entries are destroyed after the locks are released: their captures may queue or log.
    std::list<Action> sequential;
    std::deque<Action> plain;
    std::deque<InvokeWithObj> keyed;
    {
        std::lock_guard lock(s.actionQueuesMutex);
        sequential.swap(s.actionQueues);
    }
    {
        std::lock_guard lock(s.actionsMutex);
        plain.swap(s.actions);
    }
    {
        std::lock_guard lock(s.actionWithObjsMutex);
        keyed.swap(s.actionWithObjs);
    }
    s.updateCallback.store(std::make_shared<const CallbackList>(), std::memory_order_release);
}

}  // namespace Tools
