#pragma once
// The versioned download cache: <folder>/<escaped file name>/<version hash, 32 hex digits>. A file name is
// lower-cased and percent-escaped byte by byte (only a-z, 0-9, '-', '_' and '.' stay, and a leading '.'
// is escaped too), so no host text can name a path outside the folder, and names that differ only in
// letter case are one file. A version is written to a temporary file in its file's folder and renamed
// into place only when complete, so a version is either complete or absent; leftover temporary files
// count as other versions and go with them. Anything else that stands where a version or a file's folder
// belongs (a folder, a stray file) is removed when it is in the way, so it cannot block a file for ever.
//
// Any thread; operations on one file name must not overlap (one request per file at a time).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Hash128.h"

namespace Platform {

class BundleCache {
public:
    explicit BundleCache(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return folder_; }

    // The folder name of a file name; empty for an empty name.
    static std::string escapeName(std::string_view fileName);

    // Where the version is (or would be) stored; nullopt for an empty file name.
    std::optional<std::filesystem::path> pathFor(std::string_view fileName, const Hash128& version) const;
    bool contains(std::string_view fileName, const Hash128& version) const;
    // The complete versions of a file, in no particular order.
    std::vector<Hash128> versions(std::string_view fileName) const;

    // A fresh temporary file path for a version being written (its folder is created); nullopt with
    // `error` when the folder cannot be made.
    std::optional<std::filesystem::path> beginWrite(std::string_view fileName, std::string& error) const;
    // Renames a finished temporary file into place as that version (replacing an older copy of it).
    bool commitWrite(const std::filesystem::path& temporary, std::string_view fileName, const Hash128& version,
                     std::string& error) const;
    // Removes a temporary file that will not be committed.
    void discardWrite(const std::filesystem::path& temporary) const;
    // Writes `data` as that version through a temporary file.
    bool store(std::string_view fileName, const Hash128& version, const std::string_view data, std::string& error) const;

    // Removal: true when everything named is gone afterwards (absent counts as gone); otherwise false with
    // `error` listing what could not be removed and why.
    bool removeVersion(std::string_view fileName, const Hash128& version, std::string& error) const;
    bool removeOtherVersions(std::string_view fileName, const Hash128& keep, std::string& error) const;
    bool removeAllVersions(std::string_view fileName, std::string& error) const;
    bool clear(std::string& error) const;

private:
    // Removes the entries of a file's folder that `remove` selects, then the folder when it is empty.
    template <class Select>
    bool removeWhere(std::string_view fileName, Select remove, std::string& error) const;

    std::filesystem::path folder_;
};

}  // namespace Platform
