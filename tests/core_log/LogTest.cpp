/*
 * Drives the process-wide log through its static functions and checks what reaches listeners and
 * the installed sink. Most tests create a Capture, which registers a listener, then log and read
 * back a copy of the entries. Listeners, the sink and the console switch outlive a single test, so
 * each test undoes what it registers and the fixture turns the console off before a test and on
 * after it. The rest covers stack traces, misbehaving listeners, concurrent logging and switching
 * sinks.
 */
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/LogSink.h"

// Outside the anonymous namespace so that its name is in the executable's symbol table; kept out of line
// and not a tail call so that optimised builds still show its frame.
[[gnu::noinline]] void showroomLogTestRaiser() {
    Platform::Log::error("boom");
    // Leaves something to do after the call, so the compiler cannot turn the call into a jump that
    // would drop this frame from the trace.
    asm volatile("");
}

namespace {

using Platform::Log;
using Platform::LogType;

struct Captured {
    std::string condition;
    std::string stackTrace;
    LogType type;
};

// Collects entries from any thread; removes its listener when it goes.
class Capture {
public:
    // Registers in the body, when the mutex and the vector already exist, so an entry logged at
    // once by another thread finds them ready. The listener holds this, so the object must stay at
    // one address; the mutex member rules out copying.
    Capture() {
        id_ = Log::addListener([this](const std::string& c, const std::string& s, LogType t) {
            std::lock_guard lock(mutex_);
            entries_.push_back({c, s, t});
        });
    }
    ~Capture() { Log::removeListener(id_); }
    // Returns a copy made under the lock, so a test can walk the result while other threads still
    // log.
    std::vector<Captured> entries() {
        std::lock_guard lock(mutex_);
        return entries_;
    }

private:
    std::uint64_t id_ = 0;
    std::mutex mutex_;
    std::vector<Captured> entries_;
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { Log::setConsoleOutput(false); }
    void TearDown() override { Log::setConsoleOutput(true); }
};

// Runs the five kinds through one table of function pointers. Errors, assertions and exceptions
// must carry a trace; messages and warnings must have an empty one.
TEST_F(LogTest, EveryKindReachesListenersAndOnlyFailuresCarryAStackTrace) {
    struct Case {
        const char* name;
        void (*write)(std::string_view);
        LogType type;
        bool hasTrace;
    };
    const std::vector<Case> cases = {
        {"message", &Log::message, LogType::Log, false},
        {"warning", &Log::warning, LogType::Warning, false},
        {"error", &Log::error, LogType::Error, true},
        {"assertion", &Log::assertion, LogType::Assert, true},
        {"exception", &Log::exception, LogType::Exception, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new listener for each case, so the expected count is 1 every time and not a running
        // total.
        Capture capture;
        c.write(std::string("text of ") + c.name);
        const auto entries = capture.entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].condition, std::string("text of ") + c.name);
        EXPECT_EQ(entries[0].type, c.type);
        EXPECT_EQ(!entries[0].stackTrace.empty(), c.hasTrace);
    }
}

// Calling rfind with position 0 can match only at the start, so a result of 0 means the trace
// begins with the raiser's name.
TEST_F(LogTest, StackTraceNamesTheCallingFunction) {
    Capture capture;
    showroomLogTestRaiser();
    const auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 1u);
    const std::string& trace = entries[0].stackTrace;
    // The trace starts at the code that logged, not inside the log's own plumbing.
    EXPECT_EQ(trace.rfind("showroomLogTestRaiser", 0), 0u) << trace;
    EXPECT_EQ(trace.find("Platform::Log::write"), std::string::npos) << trace;
}

TEST_F(LogTest, RemovedListenerHearsNothingAndOthersStillDo) {
    Capture kept;
    std::atomic<int> removedCalls{0};
    const auto id = Log::addListener([&](const std::string&, const std::string&, LogType) { ++removedCalls; });
    Log::removeListener(id);
    Log::warning("after removal");
    EXPECT_EQ(removedCalls.load(), 0);
    EXPECT_EQ(kept.entries().size(), 1u);
}

