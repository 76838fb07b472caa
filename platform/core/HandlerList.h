#pragma once
// An ordered list of handlers for one event: add returns an id (never 0) that remove takes; raise calls
// every handler in the order added, skipping empty ones. Handlers added or removed while the event is
// raised take effect from the next raise. Main thread only.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Platform {

template <class... Args>
class HandlerList {
public:
    using Handler = std::function<void(Args...)>;

    std::uint64_t add(Handler handler) {
        const auto id = ++lastId_;
        handlers_.emplace_back(id, std::move(handler));
        return id;
    }
    // False when the id is not (or no longer) in the list.
    bool remove(std::uint64_t id) {
        return std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; }) > 0;
    }
    void clear() { handlers_.clear(); }
    std::size_t size() const { return handlers_.size(); }
    bool empty() const { return handlers_.empty(); }

    void raise(Args... args) const {
        if (handlers_.empty()) return;
        const auto snapshot = handlers_;
        for (const auto& [id, handler] : snapshot)
            if (handler) handler(args...);
    }

private:
    std::vector<std::pair<std::uint64_t, Handler>> handlers_;
    std::uint64_t lastId_ = 0;
};

}  // namespace Platform
