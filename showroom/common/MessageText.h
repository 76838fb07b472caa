#pragma once
// Texts of the host commands' answers: numbered placeholders ("{0} : value({1}) out of range(0 ~ 1)"),
// floats in plain decimal notation without trailing zeros (0.5, 1.25, 100), enumeration values by their
// member name, or in decimal when the value is no single member (a combination of flag bits).

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/serialize/FieldVisitor.h"

namespace Common::MessageText {

// Replaces {i} by args[i]; other text, and a placeholder without an argument, stays as it is.
std::string format(std::string_view pattern, std::initializer_list<std::string_view> args);

// Shortest text that reads back as the same float, never in exponent form; "nan", "inf", "-inf".
std::string floatText(float value);

template <class T>
std::string enumText(T value) {
    static_assert(std::is_enum_v<T>);
    const auto raw = static_cast<std::int64_t>(value);
    for (const Platform::EnumName& entry : enumNames(value))
        if (entry.value == raw) return std::string(entry.name);
    return std::to_string(raw);
}

}  // namespace Common::MessageText
