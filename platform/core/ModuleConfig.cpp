/*
 * Works out a desktop run's folders from environment variables, the executable's location and a
 * compiled-in path. desktopDefaults() combines a content search, which accepts only folders that
 * exist, with data and cache paths that are composed without checking the disk. The search without
 * arguments just gathers inputs; the overload taking ContentSearch makes the choice.
 */
#include "platform/core/ModuleConfig.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace Platform {
namespace {

bool isFolder(const fs::path& p) {
    // With an error code, a missing or unreadable path yields false instead of an exception.
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

std::optional<fs::path> environmentPath(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to empty text counts as unset.
    if (!value || !*value) return std::nullopt;
    return fs::path(value);
}

// With XDG_CACHE_HOME unset and HOME=/home/a, the cache is /home/a/.cache/showroom; with neither
// set, fallback keeps data and cache apart under the temporary folder.
fs::path userFolder(const char* xdgVariable, const fs::path& underHome, const char* fallback) {
    if (auto xdg = environmentPath(xdgVariable)) return *xdg / "showroom";
    if (auto home = environmentPath("HOME")) return *home / underHome / "showroom";
    std::error_code ec;
    return fs::temp_directory_path(ec) / "showroom" / fallback;
}

}  // namespace

fs::path ModuleConfig::findContentFolder(const ContentSearch& search) {
    if (search.environment) {
        if (isFolder(*search.environment)) return fs::absolute(*search.environment).lexically_normal();
        Log::warning("ModuleConfig: SHOWROOM_CONTENT_DIR '" + search.environment->string() + "' is not a folder; looking elsewhere");
    }
    if (!search.executable.empty()) {
        const fs::path folder = search.executable.parent_path();
        for (const fs::path& candidate : {folder / "content", folder / ".." / "share" / "showroom" / "content"}) {
            // Normalising turns /opt/bin/../share/showroom/content into
            // /opt/share/showroom/content.
            if (isFolder(candidate.lexically_normal())) return candidate.lexically_normal();
        }
    }
    if (isFolder(search.compiledIn)) return search.compiledIn.lexically_normal();
    Log::error("ModuleConfig: no content folder found (set SHOWROOM_CONTENT_DIR, or install content/ next to the executable "
               "or in ../share/showroom/content)");
    return {};
}

fs::path ModuleConfig::findContentFolder() {
    ContentSearch search;
    search.environment = environmentPath("SHOWROOM_CONTENT_DIR");
    std::error_code ec;
    // If the link cannot be read the path stays empty, which skips the executable's candidates.
    search.executable = fs::read_symlink("/proc/self/exe", ec);
#ifdef SHOWROOM_SOURCE_CONTENT_DIR
    search.compiledIn = SHOWROOM_SOURCE_CONTENT_DIR;
#endif
    return findContentFolder(search);
}

ModuleConfig ModuleConfig::desktopDefaults() {
    ModuleConfig config;
    config.contentFolder = findContentFolder();
    config.dataFolder = userFolder("XDG_DATA_HOME", fs::path(".local") / "share", "data");
    config.cacheFolder = userFolder("XDG_CACHE_HOME", ".cache", "cache");
    return config;
}

}  // namespace Platform
