/*
 * Writes a 128-bit value as fixed-width hex and reads it back, parsing the text as two halves of
 * 16 digits.
 */
#include "platform/core/Hash128.h"

#include <cstdio>

namespace Platform {
namespace {

std::optional<std::uint64_t> parseHalf(std::string_view digits) {
    std::uint64_t value = 0;
    for (char c : digits) {
        int nibble;
        if (c >= '0' && c <= '9') {
            nibble = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            nibble = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            nibble = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        // Each digit shifts the earlier ones up by four bits: "1f" gives 1, then 16 | 15 = 31.
        // Sixteen digits fill the 64 bits exactly.
        value = (value << 4) | static_cast<std::uint64_t>(nibble);
    }
    return value;
}

}  // namespace

std::string Hash128::toHex() const {
    // Room for 32 digits and the terminating zero.
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(high), static_cast<unsigned long long>(low));
    return text;
}

std::optional<Hash128> Hash128::fromHex(std::string_view text) {
    if (text.size() != 32) return std::nullopt;
    const auto high = parseHalf(text.substr(0, 16));
    const auto low = parseHalf(text.substr(16));
    if (!high || !low) return std::nullopt;
    // The fields are declared low first, the reverse of the text order.
    return Hash128{*low, *high};
}

}  // namespace Platform
