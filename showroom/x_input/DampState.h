#pragma once
// The axes a controller is still damping toward their targets, as a bit set.

#include <cstdint>

namespace XInput {

enum class DampState : std::int32_t { None = 0, Rotate = 1, Pan = 2, Dolly = 4 };

constexpr DampState operator|(DampState a, DampState b) {
    return static_cast<DampState>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr DampState operator&(DampState a, DampState b) {
    return static_cast<DampState>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr DampState operator~(DampState a) { return static_cast<DampState>(~static_cast<std::int32_t>(a)); }
constexpr DampState& operator|=(DampState& a, DampState b) { return a = a | b; }
constexpr DampState& operator&=(DampState& a, DampState b) { return a = a & b; }

// True when any bit of `bits` is set in `state`.
constexpr bool has(DampState state, DampState bits) { return (state & bits) != DampState::None; }

}  // namespace XInput
