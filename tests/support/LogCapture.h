/*
 * The constructor registers a listener that appends to entries_ under a mutex, and the destructor
 * removes it. The queries lock the same mutex and return copies, so a test can examine its results
 * while other threads go on logging.
 */
#pragma once
// Collects the log entries written while it lives, from any thread.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace TestSupport {

class LogCapture {
public:
    struct Entry {
        Platform::LogType type;
        std::string text;
    };

    LogCapture() {
        // Stays off afterwards: the destructor only removes the listener.
        Platform::Log::setConsoleOutput(false);
        id_ = Platform::Log::addListener([this](const std::string& text, const std::string&, Platform::LogType type) {
            std::lock_guard lock(mutex_);
            entries_.push_back({type, text});
        });
    }
    ~LogCapture() { Platform::Log::removeListener(id_); }
    // The listener holds `this`, so a copy would share its id but receive no entries.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> of(Platform::LogType type) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& e : entries_) {
            if (e.type == type) out.push_back(e.text);
        }
        return out;
    }
    std::vector<std::string> warnings() const { return of(Platform::LogType::Warning); }
    std::vector<std::string> errors() const { return of(Platform::LogType::Error); }
    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    // Mutable because of() is const and still has to lock.
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::uint64_t id_ = 0;
};

}  // namespace TestSupport
