#include "showroom/tools/Dispatcher.h"

#include <atomic>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/FrameWake.h"
#include "platform/core/Log.h"

namespace Tools {

namespace {

using CallbackList = std::vector<Callback>;

// Process-wide; created on first use. Each queue's lock is held only to add, take or count entries.
struct State {
    // Replaced as a whole on every change; a running step keeps the list it loaded.
    std::atomic<std::shared_ptr<const CallbackList>> updateCallback{std::make_shared<const CallbackList>()};
    std::mutex actionQueuesMutex;
    std::list<Dispatcher::Action> actionQueues;
    std::mutex actionsMutex;
    std::deque<Dispatcher::Action> actions;
    std::mutex actionWithObjsMutex;
    std::deque<InvokeWithObj> actionWithObjs;
};

State& state() {
    static State instance;
    return instance;
}

// The current list, never null. Read through a failing compare-and-swap rather than load(): libstdc++ 12
// ends load() with a relaxed release of its internal lock, which does not order the read before the next
// writer's swap; the failing exchange releases with the (sequentially consistent) failure order.
std::shared_ptr<const CallbackList> currentCallbacks() {
    std::shared_ptr<const CallbackList> current;
    state().updateCallback.compare_exchange_strong(current, current);
    return current;
}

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
    replaceCallbacks([&](const CallbackList& current) {
        auto next = std::make_shared<CallbackList>(current);
        next->push_back(callback);
        return next;
    });
    Platform::FrameWake::wake();
}

void Dispatcher::removeUpdateCallback(const Callback& callback) {
    replaceCallbacks([&](const CallbackList& current) -> std::shared_ptr<CallbackList> {
        for (auto it = current.rbegin(); it != current.rend(); ++it) {
            if (*it == callback) {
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
    InvokeWithObj entry{identityCode(*target), std::move(action)};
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

void Dispatcher::update() {
    auto& s = state();

    const auto callbacks = currentCallbacks();
    for (const Callback& callback : *callbacks) {
        if (!runLogged(callback)) {
            return;
        }
    }

    bool hasSequential = false;
    Action sequential;
    {
        std::lock_guard lock(s.actionQueuesMutex);
        if (!s.actionQueues.empty()) {
            sequential = std::move(s.actionQueues.front());
            s.actionQueues.pop_front();
            hasSequential = true;
        }
    }
    if (hasSequential && sequential && !runLogged(sequential)) {
        return;
    }

    for (std::size_t n = countOf(s.actionsMutex, s.actions); n > 0; --n) {
        Action action = takeFirst(s.actionsMutex, s.actions);
        if (action && !runLogged(action)) {
            return;
        }
    }

    for (std::size_t n = countOf(s.actionWithObjsMutex, s.actionWithObjs); n > 0; --n) {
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
