#pragma once
// The base of every test fixture: each test starts and ends on a fresh runtime (Platform::Runtime::reset),
// so that no device, pipeline, global, registry, input, host or static module state leaks from one test
// into the next. Console output of the log is off; tests capture what they expect with LogCapture.
// RuntimeScope does the same for helpers that are not fixtures.

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace TestSupport {

class RuntimeScope {
public:
    RuntimeScope() {
        Platform::Log::setConsoleOutput(false);
        Platform::Runtime::current().reset();
    }
    ~RuntimeScope() { Platform::Runtime::current().reset(); }
    RuntimeScope(const RuntimeScope&) = delete;
    RuntimeScope& operator=(const RuntimeScope&) = delete;
};

// Resets in its constructor, before the derived fixture's members exist, and again in TearDown (the
// derived SetUp and TearDown run between). Members destroyed after TearDown unregister from the fresh runtime.
class RuntimeTest : public ::testing::Test {
protected:
    RuntimeTest() {
        Platform::Log::setConsoleOutput(false);
        Platform::Runtime::current().reset();
    }
    void TearDown() override { Platform::Runtime::current().reset(); }
};

template <class T>
class RuntimeTestWithParam : public RuntimeTest, public ::testing::WithParamInterface<T> {};

}  // namespace TestSupport
