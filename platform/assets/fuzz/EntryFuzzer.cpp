// Feeds arbitrary bytes to one entry reader behind a valid archive: the bytes become one entry of a
// bundle whose zip structure and checksums are sound, so that every mutation reaches the reader instead
// of ending at the archive's checksum. Built once per reader (SHOWROOM_FUZZ_ENTRY): the manifest, a
// mesh, a material, a texture (read as a 2D texture and as a cube strip) and a prefab. The other
// entries are small valid ones that the fuzzed entry may refer to.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/BundleWriter.h"
#include "platform/assets/fuzz/FuzzSupport.h"

namespace {

enum class Entry { Manifest, Mesh, Material, Texture, Prefab };
constexpr Entry kEntry = static_cast<Entry>(SHOWROOM_FUZZ_ENTRY);

// A 4x4 red PNG.
constexpr unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa9, 0xf1, 0x9e, 0x7e, 0x00, 0x00, 0x00, 0x12, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x19, 0x33, 0x90, 0x2e, 0x00, 0x00, 0x3c, 0x40,
    0x1f, 0xe1, 0xe0, 0x81, 0x77, 0xb4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

std::vector<std::byte> bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::byte*>(data);
    return {p, p + size};
}

std::vector<std::byte> archive(const std::uint8_t* data, std::size_t size) {
    Platform::BundleWriter writer("fuzz");
    const std::string_view fuzzed(reinterpret_cast<const char*>(data), size);
    // Referable neighbours: a data asset, a texture and a material.
    writer.addAsset("G", "Gauge", "g.json", R"({"objects": [{"type": "Gauge", "fields": {"value": 1}}]})");
    writer.addAsset("T", "Texture2D", "t.png", bytes(kPng, sizeof kPng));
    switch (kEntry) {
        case Entry::Manifest:
            writer.addAsset("Mat", "Material", "mat.json", R"({"shader": "Fuzz", "textures": {"_MainTex": "T"}})");
            break;
        case Entry::Mesh:
            writer.addAsset("M", "Mesh", "m.mesh", bytes(data, size));
            break;
        case Entry::Material:
            writer.addAsset("Mat", "Material", "mat.json", std::string(fuzzed));
            break;
        case Entry::Texture:
            writer.addAsset("X", "Texture2D", "x.img", bytes(data, size));
            writer.addAsset("C", "Cubemap", "c.img", bytes(data, size));
            break;
        case Entry::Prefab:
            writer.addAsset("P", "Prefab", "p.json", std::string(fuzzed));
            break;
    }
    if (kEntry == Entry::Manifest) writer.addEntry("manifest.json", bytes(data, size));
    std::string error;
    auto built = writer.build(error, true);
    return built ? std::move(*built) : std::vector<std::byte>{};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::fuzzLimits().maxEntryBytes) return 0;
    auto set = FuzzSupport::makeSet();
    std::string error;
    Platform::AssetBundle* bundle = set->openMemory(archive(data, size), "fuzz.ab", error);
    if (!bundle) return 0;
    for (std::size_t i = 0; i < bundle->manifest().size(); ++i) bundle->loadAssetAt(i, error);
    bundle->unload(false);
    set->unloadUnusedAssets();
    return 0;
}
