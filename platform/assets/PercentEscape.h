#pragma once
// Percent-escaping byte by byte, shared by the loader's URL segments and the cache's folder names, whose
// rules differ: `keep(byte, index)` says which bytes stay as they are; every other byte becomes '%' and
// two hex digits, upper case for URLs (RFC 3986's advice) or lower case (the cache's stored names).

#include <cstddef>
#include <string>
#include <string_view>

namespace Platform {

enum class HexCase { Upper, Lower };

template <class Keep>
std::string percentEscape(std::string_view text, Keep keep, HexCase hexCase = HexCase::Upper) {
    const char* hex = hexCase == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (keep(c, i)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace Platform
