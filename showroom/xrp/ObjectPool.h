#pragma once
// A pool of reusable elements: a stack of free ones, an optional action on every element handed out
// and one on every element given back. Elements are owned by the pool while free and by the caller
// between get() and release(). Not synchronised: one thread (the main loop) uses a pool.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace XRP {

template <class T>
class ObjectPool {
public:
    using Action = std::function<void(T&)>;

    explicit ObjectPool(Action actionOnGet = {}, Action actionOnRelease = {})
        : onGet_(std::move(actionOnGet)), onRelease_(std::move(actionOnRelease)) {}

    // A free element, or a new default-constructed one when none is free.
    std::unique_ptr<T> Get() {
        std::unique_ptr<T> element;
        if (free_.empty()) {
            element = std::make_unique<T>();
            ++countAll_;
        } else {
            element = std::move(free_.back());
            free_.pop_back();
        }
        if (onGet_) onGet_(*element);
        return element;
    }

    // Runs the release action and keeps the element for the next get(). Null is ignored.
    void Release(std::unique_ptr<T> element) {
        if (!element) return;
        if (onRelease_) onRelease_(*element);
        free_.push_back(std::move(element));
    }

    // Elements ever created by this pool.
    std::size_t countAll() const { return countAll_; }
    std::size_t countInactive() const { return free_.size(); }

private:
    Action onGet_;
    Action onRelease_;
    std::vector<std::unique_ptr<T>> free_;
    std::size_t countAll_ = 0;
};

}  // namespace XRP
