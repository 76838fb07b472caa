#pragma once
// A multicast callback: handlers run in the order added; add() returns an id for remove(). Handlers must
// not add or remove handlers while they are being raised. Main thread only.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace XRP {

template <class... Args>
class Multicast {
public:
    using Handler = std::function<void(Args...)>;

    std::uint64_t add(Handler handler) {
        const std::uint64_t id = ++lastId_;
        handlers_.emplace_back(id, std::move(handler));
        return id;
    }
    void remove(std::uint64_t id) {
        std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
    }
    void clear() { handlers_.clear(); }
    bool empty() const { return handlers_.empty(); }
    std::size_t size() const { return handlers_.size(); }

    void raise(Args... args) const {
        for (const auto& entry : handlers_) entry.second(args...);
    }

private:
    std::vector<std::pair<std::uint64_t, Handler>> handlers_;
    std::uint64_t lastId_ = 0;
};

}  // namespace XRP
