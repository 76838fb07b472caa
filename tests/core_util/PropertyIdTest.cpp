/*
 * Checks the table that turns property names into small integer ids and back. The table is shared
 * by the whole process and keeps growing as tests run, so they compare with the count taken at the
 * start and not with fixed ids. Ids run from 0 without gaps, a name keeps its id, and both
 * directions must hold while several threads add names at once.
 */
#include "platform/core/PropertyId.h"

#include <algorithm>
#include <atomic>
#include <latch>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Platform::PropertyId;

// Interned while the program starts, as the shader-property tables do.
const int kMainTex = PropertyId::of("_MainTex");

TEST(PropertyIdTest, SameNameSameIdAndBack) {
    EXPECT_EQ(PropertyId::of("_MainTex"), kMainTex);
    EXPECT_EQ(PropertyId::name(kMainTex), "_MainTex");

    const int color = PropertyId::of("_Color");
    EXPECT_NE(color, kMainTex);
    // Builds the name at run time, so the match has to come from the characters and not from the
    // address of a literal.
    EXPECT_EQ(PropertyId::of(std::string("_Co") + "lor"), color);
    EXPECT_EQ(PropertyId::name(color), "_Color");
    EXPECT_NE(PropertyId::of("_color"), color) << "names are case-sensitive";
}

TEST(PropertyIdTest, IdsAreDenseFromZero) {
    // Together with _MainTex these make at least three names, even when this test runs alone.
    PropertyId::of("_BaseTex");
    PropertyId::of("_BlitTex");
    const int count = PropertyId::count();
    ASSERT_GE(count, 3);
    for (int id = 0; id < count; ++id) {
        const std::string& name = PropertyId::name(id);
        EXPECT_EQ(PropertyId::of(name), id) << name;
    }
    EXPECT_EQ(PropertyId::count(), count);
    // The next new name takes the old count as its id.
    EXPECT_EQ(PropertyId::of("_FreshName"), count);
}

TEST(PropertyIdTest, UnknownIdsAndNames) {
    EXPECT_EQ(PropertyId::name(-1), "");
    // The count is the first id not yet handed out, so it is the nearest unknown one.
    EXPECT_EQ(PropertyId::name(PropertyId::count()), "");
    EXPECT_EQ(PropertyId::name(1 << 30), "");

    const int before = PropertyId::count();
    EXPECT_EQ(PropertyId::find("_NeverInterned"), -1);
    EXPECT_EQ(PropertyId::count(), before) << "find does not intern";
    EXPECT_EQ(PropertyId::find("_MainTex"), kMainTex);
}

// Holds a reference across 5000 insertions. Storage that moved its strings while growing would
// leave it dangling.
TEST(PropertyIdTest, NameReferenceStaysValidWhileMoreNamesAreInterned) {
    const std::string& name = PropertyId::name(PropertyId::of("_Stable"));
    for (int i = 0; i < 5000; ++i) PropertyId::of("_Filler" + std::to_string(i));
    EXPECT_EQ(name, "_Stable");
}

// Eight threads intern overlapping sets of names in different orders, all at once, while reading names
// back by id; every thread must see the same id for a name, and the ids must be new, distinct and dense.
TEST(PropertyIdTest, ConcurrentInterningIsConsistent) {
    constexpr int kThreads = 8;
    constexpr int kNames = 400;
    constexpr int kPerThread = 150;
    const int before = PropertyId::count();

    // One map per thread, all created beforehand, so the threads can fill them without a lock.
    std::vector<std::map<std::string, int>> seen(kThreads);
    std::atomic<int> wrongNames{0};
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<std::string> names;
            // Thread t takes 150 names from t * 50 on, wrapping at 400: thread 7 gets 350 to 399
            // and then 0 to 99. Each name is thus interned by three threads.
            for (int k = 0; k < kPerThread; ++k) names.push_back("_Shared" + std::to_string((t * 50 + k) % kNames));
            std::shuffle(names.begin(), names.end(), std::mt19937(static_cast<unsigned>(t)));
            // Holds each thread until all have prepared their names, so that the interning itself
            // overlaps.
            start.arrive_and_wait();
            for (const auto& name : names) {
                const int id = PropertyId::of(name);
                seen[t][name] = id;
                if (PropertyId::name(id) != name) ++wrongNames;
                // Read back an id that another thread may just have handed out.
                const int latest = PropertyId::count() - 1;
                if (PropertyId::name(latest).empty()) ++wrongNames;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrongNames.load(), 0);

    std::map<std::string, int> all;
    for (const auto& m : seen) {
        for (const auto& [name, id] : m) {
            // emplace keeps an existing entry and returns it, so a later thread's id is compared
            // with the first one seen.
            const auto [it, inserted] = all.emplace(name, id);
            EXPECT_EQ(it->second, id) << name << " got two ids";
        }
    }
    std::set<int> ids;
    for (const auto& [name, id] : all) ids.insert(id);
    EXPECT_EQ(ids.size(), all.size()) << "two names share an id";
    ASSERT_FALSE(ids.empty());
    // With n distinct ids, a smallest of before and a largest of before + n - 1 leave no room for
    // a gap. Here n is 400, so a count of 10 beforehand would mean ids 10 to 409.
    EXPECT_EQ(*ids.begin(), before);
    EXPECT_EQ(*ids.rbegin(), before + static_cast<int>(ids.size()) - 1);
    EXPECT_EQ(PropertyId::count(), before + static_cast<int>(ids.size()));
}

}  // namespace
