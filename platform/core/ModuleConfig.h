#pragma once
// Where the module finds its files, given to it once at start: the built-in content (read only), the
// data folder (persisted settings) and the cache folder (downloaded bundles). On Android the host
// supplies the data and cache folders; on the desktop desktopDefaults() fills all three.

#include <filesystem>
#include <optional>

namespace Platform {

struct ModuleConfig {
    std::filesystem::path contentFolder;
    std::filesystem::path dataFolder;
    std::filesystem::path cacheFolder;

    // Content from findContentFolder(); data in $XDG_DATA_HOME/showroom (else ~/.local/share/showroom),
    // cache in $XDG_CACHE_HOME/showroom (else ~/.cache/showroom). The folders are not created here.
    static ModuleConfig desktopDefaults();

    // The built-in content folder, so that the build tree and an installed tree both work without flags.
    // The first existing folder of:
    //   1. $SHOWROOM_CONTENT_DIR (a value that is no folder is skipped with a warning);
    //   2. content/ next to the executable;
    //   3. ../share/showroom/content relative to the executable's folder (an installed tree);
    //   4. the source tree's content/ as compiled in (a build tree).
    // Empty, with an error logged, when none exists.
    static std::filesystem::path findContentFolder();

    // The same search over given inputs; an empty path skips that step.
    struct ContentSearch {
        std::optional<std::filesystem::path> environment;
        std::filesystem::path executable;
        std::filesystem::path compiledIn;
    };
    static std::filesystem::path findContentFolder(const ContentSearch& search);
};

}  // namespace Platform
