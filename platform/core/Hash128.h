#pragma once
// A 128-bit value as two 64-bit halves: the version hash of versioned bundles and the name under which
// the download cache stores a version. Its text form is 32 lower-case hex digits, high half first.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

struct Hash128 {
    std::uint64_t low = 0;
    std::uint64_t high = 0;

    std::string toHex() const;
    // Exactly 32 hex digits (either case); anything else gives nullopt.
    static std::optional<Hash128> fromHex(std::string_view text);

    friend auto operator<=>(const Hash128&, const Hash128&) = default;
};

}  // namespace Platform
