#pragma once
// Bit-set arithmetic for the car enumerations that are sets of bits (DoorID, CarType, ConfigExtra):
// an enumeration opts in with `template <> inline constexpr bool isFlagSet<E> = true;`.

#include <type_traits>

namespace Common::Car {

template <class E>
inline constexpr bool isFlagSet = false;

template <class E>
concept FlagSet = std::is_enum_v<E> && isFlagSet<E>;

template <FlagSet E>
constexpr std::underlying_type_t<E> bits(E e) {
    return static_cast<std::underlying_type_t<E>>(e);
}

template <FlagSet E>
constexpr E operator|(E a, E b) {
    return static_cast<E>(bits(a) | bits(b));
}

template <FlagSet E>
constexpr E operator&(E a, E b) {
    return static_cast<E>(bits(a) & bits(b));
}

template <FlagSet E>
constexpr E operator~(E a) {
    return static_cast<E>(~bits(a));
}

// True when every bit of `part` is set in `set`; an empty `part` is contained in every set.
template <FlagSet E>
constexpr bool contains(E set, E part) {
    return (bits(set) & bits(part)) == bits(part);
}

}  // namespace Common::Car
