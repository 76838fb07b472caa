/*
 * Checks the JSON that ResultMessage::ToString writes. Well-formed messages are compared with the
 * exact text and then parsed back; messages with malformed UTF-8 are only parsed, and the decoded
 * message is compared. The parser is nlohmann::json, so the escaping is judged by a separate
 * implementation.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "showroom/api_bridge_builder/ResultMessage.h"

namespace {

using APIBridgeBuilder::ResultMessage;

struct TextCase {
    const char* name;
    bool result;
    std::string message;
    std::string expected;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ResultMessageText : public testing::TestWithParam<TextCase> {};

TEST_P(ResultMessageText, WritesTheExactJson) {
    const TextCase& c = GetParam();
    const std::string text = ResultMessage(c.result, c.message).ToString();
    EXPECT_EQ(text, c.expected);
    // Whatever the message holds, the host can parse the text back to the same two members.
    const auto parsed = nlohmann::json::parse(text);
    EXPECT_EQ(parsed.at("result").get<bool>(), c.result);
    EXPECT_EQ(parsed.at("message").get<std::string>(), c.message);
}

// In the raw strings a backslash is a character of the JSON itself. The control-character row adds
// its NUL as a separate std::string, since one built from a plain literal would stop there. The
// last row expects the slash and 0x7F to pass unescaped.
INSTANTIATE_TEST_SUITE_P(
    Escaping, ResultMessageText,
    testing::Values(
        TextCase{"accepted", true, "setTrunk Success", R"({"result":true,"message":"setTrunk Success"})"},
        TextCase{"refused", false, "Failed, please wait until car loaded",
                 R"({"result":false,"message":"Failed, please wait until car loaded"})"},
        TextCase{"empty", true, "", R"({"result":true,"message":""})"},
        TextCase{"quote", true, R"(setCar "A" Success)", R"({"result":true,"message":"setCar \"A\" Success"})"},
        TextCase{"backslash", false, R"(C:\cars\)", R"({"result":false,"message":"C:\\cars\\"})"},
        TextCase{"shortEscapes", true, "a\bb\fc\nd\re\tf", R"({"result":true,"message":"a\bb\fc\nd\re\tf"})"},
        TextCase{"unicodeEscapes", true, std::string("\x01\x1f\x0b", 3) + std::string(1, '\0'),
                 R"({"result":true,"message":"\u0001\u001f\u000b\u0000"})"},
        TextCase{"chinese", true, "setLicense 青石小舟 Success", R"({"result":true,"message":"setLicense 青石小舟 Success"})"},
        TextCase{"slashAndDelete", true, "a/b\x7f", "{\"result\":true,\"message\":\"a/b\x7f\"}"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// A host text of arbitrary bytes (a native caller, a cut text) still gives valid JSON: each malformed
// sequence becomes U+FFFD, the valid characters around it stay.
struct BrokenCase {
    const char* name;
    std::string message;
    std::string expectedMessage;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class ResultMessageBrokenText : public testing::TestWithParam<BrokenCase> {};

TEST_P(ResultMessageBrokenText, StaysValidJson) {
    const BrokenCase& c = GetParam();
    const std::string text = ResultMessage(false, c.message).ToString();
    // With exceptions turned off, a parse error gives a discarded value, so the next check can
    // print the offending text.
    const auto parsed = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << text;
    EXPECT_EQ(parsed.at("message").get<std::string>(), c.expectedMessage);
}

// Each malformed byte gives its own U+FFFD: the cut character E4 BA gives two, the encoded
// surrogate ED A0 80 three. The literals are split before "b" and "A" because a hex escape would
// take those letters in as further digits.
INSTANTIATE_TEST_SUITE_P(
    Utf8, ResultMessageBrokenText,
    testing::Values(BrokenCase{"loneContinuation", "setCar \x80 Success", "setCar \uFFFD Success"},
                    BrokenCase{"cutCharacter", "\xE4\xBA", "\uFFFD\uFFFD"},
                    BrokenCase{"overlongSlash", "a\xC0\xAF" "b", "a\uFFFD\uFFFDb"},
                    BrokenCase{"surrogate", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
                    BrokenCase{"beyondUnicode", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
                    BrokenCase{"invalidLead", "\xFF\xFE", "\uFFFD\uFFFD"},
                    BrokenCase{"validAround", "京\xFF" "A", "京\uFFFDA"}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

}  // namespace
