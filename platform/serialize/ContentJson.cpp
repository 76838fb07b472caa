/*
 * Produces the text side of JSON content: escaped pointers for messages, the layout of saved files
 * and short value descriptions. formatJson starts a recursive writer at indent 0 that keeps
 * scalars and small flat containers inline and gives other containers one entry per line. The
 * descriptions share its scalar dump for strings.
 */
#include "platform/serialize/ContentJson.h"

#include <algorithm>

namespace Platform {

std::string jsonPointer(std::string_view base, std::string_view key) {
    std::string out(base);
    out += '/';
    for (const char c : key) {
        // A single pass keeps the "~" of an escape from being escaped again: "a/b~c" becomes
        // "a~1b~0c".
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

std::string jsonPointer(std::string_view base, std::size_t index) { return std::string(base) + "/" + std::to_string(index); }

namespace {

// The replace handler substitutes invalid UTF-8, where the library's default strict handler would
// throw.
std::string scalar(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

void format(const Json& value, std::string& out, std::size_t indent) {
    const bool object = value.is_object();
    if (!object && !value.is_array()) {
        out += scalar(value);
        return;
    }
    if (value.empty()) {
        out += object ? "{}" : "[]";
        return;
    }
    // Plain lists, and small records of plain values such as references, stay on one line.
    const bool plain = std::none_of(value.begin(), value.end(), [](const Json& e) { return e.is_structured(); });
    // An object with three numbers stays inline; a fourth key, or a nested container even if
    // empty, spreads it over several lines. Arrays of scalars stay inline at any length.
    if (plain && (!object || value.size() <= 3)) {
        out += object ? '{' : '[';
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it != value.begin()) out += ", ";
            if (object) {
                out += scalar(Json(it.key()));
                out += ": ";
            }
            out += scalar(*it);
        }
        out += object ? '}' : ']';
        return;
    }
    out += object ? "{\n" : "[\n";
    const std::string inner(indent + 2, ' ');
    bool firstItem = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!firstItem) out += ",\n";
        firstItem = false;
        out += inner;
        if (object) {
            out += scalar(Json(it.key()));
            out += ": ";
        }
        format(*it, out, indent + 2);
    }
    out += '\n';
    // Only the closing bracket is indented here, because the caller has already written the key or
    // indent before the opening one.
    out.append(indent, ' ');
    out += object ? '}' : ']';
}

}  // namespace

std::string formatJson(const Json& value) {
    std::string out;
    format(value, out, 0);
    out += '\n';
    return out;
}

std::string describeJson(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return value.get<bool>() ? "boolean true" : "boolean false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "number " + value.dump();
    case Json::value_t::string: {
        // Counted in bytes, not characters.
        constexpr std::size_t kShown = 40;
        const auto& s = value.get_ref<const std::string&>();
        if (s.size() <= kShown) return "string " + scalar(value);
        // Cut before a UTF-8 continuation byte, never inside a character.
        std::size_t cut = kShown;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
        // If byte 40 is the second byte of a two-byte character, `cut` falls to 39 and the whole
        // character is left out.
        return "string " + scalar(Json(s.substr(0, cut))) + "...";
    }
    case Json::value_t::array:
        return value.size() == 1 ? "array of 1 element" : "array of " + std::to_string(value.size()) + " elements";
    case Json::value_t::object:
        return "object";
    default:
        return "binary data";
    }
}

std::string expectedFound(std::string_view expected, const Json& found) {
    return "expected " + std::string(expected) + ", found " + describeJson(found);
}

}  // namespace Platform
