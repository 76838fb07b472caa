#pragma once
// The open asset bundles of one user (the loader, a tool, a test): opens bundles, finds them by name,
// unloads one or all, and keeps the assets of bundles that were unloaded without their assets until
// nothing else references them and unloadUnusedAssets frees them.
//
// Unloading with its assets drops every reference the bundle and this set hold to the assets read from
// it; an asset that other code still holds (a material of a car copied into the scene) stays valid for
// that holder, since assets are shared objects, but is no longer known here. Main thread only.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundleLimits.h"
#include "platform/assets/MaterialFile.h"

namespace Platform {

class AssetBundleSet {
public:
    explicit AssetBundleSet(BundleLimits limits = {});
    // Unloads every bundle with its assets.
    ~AssetBundleSet();
    AssetBundleSet(const AssetBundleSet&) = delete;
    AssetBundleSet& operator=(const AssetBundleSet&) = delete;

    const BundleLimits& limits() const { return limits_; }

    // Where material entries find their shaders by name; without one, materials fail to read.
    void setShaderLookup(ShaderLookup lookup) { shaderLookup_ = std::move(lookup); }
    const ShaderLookup& shaderLookup() const { return shaderLookup_; }

    // Opens a bundle and reads its manifest; nullptr with `error` when the archive or manifest is bad or
    // a bundle of the same name is already open. `label` names the bundle in messages (default: the file name). The set owns the bundle until it is unloaded.
    AssetBundle* openFile(const std::filesystem::path& path, std::string& error, std::string label = {});
    AssetBundle* openMemory(std::vector<std::byte> bytes, std::string label, std::string& error);

    AssetBundle* find(std::string_view bundleName) const;
    std::vector<AssetBundle*> bundles() const;

    // Closes `bundle`. With `unloadAllLoadedObjects` its assets are dropped as well; without, they stay
    // alive here until unloadUnusedAssets finds them unreferenced.
    void unload(AssetBundle& bundle, bool unloadAllLoadedObjects);
    void unloadAll(bool unloadAllLoadedObjects);

    // Frees the assets of closed bundles that nothing else references any more; returns how many.
    std::size_t unloadUnusedAssets();
    // Assets of closed bundles still kept here.
    std::size_t retainedAssetCount() const { return retained_.size(); }

private:
    friend class AssetBundle;
    AssetBundle* adopt(std::unique_ptr<BundleArchive> archive, std::string& error);

    BundleLimits limits_;
    ShaderLookup shaderLookup_;
    std::vector<std::unique_ptr<AssetBundle>> bundles_;
    std::vector<std::shared_ptr<Object>> retained_;
    // Assets being read at once, across bundles, because each refers to the next.
    int nesting_ = 0;
};

}  // namespace Platform
