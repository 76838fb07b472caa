/*
 * Owns the open bundles, and the assets that outlive them. Both open calls end in adopt, the one
 * place that adds to bundles_, which refuses a second bundle with the same manifest name. unload
 * takes a bundle out again and can hand its loaded assets to retained_, from which
 * unloadUnusedAssets later drops those without another holder.
 */
#include "platform/assets/AssetBundleSet.h"

#include <algorithm>

namespace Platform {

AssetBundleSet::AssetBundleSet(BundleLimits limits) : limits_(limits) {}

AssetBundleSet::~AssetBundleSet() { unloadAll(true); }

AssetBundle* AssetBundleSet::openFile(const std::filesystem::path& path, std::string& error, std::string label) {
    auto archive = BundleArchive::openFile(path, limits_, error, std::move(label));
    return archive ? adopt(std::move(archive), error) : nullptr;
}

AssetBundle* AssetBundleSet::openMemory(std::vector<std::byte> bytes, std::string label, std::string& error) {
    auto archive = BundleArchive::openMemory(std::move(bytes), std::move(label), limits_, error);
    return archive ? adopt(std::move(archive), error) : nullptr;
}

AssetBundle* AssetBundleSet::adopt(std::unique_ptr<BundleArchive> archive, std::string& error) {
    // The duplicate test has to follow readManifest, because the bundle has its manifest name only
    // then. On either failure the unique_ptr frees the bundle together with its archive.
    std::unique_ptr<AssetBundle> bundle(new AssetBundle(*this, std::move(archive)));
    if (!bundle->readManifest(error)) return nullptr;
    if (find(bundle->bundleName())) {
        error = bundle->label() + ": another bundle named '" + bundle->bundleName() + "' is already open";
        return nullptr;
    }
    bundles_.push_back(std::move(bundle));
    return bundles_.back().get();
}

AssetBundle* AssetBundleSet::find(std::string_view bundleName) const {
    for (const auto& b : bundles_)
        if (b->bundleName() == bundleName) return b.get();
    return nullptr;
}

std::vector<AssetBundle*> AssetBundleSet::bundles() const {
    std::vector<AssetBundle*> out;
    for (const auto& b : bundles_) out.push_back(b.get());
    return out;
}

void AssetBundleSet::unload(AssetBundle& bundle, bool unloadAllLoadedObjects) {
    auto it = std::find_if(bundles_.begin(), bundles_.end(), [&](const auto& b) { return b.get() == &bundle; });
    if (it == bundles_.end()) return;
    // Out of bundles_ first, so find no longer returns the bundle while it closes. `closing`
    // destroys it on return, after which the caller's reference dangles.
    std::unique_ptr<AssetBundle> closing = std::move(*it);
    bundles_.erase(it);
    if (!unloadAllLoadedObjects)
        for (auto& asset : closing->loaded_)
            if (asset) retained_.push_back(std::move(asset));
    closing->close();
}

void AssetBundleSet::unloadAll(bool unloadAllLoadedObjects) {
    while (!bundles_.empty()) unload(*bundles_.back(), unloadAllLoadedObjects);
}

std::size_t AssetBundleSet::unloadUnusedAssets() {
    // Freeing one asset may release the last hold on another (a prefab on its materials), so repeat
    // until nothing more goes.
    std::size_t freed = 0;
    for (;;) {
        const auto before = retained_.size();
        // A count of 1 means retained_ is the sole owner. If a prefab holds a material, pass one
        // frees the prefab, pass two the material, and pass three removes nothing and ends with
        // freed = 2.
        std::erase_if(retained_, [](const std::shared_ptr<Object>& a) { return a.use_count() == 1; });
        if (retained_.size() == before) break;
        freed += before - retained_.size();
    }
    return freed;
}

}  // namespace Platform
