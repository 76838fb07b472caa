#include "platform/core/Runtime.h"

#include <cstdlib>
#include <cstdio>

namespace Platform {

namespace {
std::atomic<std::size_t> gNextIndex{0};
}

Runtime& Runtime::current() {
    // Never destroyed: facades may be used by static destructors after main returns.
    static Runtime* runtime = new Runtime();
    return *runtime;
}

std::size_t Runtime::allocateIndex() {
    const std::size_t index = gNextIndex.fetch_add(1);
    if (index >= maxParts) {
        // A build-time limit, reached only by adding facades: no log here, the log may itself be a part.
        std::fputs("Platform::Runtime: more parts than Runtime::maxParts\n", stderr);
        std::abort();
    }
    return index;
}

void* Runtime::create(std::size_t index, Factory factory, Deleter deleter) {
    std::lock_guard lock(mutex_);
    if (void* p = slots_[index].load(std::memory_order_acquire)) return p;
    void* p = factory();
    made_.push_back({index, deleter});
    slots_[index].store(p, std::memory_order_release);
    return p;
}

bool Runtime::addResetHook(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    hooks_.push_back(std::move(hook));
    return true;
}

void Runtime::reset() {
    std::vector<std::function<void()>> hooks;
    {
        std::lock_guard lock(mutex_);
        hooks = hooks_;
    }
    // Outside the lock: a hook may take its own locks, which other threads hold while they make parts.
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
    std::lock_guard lock(mutex_);
    while (!made_.empty()) {
        const Made last = made_.back();
        made_.pop_back();
        void* p = slots_[last.index].exchange(nullptr, std::memory_order_acq_rel);
        last.deleter(p);
    }
    resets_.fetch_add(1, std::memory_order_relaxed);
}

std::size_t Runtime::partCount() const {
    std::lock_guard lock(mutex_);
    return made_.size();
}

}  // namespace Platform
