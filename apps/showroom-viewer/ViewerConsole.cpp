#include "apps/showroom-viewer/ViewerConsole.h"

#include <deque>
#include <mutex>
#include <thread>

namespace Showroom::Viewer {

struct ViewerConsole::Shared {
    std::mutex mutex;
    std::deque<std::string> lines;
    bool ended = false;
};

ViewerConsole::ViewerConsole(std::istream& in) : shared_(std::make_shared<Shared>()) {
    // A blocking read cannot be interrupted portably: the thread owns a share of the queue and is left
    // to end with the process when the stream stays open.
    std::thread([shared = shared_, &in] {
        std::string line;
        while (std::getline(in, line)) {
            std::lock_guard lock(shared->mutex);
            shared->lines.push_back(line);
        }
        std::lock_guard lock(shared->mutex);
        shared->ended = true;
    }).detach();
}

ViewerConsole::~ViewerConsole() = default;

std::optional<std::string> ViewerConsole::poll() {
    std::lock_guard lock(shared_->mutex);
    if (shared_->lines.empty()) return std::nullopt;
    std::string line = std::move(shared_->lines.front());
    shared_->lines.pop_front();
    return line;
}

bool ViewerConsole::ended() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->ended && shared_->lines.empty();
}

}  // namespace Showroom::Viewer
