/*
 * Stores downloaded files on disk as folder_/escaped name/version hash, with the file system as
 * the only record of what is cached. A write goes through beginWrite, which names a temporary
 * file, then the caller fills it, and commitWrite renames it to its version; store does all three
 * for data in memory. Lookups go by path and do not examine contents. The remove calls share
 * removeWhere and differ only in which names they select.
 */
#include "platform/assets/BundleCache.h"

#include <atomic>
#include <fstream>
#include <system_error>

#include "platform/assets/PercentEscape.h"

namespace Platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPart = ".part-";

// Appends rather than replaces, so one call can report several paths, separated by "; ". Text
// already in `error` stays in front.
void appendFailure(std::string& error, const fs::path& path, const std::error_code& ec) {
    if (!error.empty()) error += "; ";
    error += "cannot remove '" + path.string() + "': " + ec.message();
}

}  // namespace

BundleCache::BundleCache(fs::path folder) : folder_(std::move(folder)) {}

// Turns a file name into a single folder name. ASCII letters are lowered first, so names that
// differ only in their case share one folder, also on file systems that tell case apart.
std::string BundleCache::escapeName(std::string_view fileName) {
    std::string lower(fileName);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Slashes are not in the kept set, so a name cannot reach into another folder: "Cars/A.bundle"
    // becomes "cars%2fa.bundle". A leading dot is escaped too, which keeps "." and ".." from
    // standing for folders.
    return percentEscape(
        lower,
        [](unsigned char c, std::size_t i) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || (c == '.' && i > 0);
        },
        HexCase::Lower);
}

std::optional<fs::path> BundleCache::pathFor(std::string_view fileName, const Hash128& version) const {
    const std::string escaped = escapeName(fileName);
    // Without this, an empty name would put versions directly into folder_, among the folders of
    // other files.
    if (escaped.empty()) return std::nullopt;
    return folder_ / escaped / version.toHex();
}

bool BundleCache::contains(std::string_view fileName, const Hash128& version) const {
    auto path = pathFor(fileName, version);
    std::error_code ec;
    return path && fs::is_regular_file(*path, ec);
}

