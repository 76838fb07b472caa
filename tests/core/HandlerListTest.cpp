// Event handler lists: order, removal by id, changes made while raising, empty handlers.

#include <string>

#include <gtest/gtest.h>

#include "platform/core/HandlerList.h"

namespace Platform {
namespace {

TEST(HandlerListTest, HandlersAddedWhileRaisingRunFromTheNextRaise) {
    HandlerList<int&> list;
    int total = 0;
    list.add([&](int& v) {
        v += 1;
        list.add([](int& w) { w += 100; });
    });
    list.raise(total);
    EXPECT_EQ(total, 1);
    list.raise(total);
    EXPECT_EQ(total, 102);
    EXPECT_EQ(list.size(), 3u);
}

TEST(HandlerListTest, RemovalByIdKeepsTheOthersInOrderAndEmptyHandlersAreSkipped) {
    HandlerList<std::string&> list;
    const auto a = list.add([](std::string& s) { s += "a"; });
    list.add({});
    const auto b = list.add([](std::string& s) { s += "b"; });
    list.add([&](std::string& s) {
        s += "c";
        list.remove(b);  // takes effect from the next raise
    });
    EXPECT_NE(a, 0u);
    std::string seen;
    list.raise(seen);
    EXPECT_EQ(seen, "abc");
    seen.clear();
    list.raise(seen);
    EXPECT_EQ(seen, "ac");
    EXPECT_TRUE(list.remove(a));
    EXPECT_FALSE(list.remove(a)) << "an id is removed once";
}

}  // namespace
}  // namespace Platform
