#pragma once
// The module's log: every message, warning and error goes through here, from any thread, and reaches the
// registered listeners (the host's error forwarding, tests) and, unless switched off, the console sink
// (LogSink: logcat on Android, standard error elsewhere).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Platform {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class LogSink;

std::string_view toString(LogType type);

class Log {
public:
    // condition is the message text; stackTrace is empty for plain messages and warnings.
    using Listener = std::function<void(const std::string& condition, const std::string& stackTrace, LogType type)>;

    static void message(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void assertion(std::string_view text);
    static void exception(std::string_view text);
    static void write(LogType type, std::string_view text);

    // Listeners run on the thread that wrote the entry, in registration order. A listener may log again;
    // such nested entries reach standard error only, so a forwarding listener cannot recurse forever.
    static std::uint64_t addListener(Listener listener);
    static void removeListener(std::uint64_t id);
    static void removeAllListeners();

    // Console output, on by default; tests switch it off to keep their output readable.
    static void setConsoleOutput(bool enabled);
    // Where console output goes; null restores the platform's sink (platformLogSink()). Any thread.
    static void setSink(std::shared_ptr<LogSink> sink);

    // The calling thread's stack as text, one frame per line, starting at the caller of the log and
    // skipping `skip` further frames. glibc's backtrace on the desktop, the unwinder on Android.
    static std::string stackTrace(int skip = 0);
};

}  // namespace Platform
