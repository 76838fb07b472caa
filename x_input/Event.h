#pragma once
// A list of handlers raised together, as the camera's change and the input manager's tap events.
// Handlers may add or remove handlers (themselves included) while the event is raised; those changes
// take effect at the next raise. Main thread only.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace XInput {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Returns the id that remove() takes; ids are never 0.
    std::uint64_t add(Handler handler) {
        const std::uint64_t id = ++lastId_;
        handlers_.emplace_back(id, std::move(handler));
        return id;
    }
    void remove(std::uint64_t id) {
        std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
    }
    bool empty() const { return handlers_.empty(); }

    void raise(Args... args) const {
        const auto handlers = handlers_;
        for (const auto& [id, handler] : handlers)
            if (handler) handler(args...);
    }

private:
    std::vector<std::pair<std::uint64_t, Handler>> handlers_;
    std::uint64_t lastId_ = 0;
};

}  // namespace XInput
