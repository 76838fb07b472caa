#pragma once
// Where the log's text goes besides its listeners: the platform's console, which is logcat on Android
// (tag "Showroom", priority by entry type) and standard error elsewhere. A sink is called from the
// thread that logged, possibly from several at once; the platform sinks serialise their writes.

#include <memory>
#include <string_view>

#include "platform/core/Log.h"

namespace Platform {

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogType type, std::string_view text) = 0;
};

// The platform's console sink: logcat under __ANDROID__, standard error otherwise.
std::shared_ptr<LogSink> platformLogSink();

}  // namespace Platform
