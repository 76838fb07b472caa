/*
 * Checks at compile time and at run time that an enum's value list comes out sorted by signed
 * number, whatever order its EnumValues specialisation names them in.
 */
#include "showroom/tools/EnumValues.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace {

enum class Sparse : std::int8_t { Minus = -3, Zero = 0, Five = 5, Two = 2 };

}  // namespace

template <>
struct Tools::EnumValues<Sparse> : Tools::EnumList<Sparse::Five, Sparse::Minus, Sparse::Two, Sparse::Zero> {};

namespace {

// Sparse counts as Enumerated through its specialisation above; a plain int does not.
static_assert(Tools::Enumerated<Sparse>);
static_assert(!Tools::Enumerated<int>);

TEST(EnumValues, ListsTheValuesInAscendingNumericOrder) {
    constexpr auto values = Tools::EnumValues<Sparse>::values;
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0], Sparse::Minus);
    EXPECT_EQ(values[1], Sparse::Zero);
    EXPECT_EQ(values[2], Sparse::Two);
    EXPECT_EQ(values[3], Sparse::Five);
}

}  // namespace
