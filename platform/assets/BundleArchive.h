#pragma once
// The zip container of a bundle, read with every declared number checked against BundleLimits: entry
// count, each entry's declared size, the sum of declared sizes, compression method (stored or deflate),
// no encryption, no duplicate names. Reading an entry stops as soon as it yields more than its declared
// size (a zip bomb that lies about its size) and fails when it yields less or its checksum is wrong.
// Every failure is a message that starts with the archive's label. One thread at a time; distinct
// archives may be used on distinct threads.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets/BundleLimits.h"

struct zip;

namespace Platform {

class BundleArchive {
public:
    struct Entry {
        std::string name;
        // Uncompressed size as the archive declares it; already checked against the limits.
        std::uint64_t size = 0;
        std::uint64_t compressedSize = 0;
        std::uint64_t index = 0;
    };

    // `label` names the archive in messages (a file name, a URL; by default the file's name); nullptr with `error` on failure.
    static std::unique_ptr<BundleArchive> openFile(const std::filesystem::path& path, const BundleLimits& limits,
                                                   std::string& error, std::string label = {});
    static std::unique_ptr<BundleArchive> openMemory(std::vector<std::byte> bytes, std::string label, const BundleLimits& limits,
                                                     std::string& error);
    ~BundleArchive();
    BundleArchive(const BundleArchive&) = delete;
    BundleArchive& operator=(const BundleArchive&) = delete;

    const std::string& label() const { return label_; }
    const BundleLimits& limits() const { return limits_; }

    // File entries in archive order; directory entries are left out.
    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* find(std::string_view name) const;

    // The whole entry, exactly its declared size. Memory grows with the data actually inflated, never
    // ahead of it to the declared size.
    std::optional<std::vector<std::byte>> read(const Entry& entry, std::string& error);

    // Inflates every entry through its checksum without keeping the data: true when all are intact.
    bool verify(std::string& error);

private:
    BundleArchive(std::string label, const BundleLimits& limits);
    bool index(std::string& error);
    // Streams the entry into `sink` (may be null); checks sizes and checksum.
    bool stream(const Entry& entry, std::vector<std::byte>* sink, std::string& error);

    std::string label_;
    BundleLimits limits_;
    // Backing store of archives opened from memory; libzip reads it in place.
    std::vector<std::byte> bytes_;
    zip* archive_ = nullptr;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> byName_;
};

}  // namespace Platform
