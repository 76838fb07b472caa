#pragma once
// The enumerations every part of a particle system shares: the system's life-cycle state, the passes a
// part joins (bit flags) and when a data value is written.

#include <array>
#include <cstdint>
#include <span>

#include "platform/serialize/FieldVisitor.h"

namespace ParticleGPU {

// ParticleGPU.State: the life cycle of a particle system.
enum class State : std::int32_t { None = 0, Init = 1, Playing = 2, Paused = 3 };

// Passes of a simulation step, as bit flags in a signed byte; All has every bit.
enum class ParamState : std::int8_t { Emit = 1, Update = 2, Render = 4, All = -1 };

constexpr ParamState operator|(ParamState a, ParamState b) {
    return static_cast<ParamState>(static_cast<std::int8_t>(a) | static_cast<std::int8_t>(b));
}
constexpr ParamState operator&(ParamState a, ParamState b) {
    return static_cast<ParamState>(static_cast<std::int8_t>(a) & static_cast<std::int8_t>(b));
}
// True when `flags` has every bit of `pass`.
constexpr bool has(ParamState flags, ParamState pass) { return (flags & pass) == pass; }
// True when the two masks share a bit.
constexpr bool shares(ParamState a, ParamState b) { return static_cast<std::int8_t>(a & b) != 0; }
constexpr ParamState paramStateNone = static_cast<ParamState>(0);

// When a data value is written: Const never by the core, Static once at the first pass after play,
// Dynamic at every pass.
enum class ValueUpdateType : std::uint8_t { Const = 0, Static = 1, Dynamic = 2 };

// Content files name the members; ParamState travels as its integer (its masks combine bits).
inline std::span<const Platform::EnumName> enumNames(ValueUpdateType) {
    static constexpr std::array<Platform::EnumName, 3> names{{{0, "Const"}, {1, "Static"}, {2, "Dynamic"}}};
    return names;
}

}  // namespace ParticleGPU
