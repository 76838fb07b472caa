#pragma once
// Persisted integer settings (key/value preferences such as "isDarkTheme" and "defaultSceneType"), kept
// in one JSON file. Any thread may call any member; a mutex guards the values.

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace Platform {

class Settings {
public:
    // Reads `file` at once. A missing file reads as empty; an unreadable or corrupt one reads as empty
    // with one warning naming it; entries whose value is not a 32-bit integer are skipped with a warning.
    explicit Settings(std::filesystem::path file);

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    const std::filesystem::path& file() const { return file_; }

    int getInt(std::string_view key, int defaultValue = 0) const;
    bool hasKey(std::string_view key) const;

    // These change the values in memory only; save() writes them.
    void setInt(std::string_view key, int value);
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes all values to a temporary file next to the target, syncs it and renames it over the target,
    // so the file on disk is always either the previous or the new complete version. Creates the folder
    // when missing. Returns false and logs an error when the file could not be written.
    bool save();

private:
    void load();

    const std::filesystem::path file_;
    mutable std::mutex mutex_;  // guards values_
    std::map<std::string, int, std::less<>> values_;
    std::mutex saveMutex_;  // orders save() calls, so the last call's values are the ones left on disk
};

}  // namespace Platform
