#pragma once
// Reading a std::atomic<std::shared_ptr<T>> that other threads replace. libstdc++ 12 ends load() with a
// relaxed release of its internal lock, which does not order the read before the next writer's store;
// ThreadSanitizer rightly reports that as a race. A failing compare-and-swap reads the same value and
// releases the lock with its (sequentially consistent) failure order. Every such read goes through here.

#include <atomic>
#include <memory>

namespace Platform {

template <class T>
std::shared_ptr<T> loadShared(std::atomic<std::shared_ptr<T>>& value) {
    std::shared_ptr<T> current;
    value.compare_exchange_strong(current, current);
    return current;
}

}  // namespace Platform
