/*
 * Checks the conversions between UTF-8 and UTF-16. Valid text is tested in both directions,
 * malformed text in one direction only, because a replacement character no longer tells what it
 * replaced.
 */
#include <gtest/gtest.h>

#include "platform/host/Utf16.h"

namespace {

struct Utf16Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

void PrintTo(const Utf16Case& c, std::ostream* os) { *os << c.name; }

class Utf16RoundTrip : public testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16RoundTrip, ConvertsBothWays) {
    const Utf16Case& c = GetParam();
    // Each direction is compared with the table and not with the other's output, so two errors
    // that cancel out cannot pass.
    EXPECT_EQ(Platform::utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(Platform::utf16ToUtf8(c.utf16), c.utf8);
}

// The car sign U+1F697 takes four UTF-8 bytes but two UTF-16 units, D83D DE97. The NUL row passes
// its length, 3, since otherwise the string would end after "a".
INSTANTIATE_TEST_SUITE_P(
    Text, Utf16RoundTrip,
    testing::Values(Utf16Case{"ascii", "setTrunk", u"setTrunk"}, Utf16Case{"empty", "", u""},
                    Utf16Case{"chinese", "青石小舟", u"青石小舟"},
                    Utf16Case{"surrogatePair", "car \xF0\x9F\x9A\x97", u"car \U0001F697"},
                    Utf16Case{"embeddedNul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
    [](const testing::TestParamInfo<Utf16Case>& info) { return std::string(info.param.name); });

struct MalformedCase {
    const char* name;
    std::string utf8;
    std::u16string expected;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class Utf8Malformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(Utf8Malformed, BecomesReplacementCharacters) {
    EXPECT_EQ(Platform::utf8ToUtf16(GetParam().utf8), GetParam().expected);
}

// One U+FFFD is expected per malformed byte, so the cut sequence E9 9D gives two.
INSTANTIATE_TEST_SUITE_P(
    Text, Utf8Malformed,
    testing::Values(MalformedCase{"strayContinuation", "a\x80z", u"a\uFFFDz"},
                    MalformedCase{"truncated", "a\xE9\x9D", u"a\uFFFD\uFFFD"},
                    MalformedCase{"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
                    MalformedCase{"encodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                    MalformedCase{"beyondUnicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

TEST(Utf16, LoneSurrogatesBecomeReplacementCharacters) {
    const std::u16string lone{u'a', char16_t(0xD800), u'b', char16_t(0xDC00)};
    EXPECT_EQ(Platform::utf16ToUtf8(lone), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

}  // namespace
