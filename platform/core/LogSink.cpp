/*
 * Turns log entries into console output through one sink per process, which platformLogSink()
 * builds on its first call and then hands to its callers as a shared pointer. The build decides
 * which of the two sink classes exists.
 */
#include "platform/core/LogSink.h"

#include <cstdio>
#include <mutex>
#include <string>

#if defined(__ANDROID__)
#include <android/log.h>
#endif

namespace Platform {
namespace {

#if defined(__ANDROID__)
// Compiled for Android only (not built on the desktop).
class LogcatSink final : public LogSink {
public:
    void write(LogType type, std::string_view text) override {
        int priority = ANDROID_LOG_INFO;
        switch (type) {
            case LogType::Error:
            case LogType::Exception: priority = ANDROID_LOG_ERROR; break;
            case LogType::Assert: priority = ANDROID_LOG_FATAL; break;
            case LogType::Warning: priority = ANDROID_LOG_WARN; break;
            case LogType::Log: priority = ANDROID_LOG_INFO; break;
        }
        // The view need not end in a null character, but __android_log_write reads up to one, so
        // the text is copied first.
        const std::string line(text);
        __android_log_write(priority, "Showroom", line.c_str());
    }
};
#else
class StderrSink final : public LogSink {
public:
    void write(LogType type, std::string_view text) override {
        const auto name = toString(type);
        std::lock_guard lock(mutex_);
        // The precisions bound how much of each unterminated view is read; %.* takes them as int,
        // hence the casts.
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(name.size()), name.data(), static_cast<int>(text.size()), text.data());
    }

private:
    std::mutex mutex_;
};
#endif

}  // namespace

std::shared_ptr<LogSink> platformLogSink() {
#if defined(__ANDROID__)
    static const auto sink = std::make_shared<LogcatSink>();
#else
    static const auto sink = std::make_shared<StderrSink>();
#endif
    return sink;
}

}  // namespace Platform
