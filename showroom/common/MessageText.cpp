/*
 * Builds answer texts by filling numbered placeholders and by printing floats in plain decimal
 * form.
 */
#include "showroom/common/MessageText.h"

#include <cmath>
#include <vector>

namespace Common::MessageText {

std::string format(std::string_view pattern, std::initializer_list<std::string_view> args) {
    const std::vector<std::string_view> list(args);
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            const std::size_t close = pattern.find('}', i + 1);
            if (close != std::string_view::npos && close > i + 1) {
                std::size_t index = 0;
                const auto digits = pattern.substr(i + 1, close - i - 1);
                const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
                // The number must fill the braces completely: "{1x}", or an index past the
                // arguments, falls through, and the brace is copied as ordinary text.
                if (ec == std::errc{} && end == digits.data() + digits.size() && index < list.size()) {
                    out += list[index];
                    i = close;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

std::string floatText(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // 64 characters hold the fixed form of a finite float: the largest has 39 integer digits, and
    // the smallest, near 1e-45, takes 47 characters.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return std::string(text, result.ptr);
}

}  // namespace Common::MessageText
