// The runtime context: a part is made once however many threads ask first, reset() runs the hooks
// while the parts still stand and then destroys the parts newest first, also one made while another
// is destroyed, and the next use makes a fresh part.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "RuntimeTest.h"
#include "platform/core/Runtime.h"

namespace {

using Platform::Runtime;

std::vector<std::string>& journal() {
    static std::vector<std::string> entries;
    return entries;
}

struct Counter {
    std::atomic<int> value{0};
};

struct Second;

struct First {
    First() { journal().push_back("make first"); }
    ~First() { journal().push_back("destroy first"); }
    int value = 1;
};

struct Second {
    Second() { journal().push_back("make second"); }
    // Uses another part while it goes: that part is made again and destroyed within the same reset.
    ~Second() {
        journal().push_back("destroy second");
        Runtime::current().part<First>().value = 7;
    }
};

class RuntimeContext : public TestSupport::RuntimeTest {};

TEST_F(RuntimeContext, ThreadsThatAskFirstShareOnePart) {
    std::vector<std::thread> threads;
    std::atomic<int> ready{0};
    std::vector<Counter*> seen(8, nullptr);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (ready.load() < 8) std::this_thread::yield();
            seen[t] = &Runtime::current().part<Counter>();
            seen[t]->value.fetch_add(1);
        });
    }
    for (auto& t : threads) t.join();
    for (auto* p : seen) EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(seen[0]->value.load(), 8);
}

TEST_F(RuntimeContext, ResetRunsTheHooksThenDestroysThePartsNewestFirst) {
    static bool hooked = false;
    static const bool registered = Runtime::current().addResetHook([] {
        if (hooked) journal().push_back("hook, " + std::to_string(Runtime::current().partCount()) + " parts");
    });
    (void)registered;
    journal().clear();
    hooked = true;
    Runtime::current().part<Second>();
    Runtime::current().part<First>().value = 5;
    EXPECT_EQ(Runtime::current().partCount(), 2u);
    Runtime::current().reset();
    hooked = false;
    // The second part, destroyed after the first, makes a first part again, which goes too.
    EXPECT_EQ(journal(), (std::vector<std::string>{"make second", "make first", "hook, 2 parts", "destroy first",
                                                   "destroy second", "make first", "destroy first"}));
    EXPECT_EQ(Runtime::current().partCount(), 0u);
    EXPECT_EQ(Runtime::current().part<First>().value, 1) << "a fresh part after the reset";
}

}  // namespace