std::vector<Hash128> BundleCache::versions(std::string_view fileName) const {
    std::vector<Hash128> out;
    const std::string escaped = escapeName(fileName);
    if (escaped.empty()) return out;
    std::error_code ec;
    // A missing folder sets ec at once and gives an empty list. Names that do not parse as a hash
    // are passed over, and the order is whatever the file system yields.
    for (fs::directory_iterator it(folder_ / escaped, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        if (auto hash = Hash128::fromHex(it->path().filename().string())) out.push_back(*hash);
    }
    return out;
}

// Prepares the folder and returns a path but does not create the file. The path lies in the same
// folder as the final version, so the later rename stays within one folder.
std::optional<fs::path> BundleCache::beginWrite(std::string_view fileName, std::string& error) const {
    static std::atomic<unsigned> counter{0};
    const std::string escaped = escapeName(fileName);
    if (escaped.empty()) {
        error = "empty cache file name";
        return std::nullopt;
    }
    std::error_code ec;
    // A file where the file's folder belongs would block every download of it.
    if (const auto existing = fs::symlink_status(folder_ / escaped, ec); fs::exists(existing) && !fs::is_directory(existing))
        fs::remove(folder_ / escaped, ec);
    // Overwrites ec, so only this result decides: if the obstacle above could not be removed, the
    // failure shows up here.
    fs::create_directories(folder_ / escaped, ec);
    if (ec) {
        error = "cannot create cache folder '" + (folder_ / escaped).string() + "': " + ec.message();
        return std::nullopt;
    }
    // The counter separates writes within this process, even in the same clock tick; the time
    // makes a clash with another process or an earlier run unlikely.
    const auto unique = std::to_string(static_cast<unsigned long long>(fs::file_time_type::clock::now().time_since_epoch().count())) +
                        "-" + std::to_string(counter.fetch_add(1));
    return folder_ / escaped / (std::string(kPart.substr(1)) + unique);
}

// Takes over the temporary file: on success it has become the version, and on each failure it is
// discarded, so the caller has nothing to clean up. The writer must have closed it first, as some
// platforms refuse to rename an open file.
bool BundleCache::commitWrite(const fs::path& temporary, std::string_view fileName, const Hash128& version,
                              std::string& error) const {
    auto target = pathFor(fileName, version);
    if (!target) {
        error = "empty cache file name";
        discardWrite(temporary);
        return false;
    }
    std::error_code ec;
    // Whatever else stands where the version belongs (a folder, a special file) goes; rename replaces files only.
    if (const auto existing = fs::symlink_status(*target, ec); fs::exists(existing) && !fs::is_regular_file(existing)) {
        fs::remove_all(*target, ec);
        if (ec) {
            error = "cannot clear '" + target->string() + "' for the new version: " + ec.message();
            discardWrite(temporary);
            return false;
        }
    }
    // The version's name appears only with this step, after the data was written, so contains does
    // not report a download still in progress. An existing file of the same version is replaced.
    fs::rename(temporary, *target, ec);
    if (ec) {
        error = "cannot move '" + temporary.string() + "' into place as '" + target->string() + "': " + ec.message();
        discardWrite(temporary);
        return false;
    }
    return true;
}

void BundleCache::discardWrite(const fs::path& temporary) const {
    std::error_code ec;
    fs::remove(temporary, ec);
}

bool BundleCache::store(std::string_view fileName, const Hash128& version, std::string_view data, std::string& error) const {
    auto temporary = beginWrite(fileName, error);
    if (!temporary) return false;
    {
        std::ofstream out(*temporary, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        // One test covers opening, writing and flushing, since a stream that failed to open stays
        // failed. The stream is closed before the discard because an open file cannot be deleted
        // everywhere.
        if (!out.flush()) {
            error = "cannot write '" + temporary->string() + "'";
            out.close();
            discardWrite(*temporary);
            return false;
        }
    }
    return commitWrite(*temporary, fileName, version, error);
}

// `remove` is asked about every name in the folder, including temporary files of unfinished
// writes. Having nothing to delete counts as success. A path that cannot be deleted is reported,
// but the rest are still tried.
template <class Select>
bool BundleCache::removeWhere(std::string_view fileName, Select remove, std::string& error) const {
    const std::string escaped = escapeName(fileName);
    if (escaped.empty()) return true;
    const fs::path dir = folder_ / escaped;
    std::error_code ec;
    // The link itself is examined, not its target, so a symbolic link in place of the folder is
    // removed without touching what it points to.
    const auto status = fs::symlink_status(dir, ec);
    if (!fs::exists(status)) return true;
    if (!fs::is_directory(status)) {
        // Not a folder of versions: nothing of it can be served, so it goes as a whole.
        if (!fs::remove(dir, ec) && ec) {
            appendFailure(error, dir, ec);
            return false;
        }
        return true;
    }
    bool ok = true;
    // Paths are collected first because deleting during the walk leaves it unspecified which
    // entries the iterator still visits.
    std::vector<fs::path> doomed;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (remove(it->path().filename().string())) doomed.push_back(it->path());
    if (ec) {
        appendFailure(error, dir, ec);
        return false;
    }
    for (const auto& path : doomed) {
        // A version is a file, but whatever stands in its place goes too (a folder would block the file for ever).
        std::error_code removeError;
        fs::remove_all(path, removeError);
        if (removeError) {
            appendFailure(error, path, removeError);
            ok = false;
        }
    }
    // Drops the folder once its last version is gone. This is only tidying, so its outcome does
    // not affect the result.
    if (fs::is_empty(dir, ec)) fs::remove(dir, ec);
    return ok;
}

bool BundleCache::removeVersion(std::string_view fileName, const Hash128& version, std::string& error) const {
    const std::string hex = version.toHex();
    return removeWhere(fileName, [&](const std::string& entry) { return entry == hex; }, error);
}

// Selects everything not named exactly as `keep`, temporary files included, so it belongs after
// commitWrite rather than between beginWrite and commitWrite for the same file.
bool BundleCache::removeOtherVersions(std::string_view fileName, const Hash128& keep, std::string& error) const {
    const std::string hex = keep.toHex();
    return removeWhere(fileName, [&](const std::string& entry) { return entry != hex; }, error);
}

bool BundleCache::removeAllVersions(std::string_view fileName, std::string& error) const {
    return removeWhere(fileName, [](const std::string&) { return true; }, error);
}

// Deletes whatever lies in folder_, not just names this class would create, so the folder must not
// be shared with other data. The folder itself stays, and a missing one counts as cleared.
bool BundleCache::clear(std::string& error) const {
    std::error_code ec;
    if (!fs::exists(folder_, ec)) return true;
    bool ok = true;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code removeError;
        fs::remove_all(it->path(), removeError);
        if (removeError) {
            appendFailure(error, it->path(), removeError);
            ok = false;
        }
    }
    if (ec) {
        appendFailure(error, folder_, ec);
        ok = false;
    }
    return ok;
}

}  // namespace Platform
