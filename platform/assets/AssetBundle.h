#pragma once
// One open asset bundle: a zip archive (BundleArchive) whose manifest.json lists the bundle's assets in
// order, each with its name, type and entry (see docs/CONTENT.md, "Asset bundles"). Assets are read on
// first request and kept by the bundle until it is unloaded; "the first X in the bundle" is the first
// manifest asset whose type is, or derives from, X. Content entries may refer to other assets of this
// bundle ({"asset": "Body"}) or of another open bundle of the same AssetBundleSet ({"asset": ..., "bundle":
// ...}). Every failure is an error text that names the bundle and the asset; nothing throws.
// Bundles are made and unloaded by an AssetBundleSet; hold them as Ref<AssetBundle>, which reads empty once
// the bundle was unloaded. Main thread only.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/assets/BundleArchive.h"
#include "platform/core/Object.h"
#include "platform/serialize/AssetResolver.h"

namespace Platform {

class AssetBundleSet;

struct BundleAsset {
    std::string name;
    // "Mesh", "Texture2D", "Cubemap", "Prefab", "Material", or the registered type name of a data asset.
    std::string type;
    std::string entry;
    // Textures: pixels are linear rather than sRGB-encoded colour.
    bool linear = false;
};

class AssetBundle final : public Object, public AssetResolver {
public:
    ~AssetBundle() override;
    std::string typeName() const override { return "AssetBundle"; }

    // The name the manifest gives the bundle (also Object::name); other bundles refer to it by this name.
    const std::string& bundleName() const { return name(); }
    // Where the bundle came from (its file name or URL), used in messages.
    const std::string& label() const { return archive_->label(); }
    const std::vector<BundleAsset>& manifest() const { return manifest_; }
    bool contains(std::string_view asset) const { return indexOf(asset) >= 0; }

    // The asset of that name, read now or earlier; nullptr with `error` when it is absent or bad.
    std::shared_ptr<Object> loadAsset(std::string_view asset, std::string& error);
    std::shared_ptr<Object> loadAssetAt(std::size_t index, std::string& error);

    // The first asset that is a T, in manifest order; nullptr with `error` when there is none or it is bad.
    template <class T>
    std::shared_ptr<T> loadAsset(std::string& error) {
        for (std::size_t i = 0; i < manifest_.size(); ++i) {
            if (!declares(i, [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; })) continue;
            return std::dynamic_pointer_cast<T>(loadAssetAt(i, error));
        }
        error = label() + ": no asset of type " + typeNameFor(typeid(T));
        return nullptr;
    }
    // Every asset that is a T, in manifest order; stops at the first bad one (empty list with `error`).
    template <class T>
    std::vector<std::shared_ptr<T>> loadAllAssets(std::string& error) {
        std::vector<std::shared_ptr<T>> out;
        for (std::size_t i = 0; i < manifest_.size(); ++i) {
            if (!declares(i, [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; })) continue;
            auto asset = std::dynamic_pointer_cast<T>(loadAssetAt(i, error));
            if (!asset) return {};
            out.push_back(std::move(asset));
        }
        return out;
    }

    // The assets read so far, by manifest position (empty where not read).
    const std::vector<std::shared_ptr<Object>>& loadedAssets() const { return loaded_; }

    // Closes the bundle through its set; see AssetBundleSet::unload.
    void unload(bool unloadAllLoadedObjects);

    std::shared_ptr<Object> findAsset(std::string_view bundle, std::string_view name, std::string& error) override;
    bool assetName(const Object& object, std::string& bundle, std::string& name) const override;

private:
    friend class AssetBundleSet;
    AssetBundle(AssetBundleSet& set, std::unique_ptr<BundleArchive> archive);

    // Reads and checks manifest.json.
    bool readManifest(std::string& error);
    int indexOf(std::string_view asset) const;
    // Whether the manifest type of asset `index` makes objects that pass `test` (checked on a blank
    // object of that type, made once per type).
    template <class Test>
    bool declares(std::size_t index, Test test) {
        const Object* probe = probeFor(manifest_[index].type);
        return probe && test(*probe);
    }
    const Object* probeFor(const std::string& type);
    std::shared_ptr<Object> read(const BundleAsset& asset, std::string& error);
    static std::string typeNameFor(const std::type_info& type);
    // Called by the set when the bundle closes: makes Refs to it read empty.
    void close();

    AssetBundleSet* set_;
    std::unique_ptr<BundleArchive> archive_;
    std::vector<BundleAsset> manifest_;
    std::unordered_map<std::string, std::size_t> byName_;
    std::vector<std::shared_ptr<Object>> loaded_;
    std::vector<bool> loading_;
    std::unordered_map<std::string, std::unique_ptr<Object>> probes_;
};

}  // namespace Platform
