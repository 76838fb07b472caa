#pragma once
// What a process holds right now, read from /proc/self: open file descriptors and threads.

#include <cstddef>
#include <filesystem>
#include <system_error>

namespace TestSupport {

inline std::size_t entriesOf(const std::filesystem::path& folder) {
    std::size_t n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) ++n;
    return n;
}

// The iterator's own descriptor is counted too, the same in every call.
inline std::size_t openFileDescriptors() { return entriesOf("/proc/self/fd"); }
inline std::size_t threads() { return entriesOf("/proc/self/task"); }

}  // namespace TestSupport
