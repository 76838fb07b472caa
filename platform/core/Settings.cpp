/*
 * Keeps integer settings in a map that the constructor fills from a JSON file and save writes
 * back. Lookups and changes touch only the map, under mutex_. save holds saveMutex_ throughout but
 * mutex_ just while it copies the values, so readers do not wait for the disk. Where both are
 * held, saveMutex_ is taken first; keep that order to avoid a deadlock.
 */
#include "platform/core/Settings.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

// Reads errno, so it has to be called before another system call can overwrite it.
std::string errnoText() { return std::system_category().message(errno); }

// write may accept fewer bytes than asked: if 4 of 10 are taken, the next round offers the
// remaining 6. A call interrupted by a signal is repeated, and on false errno still holds the
// reason.
bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable. Some file systems refuse to sync a folder; the rename has happened
// by then, so that is not reported as a failed save.
void syncFolder(const fs::path& folder) {
    // A target without a folder part lies in the working directory, so "." is synced instead.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Returns the reason on failure. The temporary file has a unique name, so two writers never share one,
// and it is removed again on every failure path.
std::optional<std::string> writeAtomically(const fs::path& target, const std::string& text) {
    const fs::path folder = target.parent_path();
    std::error_code ec;
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) return "cannot create folder '" + folder.string() + "': " + ec.message();
    }

    // The temporary file sits beside the target because rename replaces a file atomically only
    // within one file system.
    std::string pattern = target.string() + ".tmp.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkstemp fills in the XXXXXX in place, so it needs a writable buffer with a terminating null.
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return "cannot create a temporary file: " + errnoText();
    const std::string tempPath(name.data());

    std::string failure;
    // The data is synced before the rename; the other way round, a crash could leave the target's
    // name on incomplete contents.
    if (!writeAll(fd, text)) {
        failure = "write failed: " + errnoText();
    } else if (::fsync(fd) != 0) {
        failure = "sync failed: " + errnoText();
    }
    // The descriptor is closed on failure as well, but a close error is reported only if nothing
    // failed earlier, so the first reason is kept.
    if (::close(fd) != 0 && failure.empty()) failure = "close failed: " + errnoText();
    if (failure.empty() && std::rename(tempPath.c_str(), target.c_str()) != 0) {
        failure = "rename failed: " + errnoText();
    }
    if (!failure.empty()) {
        ::unlink(tempPath.c_str());
        return failure;
    }
    syncFolder(folder);
    return std::nullopt;
}

}  // namespace

Settings::Settings(std::filesystem::path file) : file_(std::move(file)) { load(); }

void Settings::load() {
    std::error_code ec;
    const auto status = fs::status(file_, ec);
    // Tested before ec, because a missing file may set ec too and would then cause a warning on an
    // ordinary first start.
    if (status.type() == fs::file_type::not_found) return;

    const std::string where = "Settings: '" + file_.string() + "'";
    if (ec || status.type() != fs::file_type::regular) {
        Log::warning(where + " is not a readable file; starting with no settings");
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    std::stringstream buffer;
    // For an empty file this sets the fail bit on buffer, not on in, so the empty text goes on to
    // the parser.
    if (in) buffer << in.rdbuf();
    if (!in || in.bad()) {
        Log::warning(where + " could not be read; starting with no settings");
        return;
    }
    std::string why;
    const auto parsed = parseJsonText<nlohmann::json>(buffer.str(), why);
    if (!parsed || !parsed->is_object()) {
        Log::warning(where + " is not a JSON object of integers; starting with no settings");
        return;
    }

    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : parsed->items()) {
        std::optional<int> number;
        // The unsigned test must come first, since is_number_integer is true for unsigned values
        // too. Read as signed, 18446744073709551615 would become -1 and pass the range check; here
        // it exceeds the int maximum and is skipped. A value such as 1.0 is a float and matches
        // neither branch.
        if (value.is_number_unsigned()) {
            const auto v = value.get<std::uint64_t>();
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) number = static_cast<int>(v);
        } else if (value.is_number_integer()) {
            const auto v = value.get<std::int64_t>();
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                number = static_cast<int>(v);
            }
        }
        if (number) {
            values_.insert_or_assign(key, *number);
        } else {
            Log::warning(where + ": ignoring \"" + key + "\", its value, " + describeJsonShape(value) +
                         ", is not a 32-bit integer");
        }
    }
}

int Settings::getInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool Settings::hasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

void Settings::setInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    // The map's transparent comparison accepts the string_view directly, so a string is built only
    // when the key is new.
    const auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
}

void Settings::deleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void Settings::deleteAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
}

bool Settings::save() {
    std::optional<std::string> failure;
    {
        // Covers both the copy and the write. If it covered the write alone, a slow save could put
        // its older copy over the file of a later one.
        std::lock_guard saveLock(saveMutex_);
        nlohmann::json json = nlohmann::json::object();
        {
            std::lock_guard lock(mutex_);
            for (const auto& [key, value] : values_) json[key] = value;
        }
        failure = writeAtomically(file_, json.dump(2) + "\n");
    }
    // Logged outside the locks, so a log listener may use these settings.
    if (failure) Log::error("Settings: could not save '" + file_.string() + "': " + *failure);
    return !failure;
}

}  // namespace Platform
