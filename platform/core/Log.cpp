/*
 * Sends each message first to a sink, for the console, and then to the registered listeners.
 * Errors, asserts and exceptions also get a stack trace, which goes to the listeners but not to
 * the sink. The listener list is never changed in place: writers swap in a new one, so a thread
 * that is delivering keeps its own snapshot. A per-thread depth counter marks messages logged from
 * inside a listener, and those stop at the sink.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__ANDROID__)
#include <dlfcn.h>
#include <unwind.h>
#else
#include <execinfo.h>
#endif

#include "platform/core/LogSink.h"

namespace Platform {
namespace {

struct Entry {
    std::uint64_t id;
    Log::Listener listener;
};
using ListenerList = std::vector<Entry>;

// Replaced as a whole under gMutex by whoever adds or removes a listener; a logging thread copies the
// pointer under the same lock and runs the listeners outside it, so a listener may log or (un)register.
std::shared_ptr<const ListenerList> gListeners = std::make_shared<const ListenerList>();
// Guards gListeners and gNextId; it is not held while listeners run.
std::mutex gMutex;

std::shared_ptr<const ListenerList> snapshot() {
    std::lock_guard lock(gMutex);
    return gListeners;
}
std::uint64_t gNextId = 1;
std::atomic<bool> gConsole{true};
// Null: the platform's sink.
std::atomic<std::shared_ptr<LogSink>> gSink;
// Above 0 while this thread is running listeners; other threads are unaffected.
thread_local int tDepth = 0;

#if defined(__ANDROID__)
// Compiled for Android only (not built on the desktop): bionic has no backtrace() before API 33.
std::string demangle(const char* mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

struct Frames {
    void** next;
    void** end;
};

_Unwind_Reason_Code collectFrame(_Unwind_Context* context, void* arg) {
    auto* frames = static_cast<Frames*>(arg);
    const std::uintptr_t pc = _Unwind_GetIP(context);
    if (pc == 0) return _URC_NO_REASON;
    // A full buffer ends the walk, since a return value other than _URC_NO_REASON stops the
    // unwinder.
    if (frames->next == frames->end) return _URC_END_OF_STACK;
    *frames->next++ = reinterpret_cast<void*>(pc);
    return _URC_NO_REASON;
}

std::vector<std::string> stackFrames() {
    void* buffer[64];
    Frames frames{buffer, buffer + 64};
    _Unwind_Backtrace(collectFrame, &frames);
    std::vector<std::string> lines;
    for (void** f = buffer; f != frames.next; ++f) {
        Dl_info info{};
        if (dladdr(*f, &info) && info.dli_sname)
            lines.push_back(demangle(info.dli_sname) + " (" + (info.dli_fname ? info.dli_fname : "?") + ")");
        else
            lines.push_back("?");
    }
    return lines;
}
#else

std::string demangleFrame(const char* symbol) {
    // glibc writes "binary(mangled+0xoff) [0xaddr]".
    std::string text(symbol);
    auto open = text.find('(');
    // Searching from the bracket skips a plus sign in the binary's path.
    auto plus = text.find('+', open == std::string::npos ? 0 : open);
    // A frame without a symbol name, such as "app(+0x12)", is returned as it is.
    // "app(_Z3foov+0x12)" goes on and becomes "foo() (app)".
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return text;
    const std::string mangled = text.substr(open + 1, plus - open - 1);
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
    if (status != 0 || !name) return text;
    return std::string(name.get()) + " (" + text.substr(0, open) + ")";
}

std::vector<std::string> stackFrames() {
    void* frames[64];
    const int count = backtrace(frames, 64);
    // backtrace_symbols returns one allocated block that holds the strings too, so a single free
    // releases everything. It can be null, and then each frame is shown as "?".
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back(symbols ? demangleFrame(symbols.get()[i]) : std::string("?"));
    return lines;
}
#endif

}  // namespace

std::string_view toString(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

void Log::message(std::string_view text) { write(LogType::Log, text); }
void Log::warning(std::string_view text) { write(LogType::Warning, text); }
void Log::error(std::string_view text) { write(LogType::Error, text); }
void Log::assertion(std::string_view text) { write(LogType::Assert, text); }
void Log::exception(std::string_view text) { write(LogType::Exception, text); }

void Log::write(LogType type, std::string_view text) {
    const bool withTrace = type == LogType::Error || type == LogType::Assert || type == LogType::Exception;
    const std::string condition(text);
    const std::string trace = withTrace ? stackTrace() : std::string();

    // A message logged inside a listener is written even with console output off, because no
    // listener will receive it.
    if (gConsole.load(std::memory_order_relaxed) || tDepth > 0) {
        // The local pointer keeps the sink alive during the write, even if setSink replaces it
        // meanwhile.
        auto sink = gSink.load(std::memory_order_acquire);
        (sink ? sink : platformLogSink())->write(type, condition);
    }
    // Delivering a nested message would let a listener that logs call itself without end.
    if (tDepth > 0) return;

    ++tDepth;
    // This list stays alive and unchanged during the loop, so a listener removed meanwhile may
    // still get this message, and one added meanwhile does not.
    const auto listeners = snapshot();
    for (const auto& entry : *listeners) {
        try {
            entry.listener(condition, trace, type);
        } catch (...) {
            // A failing listener must not take the logging thread down; the others still run.
        }
    }
    --tDepth;
}

std::uint64_t Log::addListener(Listener listener) {
    std::lock_guard lock(gMutex);
    // Copying costs time on each registration but leaves the snapshots held by logging threads
    // untouched.
    auto next = std::make_shared<ListenerList>(*gListeners);
    const std::uint64_t id = gNextId++;
    next->push_back({id, std::move(listener)});
    gListeners = std::move(next);
    return id;
}

void Log::removeListener(std::uint64_t id) {
    std::lock_guard lock(gMutex);
    auto next = std::make_shared<ListenerList>(*gListeners);
    std::erase_if(*next, [id](const Entry& e) { return e.id == id; });
    gListeners = std::move(next);
}

void Log::removeAllListeners() {
    std::lock_guard lock(gMutex);
    gListeners = std::make_shared<const ListenerList>();
}

void Log::setConsoleOutput(bool enabled) { gConsole.store(enabled); }

void Log::setSink(std::shared_ptr<LogSink> sink) { gSink.store(std::move(sink), std::memory_order_release); }

std::string Log::stackTrace(int skip) {
    const std::vector<std::string> lines = stackFrames();
    // The log's own frames lead every trace, possibly behind a sanitizer's backtrace interceptor: start
    // after the last of them.
    std::size_t first = 0;
    auto isLog = [](const std::string& line) { return line.starts_with("Platform::Log::"); };
    auto it = std::find_if(lines.begin(), lines.end(), isLog);
    // With frames stackFrames, Log::stackTrace, Log::write, Log::error and then the caller, the
    // first match is 1 and the first line after the run is 4, so the trace starts at the caller.
    // If no line matches, for instance because names are unavailable, it starts at 0.
    if (it != lines.end()) first = static_cast<std::size_t>(std::find_if_not(it, lines.end(), isLog) - lines.begin());
    // A negative skip counts as 0, and a skip past the last frame leaves the trace empty.
    first += static_cast<std::size_t>(skip > 0 ? skip : 0);
    std::string out;
    for (std::size_t i = first; i < lines.size(); ++i) {
        out += lines[i];
        out += '\n';
    }
    return out;
}

}  // namespace Platform
