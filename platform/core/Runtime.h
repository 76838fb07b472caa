#pragma once
// The runtime context: the one owner of what the engine layer keeps for the whole process (device,
// pipeline-manager state, shader globals and keywords, immediate draw list, input, screen, time,
// application events, camera and renderer registries, host transport). The static facades (Graphics,
// Screen, Input::main(), ...) forward to its parts; static state of the module's own types registers a
// reset hook. reset() gives everything back, so that a module can be stopped and started again in one
// process.
//
// Threads: part() and addResetHook() are safe from any thread. reset() runs on the main thread while no
// other thread uses the runtime (the module's entry points stop the host's calls before it).

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace Platform {

class Runtime {
public:
    // Parts of one process at most; a part is one facade's state.
    static constexpr std::size_t maxParts = 48;

    static Runtime& current();

    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The part of type T: made (value-initialised) on first use after a reset, destroyed by the next reset.
    template <class T>
    T& part() {
        static const std::size_t index = allocateIndex();
        void* p = slots_[index].load(std::memory_order_acquire);
        if (!p) p = create(index, [] { return static_cast<void*>(new T()); }, [](void* q) { delete static_cast<T*>(q); });
        return *static_cast<T*>(p);
    }

    // `hook` runs at every reset(), before the parts are destroyed; hooks run newest first. Returns true
    // so that a function-local static can register it once (`static const bool hooked = ...`).
    bool addResetHook(std::function<void()> hook);

    // Runs the reset hooks, then destroys the parts, newest first (a part made while another is destroyed
    // is destroyed too). Facades read their defaults afterwards.
    void reset();

    // Parts alive now.
    std::size_t partCount() const;
    // Resets so far.
    std::uint64_t resetCount() const { return resets_.load(std::memory_order_relaxed); }

private:
    using Factory = void* (*)();
    using Deleter = void (*)(void*);

    Runtime() = default;
    static std::size_t allocateIndex();
    void* create(std::size_t index, Factory factory, Deleter deleter);

    std::array<std::atomic<void*>, maxParts> slots_{};
    // Guarded by mutex_ (recursive: a part's constructor or destructor may use other parts).
    mutable std::recursive_mutex mutex_;
    struct Made {
        std::size_t index;
        Deleter deleter;
    };
    std::vector<Made> made_;
    std::vector<std::function<void()>> hooks_;
    std::atomic<std::uint64_t> resets_{0};
};

}  // namespace Platform
