#pragma once
// The values of an enumeration in ascending numeric order, for generic code that visits every value
// (the state machine). Each enumeration gets one specialisation next to its definition:
//     template <> struct Tools::EnumValues<SN> : Tools::EnumList<SN::Default, SN::Charge, ...> {};
// The list may be written in any order; it is sorted at compile time and duplicates are refused.

#include <algorithm>
#include <array>
#include <type_traits>

namespace Tools {

template <class T>
struct EnumValues;

template <auto First, decltype(First)... Rest>
struct EnumList {
    using Type = decltype(First);
    static_assert(std::is_enum_v<Type>, "EnumList lists the values of an enumeration");

    static constexpr std::array<Type, 1 + sizeof...(Rest)> values = [] {
        std::array<Type, 1 + sizeof...(Rest)> sorted{First, Rest...};
        std::sort(sorted.begin(), sorted.end(), [](Type a, Type b) {
            return static_cast<std::underlying_type_t<Type>>(a) < static_cast<std::underlying_type_t<Type>>(b);
        });
        return sorted;
    }();
    static_assert(std::adjacent_find(values.begin(), values.end()) == values.end(), "an enumeration value is listed twice");
};

// An enumeration whose values are known to generic code.
template <class T>
concept Enumerated = std::is_enum_v<T> && requires {
    { EnumValues<T>::values.size() };
};

}  // namespace Tools
