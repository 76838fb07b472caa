#pragma once
// The bundles the apps serve on their loopback server: a folder holding "common.ab" and, per car NAME,
// "<name>.ab" and "hdr_<name>.ab" (names lower-cased, as the loader asks for them). Serves the folder at
// the path the loader's URLs use and reads the version the built-in bundles carry, which is the version
// the preview expects.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "showroom/controller/VersionAsset.h"
#include "platform/assets/server/BundleServer.h"

namespace Showroom::Preview {

class BuiltinBundles {
public:
    // Where the loader's path points: the server's origin plus this.
    static constexpr const char* serverPath = "/Showroom/AssetBundles/";

    // The first existing folder of: $SHOWROOM_BUNDLE_DIR; bundles/ next to the executable;
    // ../share/showroom/bundles from the executable's folder; the build tree's folder as compiled in.
    // Nothing when none exists; `looked` lists the places tried.
    static std::optional<std::filesystem::path> findFolder(std::vector<std::filesystem::path>& looked);

    // The files the loader fetches for `car`: common.ab, <car>.ab, hdr_<car>.ab.
    static std::vector<std::string> filesFor(const std::string& car);
    // Cars the folder has both bundles of ("demosedan", ...), sorted.
    static std::vector<std::string> carsIn(const std::filesystem::path& folder);

    // Checks that `folder` holds every file for `car`; otherwise `error` names the missing ones and the
    // cars that are there. Only names listed in the folder are matched, so no car name reaches outside it.
    static bool check(const std::filesystem::path& folder, const std::string& car, std::string& error);

    // The version record of the folder's common bundle; null with `error` when it cannot be read.
    static std::shared_ptr<Controller::VersionAsset> readVersion(const std::filesystem::path& folder, std::string& error);

    // Puts every file of `folder` on `server` under serverPath + the loader's platform folder.
    static bool serve(Platform::BundleServer& server, const std::filesystem::path& folder, std::string& error);
};

}  // namespace Showroom::Preview
