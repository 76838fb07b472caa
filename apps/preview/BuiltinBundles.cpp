/*
 * Finds a folder of asset bundles, checks that it holds a car's files and puts it on the bundle
 * server. Matching works on a listing of the folder's plain file names, compared with names built
 * from the lower-cased car name. PreviewSession::start calls the steps in order: findFolder if no
 * folder was given, check, readVersion, then serve. Nothing is kept between calls, and failures
 * come back as a false, null or empty result, with a text where there is an error parameter.
 */
#include "apps/preview/BuiltinBundles.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <system_error>

#include "showroom/controller_app/LoaderOuterController.h"
#include "showroom/module/ShowroomModule.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleSet.h"

namespace Showroom::Preview {

namespace fs = std::filesystem;

namespace {

// Changes only the ASCII letters A to Z, so the result does not depend on the locale; other bytes
// pass through.
std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A folder that cannot be opened gives an empty set, so callers see it as holding no files.
// Subfolders are skipped.
std::set<std::string> fileNames(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    // The error_code overloads keep a file system error from throwing; a failed step ends the
    // loop.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) names.insert(it->path().filename().string());
    return names;
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

}  // namespace

std::optional<fs::path> BuiltinBundles::findFolder(std::vector<fs::path>& looked) {
    std::vector<fs::path> candidates;
    // A variable that is set but empty counts as unset. One naming a folder that does not exist is
    // not an error: the search moves on.
    if (const char* env = std::getenv("SHOWROOM_BUNDLE_DIR"); env && *env) candidates.emplace_back(env);
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // For /opt/x/bin/tool these two lines give /opt/x/bin/bundles and
        // /opt/x/share/showroom/bundles.
        candidates.push_back(exe.parent_path() / "bundles");
        candidates.push_back(exe.parent_path().parent_path() / "share" / "showroom" / "bundles");
    }
    candidates.emplace_back(SHOWROOM_BUILTIN_BUNDLE_DIR);
    for (const auto& folder : candidates) {
        // Recorded before the test, so on success the last entry is the folder returned.
        looked.push_back(folder);
        if (fs::is_directory(folder, ec)) return folder;
    }
    return std::nullopt;
}

// "DemoSedan" gives common.ab, demosedan.ab and hdr_demosedan.ab.
std::vector<std::string> BuiltinBundles::filesFor(const std::string& car) {
    const std::string name = lowerCase(car);
    return {"common.ab", name + ".ab", "hdr_" + name + ".ab"};
}

std::vector<std::string> BuiltinBundles::carsIn(const fs::path& folder) {
    const auto names = fileNames(folder);
    std::vector<std::string> cars;
    for (const auto& file : names) {
        // Leaves only files that can be a car's main bundle; the hdr_ partner is looked up below.
        if (!file.ends_with(".ab") || file.starts_with("hdr_") || file == "common.ab") continue;
        // Drops the three characters of ".ab": "demosedan.ab" has 12, so 9 remain.
        const std::string car = file.substr(0, file.size() - 3);
        if (names.contains("hdr_" + file)) cars.push_back(car);
    }
    return cars;
}

bool BuiltinBundles::check(const fs::path& folder, const std::string& car, std::string& error) {
    const auto names = fileNames(folder);
    std::vector<std::string> missing;
    for (const auto& file : filesFor(car))
        if (!names.contains(file)) missing.push_back(file);
    if (missing.empty()) return true;
    // Gathered only on failure, to tell the user which cars would work.
    const auto cars = carsIn(folder);
    error = "no built-in bundles for car '" + car + "' in " + folder.string() + ": missing " + joined(missing) + "; " +
            (cars.empty() ? std::string("the folder holds no car") : "cars there: " + joined(cars));
    return false;
}

std::shared_ptr<Controller::VersionAsset> BuiltinBundles::readVersion(const fs::path& folder, std::string& error) {
    return ShowroomModule::bundleVersion(folder / "common.ab", error);
}

bool BuiltinBundles::serve(Platform::BundleServer& server, const fs::path& folder, std::string& error) {
    if (!server.running()) {
        error = "the bundle server did not start: " + server.error();
        return false;
    }
    // serverPath already ends in a slash, and the platform part must match what the loader puts in
    // its URLs.
    const std::string prefix = std::string(serverPath) + Controller::App::LoaderOuterController::getPlatform() + "/";
    if (!server.putFolder(prefix, folder)) {
        error = "cannot read the bundle folder " + folder.string();
        return false;
    }
    return true;
}

}  // namespace Showroom::Preview
