#pragma once
// Upper bounds for everything a bundle declares. Bundles come from the network, so reading refuses an
// archive that would exceed any of them instead of allocating what it asks for.

#include <cstddef>
#include <cstdint>

namespace Platform {

struct BundleLimits {
    // Size of the archive file itself.
    std::uint64_t maxArchiveBytes = std::uint64_t{1} << 30;
    // Entries of the zip archive, directories included.
    std::size_t maxEntries = 4096;
    // Uncompressed size of one entry, as declared and as actually read.
    std::uint64_t maxEntryBytes = std::uint64_t{256} << 20;
    // Entries read as text (prefabs, materials, data assets): far smaller than binary ones, and parsed
    // into a tree that costs many times the text.
    std::uint64_t maxTextEntryBytes = std::uint64_t{8} << 20;
    // Inflated size of an entry against its compressed size, for entries above inflateRatioFloorBytes:
    // real data compresses far less than a padded or repeated one built to cost memory.
    std::uint64_t maxInflateRatio = 256;
    std::uint64_t inflateRatioFloorBytes = std::uint64_t{1} << 20;
    // Sum of the declared uncompressed sizes of all entries.
    std::uint64_t maxTotalBytes = std::uint64_t{1} << 30;
    // manifest.json, which is read whole at open.
    std::uint64_t maxManifestBytes = std::uint64_t{1} << 20;
    // Assets listed in the manifest.
    std::size_t maxAssets = 4096;
    // Bytes of an asset name, a type name or an entry name.
    std::size_t maxNameBytes = 256;
    // Assets that may be loading at once because one refers to the next (prefab -> material -> texture).
    int maxNestedLoads = 16;
    // Meshes: vertices, indices and submeshes of one mesh entry.
    std::uint32_t maxMeshVertices = 1u << 22;
    std::uint32_t maxMeshIndices = 1u << 24;
    std::uint32_t maxSubMeshes = 256;
    // Textures: pixels of one decoded image (width x height), checked from the header before decoding.
    std::uint64_t maxTexturePixels = std::uint64_t{1} << 24;
};

}  // namespace Platform