TEST_F(LogTest, ThrowingListenerDoesNotStopTheOthers) {
    // Registered before the Capture, so a delivery in registration order would meet the throw
    // first and still has to reach the second listener.
    const auto id = Log::addListener([](const std::string&, const std::string&, LogType) { throw std::runtime_error("bad listener"); });
    Capture capture;
    EXPECT_NO_THROW(Log::error("still delivered"));
    Log::removeListener(id);
    EXPECT_EQ(capture.entries().size(), 1u);
}

// The listener logs an error from inside its own call. If that nested entry came back to it, calls
// would pass 1 and the recursion would have no end.
TEST_F(LogTest, ListenerThatLogsAgainDoesNotRecurse) {
    std::atomic<int> calls{0};
    const auto id = Log::addListener([&](const std::string& c, const std::string&, LogType) {
        ++calls;
        Log::error("forwarding failed for " + c);
    });
    Log::error("original");
    Log::removeListener(id);
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(LogTest, ErrorsFromManyThreadsAllArriveWithTheirTraces) {
    Capture capture;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            // Writes texts such as "t2:17" for thread 2, entry 17, which the checks below take
            // apart again.
            for (int i = 0; i < kPerThread; ++i) Log::error(std::string("t").append(std::to_string(t)) + ":" + std::to_string(i));
        });
    }
    // Listeners come and go while the threads log.
    for (int i = 0; i < 50; ++i) Log::removeListener(Log::addListener([](const std::string&, const std::string&, LogType) {}));
    for (auto& th : threads) th.join();

    const auto entries = capture.entries();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kThreads * kPerThread));
    // Holds the index expected next from each thread. Entries of different threads may interleave
    // freely. For "t2:17" the colon is at 2, giving t = 2 and i = 17, which must equal next[2].
    std::vector<int> next(kThreads, 0);
    for (const auto& e : entries) {
        EXPECT_FALSE(e.stackTrace.empty());
        const auto colon = e.condition.find(':');
        const int t = std::stoi(e.condition.substr(1, colon - 1));
        const int i = std::stoi(e.condition.substr(colon + 1));
        // Each thread's entries arrive in the order it wrote them.
        EXPECT_EQ(i, next[t]);
        // Continues from the index just seen, so one gap is reported once and not for all later
        // entries.
        next[t] = i + 1;
    }
}

}  // namespace

// The console sink sees every entry while console output is on, none while it is off, and a null sink
// restores the platform's (standard error here).
class RecordingSink final : public Platform::LogSink {
public:
    void write(LogType type, std::string_view text) override {
        std::lock_guard lock(mutex_);
        lines.push_back(std::string(Platform::toString(type)) + ":" + std::string(text));
    }
    // Guards the writes only. The test reads lines directly, which works because it logs from its
    // own thread and reads after the last call.
    std::mutex mutex_;
    std::vector<std::string> lines;
};

TEST_F(LogTest, ConsoleOutputGoesToTheInstalledSink) {
    // The test keeps its own reference, so the recorded lines can still be read after the log has
    // been given a null sink.
    auto sink = std::make_shared<RecordingSink>();
    Log::setSink(sink);
    Log::setConsoleOutput(true);
    Log::warning("to the sink");
    Log::error("also to the sink");
    Log::setConsoleOutput(false);
    Log::message("not while the console is off");
    Log::setSink(nullptr);
    Log::setConsoleOutput(true);
    // Standard error has to be redirected before the message is logged, and the console must be on
    // by then, or there would be nothing to find.
    testing::internal::CaptureStderr();
    Log::message("to standard error again");
    const std::string printed = testing::internal::GetCapturedStderr();
    Log::setConsoleOutput(false);
    EXPECT_EQ(sink->lines, (std::vector<std::string>{"Warning:to the sink", "Error:also to the sink"}));
    EXPECT_NE(printed.find("[Log] to standard error again"), std::string::npos) << printed;
}
