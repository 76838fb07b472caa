/*
 * Serves the assets of one bundle archive as shared objects. readManifest validates manifest.json
 * and fills manifest_, byName_, loaded_ and loading_, which share one index per asset, so it has
 * to succeed before loading. loadAsset turns a name into that index, and loadAssetAt returns the
 * cached object or lets read decode the entry. A material's textures come back through loadAsset,
 * so loads nest; the loading_ flags and the set's nesting count stop cycles and overlong chains.
 * findAsset and assetName extend lookups to the set's other bundles.
 */
#include "platform/assets/AssetBundle.h"

#include <climits>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetBundleSet.h"
#include "platform/assets/BundleImage.h"
#include "platform/assets/MaterialFile.h"
#include "platform/assets/MeshFile.h"
#include "platform/core/JsonText.h"
#include "platform/gfx/Image.h"
#include "platform/render/Cubemap.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"
#include "platform/serialize/ContentReader.h"
#include "platform/serialize/Prefab.h"
#include "platform/serialize/TypeRegistry.h"

namespace Platform {

namespace {

constexpr const char* kManifest = "manifest.json";
constexpr int kFormat = 1;

// Types that read handles by name. Another type needs a TypeRegistry entry of the asset kind,
// which readManifest checks.
bool builtInType(std::string_view type) {
    return type == "Mesh" || type == "Texture2D" || type == "Cubemap" || type == "Prefab" || type == "Material";
}

std::shared_ptr<Object> decodeTexture(const std::vector<std::byte>& data, const BundleAsset& asset, const BundleLimits& limits,
                                      std::string& error) {
    auto image = decodeBundleImage(data, limits, error);
    if (image.empty()) return nullptr;
    return Texture2D::fromImage(image, asset.name, asset.linear);
}

// A horizontal strip of six square faces, +X, -X, +Y, -Y, +Z, -Z from left to right.
std::shared_ptr<Object> decodeCubemap(const std::vector<std::byte>& data, const BundleAsset& asset, const BundleLimits& limits,
                                      std::string& error) {
    auto image = decodeBundleImage(data, limits, error);
    if (image.empty()) return nullptr;
    const int size = image.height;
    // The height is the face size, so a strip 64 pixels high must be 6 * 64 = 384 wide.
    if (image.width != 6 * size) {
        error = "cube strip of " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                " pixels is not six square faces side by side";
        return nullptr;
    }
    const bool hdr = image.format == Gfx::Format::RGBA32F;
    const auto format = hdr ? TextureFormat::RGBA16F : (asset.linear ? TextureFormat::RGBA8 : TextureFormat::SRGB8A8);
    auto cube = std::make_shared<Cubemap>(size, format, true, asset.name);
    // Size of a source pixel, four floats or four bytes. It follows the image and not the cube,
    // whose format is RGBA16F for a float image.
    const std::size_t pixelBytes = hdr ? 16 : 4;
    const std::size_t rowBytes = static_cast<std::size_t>(size) * pixelBytes;
    for (int face = 0; face < 6; ++face) {
        std::vector<std::byte> faceData(rowBytes * static_cast<std::size_t>(size));
        for (int y = 0; y < size; ++y) {
            // The faces lie side by side, so each face is gathered row by row. With size 64, row 1
            // of face 2 starts at pixel 1 * 384 + 2 * 64 = 512.
            const std::byte* src = image.pixels.data() + (static_cast<std::size_t>(y) * image.width + face * size) * pixelBytes;
            std::memcpy(faceData.data() + static_cast<std::size_t>(y) * rowBytes, src, rowBytes);
        }
        if (!cube->setPixelData(face, std::move(faceData))) {
            error = "cube face " + std::to_string(face) + " does not fit";
            return nullptr;
        }
    }
    return cube;
}

}  // namespace

AssetBundle::AssetBundle(AssetBundleSet& set, std::unique_ptr<BundleArchive> archive)
    : set_(&set), archive_(std::move(archive)) {}

AssetBundle::~AssetBundle() = default;

// Cuts the tie to the set: later loads fail as unloaded and unload does nothing. loaded_ is not
// cleared here, so it still holds its references.
void AssetBundle::close() {
    markDestroyed();
    set_ = nullptr;
}

bool AssetBundle::readManifest(std::string& error) {
    const auto& limits = archive_->limits();
    const BundleArchive::Entry* entry = archive_->find(kManifest);
    if (!entry) {
        error = label() + ": no manifest.json";
        return false;
    }
    // Compared before the entry is read, so an oversized manifest is refused without fetching its
    // bytes.
    if (entry->size > limits.maxManifestBytes) {
        error = label() + ": manifest.json of " + std::to_string(entry->size) + " bytes exceeds the limit of " +
                std::to_string(limits.maxManifestBytes);
        return false;
    }
    auto bytes = archive_->read(*entry, error);
    if (!bytes) return false;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    const std::string where = label() + ": manifest.json: ";
    std::string why;
    const auto parsed = parseJsonText<nlohmann::json>(text, why);
    if (!parsed) {
        error = where + "invalid JSON: " + why;
        return false;
    }
    const nlohmann::json& json = *parsed;
    if (!json.is_object()) {
        error = where + "expected an object";
        return false;
    }
    auto format = json.find("format");
    // The kind is tested before the value because get throws on a text, for instance; a format of
    // 1.0 is refused too, being a float.
    if (format == json.end() || !format->is_number_integer() || format->get<std::int64_t>() != kFormat) {
        error = where + "/format: expected " + std::to_string(kFormat);
        return false;
    }
    // Reads a required text of 1 to maxNameBytes bytes into out. pointer is the path of the
    // enclosing object, so a bad type in the fourth asset is reported at /assets/3/type.
    auto textField = [&](const nlohmann::json& object, const char* key, const std::string& pointer, std::string& out) {
        auto it = object.find(key);
        if (it == object.end() || !it->is_string()) {
            error = where + pointer + "/" + key + ": expected a text";
            return false;
        }
        out = it->get<std::string>();
        if (out.empty() || out.size() > limits.maxNameBytes) {
            error = where + pointer + "/" + key + ": length " + std::to_string(out.size()) + " is outside 1.." +
                    std::to_string(limits.maxNameBytes);
            return false;
        }
        return true;
    };
    std::string bundleName;
    if (!textField(json, "name", "", bundleName)) return false;
    auto assets = json.find("assets");
    if (assets == json.end() || !assets->is_array()) {
        error = where + "/assets: expected an array";
        return false;
    }
    if (assets->size() > limits.maxAssets) {
        error = where + "/assets: " + std::to_string(assets->size()) + " assets exceed the limit of " +
                std::to_string(limits.maxAssets);
        return false;
    }
    for (std::size_t i = 0; i < assets->size(); ++i) {
        const auto& item = (*assets)[i];
        const std::string pointer = "/assets/" + std::to_string(i);
        if (!item.is_object()) {
            error = where + pointer + ": expected an object";
            return false;
        }
        BundleAsset asset;
        if (!textField(item, "name", pointer, asset.name) || !textField(item, "type", pointer, asset.type) ||
            !textField(item, "entry", pointer, asset.entry))
            return false;
        // Optional: when the key is absent, the default of BundleAsset stands.
        if (auto linear = item.find("linear"); linear != item.end()) {
            if (!linear->is_boolean()) {
                error = where + pointer + "/linear: expected true or false";
                return false;
            }
            asset.linear = linear->get<bool>();
        }
        if (!builtInType(asset.type)) {
            // Custom types must be registered before the manifest is read, since a single unknown
            // type refuses the whole bundle.
            const TypeInfo* info = TypeRegistry::find(asset.type);
            if (!info || info->kind != TypeKind::Asset) {
                error = where + pointer + "/type: '" + asset.type + "' is no asset type";
                return false;
            }
        }
        // read uses the entry it finds without a null check, which relies on this test. The
        // manifest itself cannot be listed as an asset.
        if (!archive_->find(asset.entry) || asset.entry == kManifest) {
            error = where + pointer + "/entry: no entry '" + asset.entry + "' in the archive";
            return false;
        }
        if (byName_.count(asset.name)) {
            error = where + pointer + "/name: duplicate asset '" + asset.name + "'";
            return false;
        }
        // Taken before push_back, so the size is the position the asset is about to get.
        byName_.emplace(asset.name, manifest_.size());
        manifest_.push_back(std::move(asset));
    }
    setName(std::move(bundleName));
    // Reached once every entry has passed. After a failure manifest_ may be partly filled while
    // loaded_ and loading_ are not sized, so such a bundle must not be used for loading.
    loaded_.resize(manifest_.size());
    loading_.assign(manifest_.size(), false);
    return true;
}

int AssetBundle::indexOf(std::string_view asset) const {
    auto it = byName_.find(std::string(asset));
    return it == byName_.end() ? -1 : static_cast<int>(it->second);
}

std::shared_ptr<Object> AssetBundle::loadAsset(std::string_view asset, std::string& error) {
    const int index = indexOf(asset);
    if (index < 0) {
        error = label() + ": no asset '" + std::string(asset) + "'";
        return nullptr;
    }
    return loadAssetAt(static_cast<std::size_t>(index), error);
}

std::shared_ptr<Object> AssetBundle::loadAssetAt(std::size_t index, std::string& error) {
    if (!set_) {
        error = "bundle '" + name() + "' is unloaded";
        return nullptr;
    }
    if (index >= manifest_.size()) {
        error = label() + ": no asset at position " + std::to_string(index);
        return nullptr;
    }
    // Comes before the cycle and depth checks, so a finished asset can be referenced from any
    // depth, and repeated loads share one object.
    if (loaded_[index]) return loaded_[index];
    const BundleAsset& asset = manifest_[index];
    // The flag is set while read runs for this asset, so meeting it here means a chain such as A
    // needs B, B needs A.
    if (loading_[index]) {
        error = label() + ": asset '" + asset.name + "' refers back to itself";
        return nullptr;
    }
    // The count belongs to the set, so a chain that crosses bundles is counted as a whole. With a
    // limit of 3, three loads may be under way and a fourth is refused.
    if (set_->nesting_ >= archive_->limits().maxNestedLoads) {
        error = label() + ": asset '" + asset.name + "' is nested deeper than " + std::to_string(archive_->limits().maxNestedLoads) +
                " references";
        return nullptr;
    }
    loading_[index] = true;
    ++set_->nesting_;
    std::string why;
    auto object = read(asset, why);
    // Count and flag are restored before the result is examined, so a failed load leaves neither
    // behind. Failures are not cached, and the next call tries again.
    --set_->nesting_;
    loading_[index] = false;
    if (!object) {
        error = label() + ": asset '" + asset.name + "' (" + asset.type + "): " + why;
        return nullptr;
    }
    loaded_[index] = object;
    return object;
}

std::shared_ptr<Object> AssetBundle::read(const BundleAsset& asset, std::string& error) {
    const BundleArchive::Entry* entry = archive_->find(asset.entry);
    const auto& limits = archive_->limits();
    const bool binary = asset.type == "Mesh" || asset.type == "Texture2D" || asset.type == "Cubemap";
    // Binary kinds are exempt from the text limit; their decoders receive the limits themselves.
    if (!binary && entry->size > limits.maxTextEntryBytes) {
        error = "text entry '" + entry->name + "' of " + std::to_string(entry->size) + " bytes exceeds the limit of " +
                std::to_string(limits.maxTextEntryBytes);
        return nullptr;
    }
    auto data = archive_->read(*entry, error);
    if (!data) return nullptr;
    if (asset.type == "Mesh") return decodeMesh(*data, asset.name, limits, error);
    if (asset.type == "Texture2D") return decodeTexture(*data, asset, limits, error);
    if (asset.type == "Cubemap") return decodeCubemap(*data, asset, limits, error);
    if (asset.type == "Material") {
        // Resolves a material's texture name within this bundle. If loading fails, the message
        // from loadAsset is kept; the text here covers an object that loaded but is of another
        // kind.
        auto textures = [this](std::string_view name, std::string& why) -> std::shared_ptr<Texture> {
            auto object = loadAsset(name, why);
            auto texture = std::dynamic_pointer_cast<Texture>(object);
            if (object && !texture) why = "asset '" + std::string(name) + "' is no texture";
            return texture;
        };
        return decodeMaterial(*data, asset.name, limits, set_->shaderLookup(), textures, error);
    }

    const std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
    Diagnostics diagnostics(label() + ":" + asset.entry);
    ContentFile content = readContent(text, ContentContext{nullptr, this}, diagnostics);
    if (diagnostics.failed()) {
        error = diagnostics.errorText();
        return nullptr;
    }
    std::shared_ptr<Object> object;
    if (asset.type == "Prefab") {
        // A prefab asset is one object tree, so a file with no root or with several is refused.
        if (content.kind != ContentFile::Kind::Prefab || content.roots.size() != 1) {
            error = "expected a prefab file";
            return nullptr;
        }
        object = std::make_shared<Prefab>(std::move(content.roots.front()), std::move(content.objects));
    } else {
        if (content.kind != ContentFile::Kind::Data || content.objects.empty()) {
            error = "expected a data file with at least one object";
            return nullptr;
        }
        // The first object becomes the asset, and its type must be the one the manifest names, so
        // callers can rely on the manifest's type.
        object = content.objects.front();
        if (object->typeName() != asset.type) {
            error = "the entry holds a " + object->typeName();
            return nullptr;
        }
    }
    // A name given in the file wins; the manifest's name only fills a gap.
    if (object->name().empty()) object->setName(asset.name);
    return object;
}

// Gives an instance of the named type without loading an asset. It is made on the first request
// and kept in probes_, so the bundle owns it and callers must not keep the pointer longer than the
// bundle lives.
const Object* AssetBundle::probeFor(const std::string& type) {
    auto it = probes_.find(type);
    if (it != probes_.end()) return it->second.get();
    std::unique_ptr<Object> probe;
    if (type == "Mesh") probe = std::make_unique<Mesh>();
    else if (type == "Texture2D") probe = std::make_unique<Texture2D>(1, 1);
    else if (type == "Cubemap") probe = std::make_unique<Cubemap>(1);
    else if (type == "Material") probe = std::make_unique<Material>(nullptr);
    else if (type == "Prefab") probe = std::make_unique<Prefab>(std::make_unique<SceneObject>(), std::vector<std::shared_ptr<Object>>{});
    else probe = TypeRegistry::create(type);
    return probes_.emplace(type, std::move(probe)).first->second.get();
}

std::string AssetBundle::typeNameFor(const std::type_info& type) { return typeNameOf(type); }

void AssetBundle::unload(bool unloadAllLoadedObjects) {
    // The set carries out the unloading; after close there is no set and the call has no effect.
    if (set_) set_->unload(*this, unloadAllLoadedObjects);
}

std::shared_ptr<Object> AssetBundle::findAsset(std::string_view bundle, std::string_view asset, std::string& error) {
    // An empty bundle name means this bundle, which matches what assetName reports for the
    // bundle's own assets.
    if (bundle.empty() || bundle == name()) return loadAsset(asset, error);
    AssetBundle* other = set_ ? set_->find(bundle) : nullptr;
    if (!other) {
        error = "no open bundle '" + std::string(bundle) + "'";
        return nullptr;
    }
    return other->loadAsset(asset, error);
}

// Reverse lookup by object address among loaded assets; slots not yet loaded are null and cannot
// match. This bundle is searched before the others of the set, and bundle and asset are left
// untouched when nothing matches.
bool AssetBundle::assetName(const Object& object, std::string& bundle, std::string& asset) const {
    auto search = [&](const AssetBundle& b) {
        for (std::size_t i = 0; i < b.loaded_.size(); ++i) {
            if (b.loaded_[i].get() != &object) continue;
            bundle = &b == this ? std::string() : b.name();
            asset = b.manifest_[i].name;
            return true;
        }
        return false;
    };
    if (search(*this)) return true;
    if (set_)
        for (AssetBundle* other : set_->bundles())
            if (other != this && search(*other)) return true;
    return false;
}

}  // namespace Platform
