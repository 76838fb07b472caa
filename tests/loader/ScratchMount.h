#pragma once
// Small filesystems made by a test: a size-limited tmpfs mounted on a folder, which can be made read-only
// or full. The test process first moves into mount namespaces of its own (enterPrivateMounts, called by
// main before any thread starts), so nothing it mounts is seen outside it: as root a mount namespace
// alone, otherwise a user namespace with one. Where neither is allowed, available() is false and the
// tests that need a mount say so and skip.

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace TestSupport {

inline bool& privateMounts() {
    static bool value = false;
    return value;
}

inline bool writeProcFile(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
}

inline void enterPrivateMounts() {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    bool entered = ::unshare(CLONE_NEWNS) == 0;
    if (!entered && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
        entered = writeProcFile("/proc/self/setgroups", "deny") &&
                  writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
                  writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    // Mounts made here must not propagate back to the parent namespace.
    privateMounts() = entered && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

class ScratchMount {
public:
    static bool available() { return privateMounts(); }

    // Mounts an empty tmpfs of `bytes` on `folder` (created when missing); false with `error()` otherwise.
    bool mount(const std::filesystem::path& folder, std::size_t bytes) {
        std::filesystem::create_directories(folder);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        if (::mount("showroom-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) return fail();
        folder_ = folder;
        return true;
    }
    bool setReadOnly(bool readOnly) {
        const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        return ::mount(nullptr, folder_.c_str(), nullptr, flags, nullptr) == 0 || fail();
    }
    bool resize(std::size_t bytes) {
        const std::string options = "size=" + std::to_string(bytes);
        return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV, options.c_str()) == 0 || fail();
    }
    void unmount() {
        if (!folder_.empty()) ::umount2(folder_.c_str(), MNT_DETACH);
        folder_.clear();
    }
    ~ScratchMount() { unmount(); }
    const std::string& error() const { return error_; }

private:
    bool fail() {
        error_ = std::strerror(errno);
        return false;
    }
    std::filesystem::path folder_;
    std::string error_;
};

}  // namespace TestSupport
