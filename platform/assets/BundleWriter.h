#pragma once
// Builds a bundle archive: entries plus the manifest.json that lists the bundle's assets in the order
// they were added. Used by bundle-tool and by tests; it writes what it is given and checks nothing
// beyond what a zip needs, so tests can build bad bundles too. Any thread, one writer per thread.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Platform {

class BundleWriter {
public:
    explicit BundleWriter(std::string bundleName) : name_(std::move(bundleName)) {}

    // An entry and the manifest asset that names it.
    void addAsset(const std::string& name, const std::string& type, const std::string& entry, std::vector<std::byte> data,
                  bool linear = false);
    void addAsset(const std::string& name, const std::string& type, const std::string& entry, const std::string& text);
    // An entry no asset names, or a replacement manifest (entry "manifest.json" overrides the generated one).
    void addEntry(const std::string& entry, std::vector<std::byte> data);

    nlohmann::json manifest() const;
    // The archive; entries are deflated unless `store`. nullopt with `error` on a libzip failure.
    std::optional<std::vector<std::byte>> build(std::string& error, bool store = false) const;
    // Writes the archive to a temporary file beside `path`, then renames it into place.
    bool write(const std::filesystem::path& path, std::string& error) const;

private:
    struct Item {
        std::string entry;
        std::vector<std::byte> data;
    };
    std::string name_;
    nlohmann::json assets_ = nlohmann::json::array();
    std::vector<Item> entries_;
};

std::vector<std::byte> toBytes(const std::string& text);

}  // namespace Platform
