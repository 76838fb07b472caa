/*
 * Opens a zip held wholly in memory and hands out its entries once their headers have passed the
 * limits. openFile only loads the bytes and passes them to openMemory, which opens them with
 * libzip and runs index to check each header and fill entries_ and byName_. After that the tables
 * stay fixed, and read and verify both go through stream, which compares the inflated data with
 * what the header declared. A failure while opening destroys the half-built archive, so callers
 * get a fully indexed one or nullptr.
 */
#include "platform/assets/BundleArchive.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>

namespace Platform {

namespace {

// Copies the text before zip_error_fini, which may free the memory behind it. The error is
// finished afterwards, so a caller must not finish it a second time.
std::string zipError(zip_error_t& error) {
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Reads of one entry go in pieces of this size, so memory follows the data actually inflated.
constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

BundleArchive::BundleArchive(std::string label, const BundleLimits& limits) : label_(std::move(label)), limits_(limits) {}

BundleArchive::~BundleArchive() {
    // Discard closes without writing anything back. It runs before the members are destroyed, so
    // bytes_ is still there while libzip lets go of it.
    if (archive_) zip_discard(archive_);
}

std::unique_ptr<BundleArchive> BundleArchive::openFile(const std::filesystem::path& path, const BundleLimits& limits,
                                                       std::string& error, std::string label) {
    if (label.empty()) label = path.filename().string();
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = label + ": cannot open: " + ec.message();
        return nullptr;
    }
    // Tested on the file size before the buffer is allocated, so an oversized file costs no
    // memory. openMemory repeats the test for callers that bring their own bytes.
    if (size > limits.maxArchiveBytes) {
        error = label + ": archive of " + std::to_string(size) + " bytes exceeds the limit of " +
                std::to_string(limits.maxArchiveBytes);
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = label + ": cannot open for reading";
        return nullptr;
    }
    std::vector<std::byte> bytes(static_cast<std::size_t>(size));
    // A file that shrank since file_size was asked gives a short read and fails here. An empty
    // file skips the read and gets its error from openMemory.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        error = label + ": cannot read the archive";
        return nullptr;
    }
    return openMemory(std::move(bytes), label, limits, error);
}

std::unique_ptr<BundleArchive> BundleArchive::openMemory(std::vector<std::byte> bytes, std::string label,
                                                         const BundleLimits& limits, std::string& error) {
    if (bytes.size() > limits.maxArchiveBytes) {
        error = label + ": archive of " + std::to_string(bytes.size()) + " bytes exceeds the limit of " +
                std::to_string(limits.maxArchiveBytes);
        return nullptr;
    }
    if (bytes.empty()) {
        error = label + ": not a zip archive (empty)";
        return nullptr;
    }
    std::unique_ptr<BundleArchive> archive(new BundleArchive(std::move(label), limits));
    // The bytes must be in their final place before the source is made: libzip keeps the pointer,
    // and the 0 passed below tells it not to free the buffer. bytes_ must therefore not be resized
    // or reassigned while archive_ is open.
    archive->bytes_ = std::move(bytes);
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* source = zip_source_buffer_create(archive->bytes_.data(), archive->bytes_.size(), 0, &zerr);
    if (!source) {
        error = archive->label_ + ": " + zipError(zerr);
        return nullptr;
    }
    // ZIP_CHECKCONS adds libzip's stricter consistency checks on the archive's structure. On
    // success the archive takes over the source; on failure it still belongs to this function,
    // hence the zip_source_free below.
    archive->archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!archive->archive_) {
        zip_source_free(source);
        error = archive->label_ + ": not a readable zip archive: " + zipError(zerr);
        return nullptr;
    }
    zip_error_fini(&zerr);
    if (!archive->index(error)) return nullptr;
    return archive;
}

bool BundleArchive::index(std::string& error) {
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    if (count < 0) {
        error = label_ + ": cannot count the entries";
        return false;
    }
    // The cast is sound because negative counts have already returned. Directory entries count
    // towards this limit although entries_ leaves them out.
    if (static_cast<std::uint64_t>(count) > limits_.maxEntries) {
        error = label_ + ": " + std::to_string(count) + " entries exceed the limit of " + std::to_string(limits_.maxEntries);
        return false;
    }
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(i), 0, &st) != 0) {
            error = label_ + ": entry " + std::to_string(i) + ": " + zip_strerror(archive_);
            return false;
        }
        // libzip marks in `valid` which fields it filled in. The checks below rely on these four,
        // so an entry lacking one is refused rather than judged on a default value.
        const zip_uint64_t needed = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
        if ((st.valid & needed) != needed || !st.name) {
            error = label_ + ": entry " + std::to_string(i) + ": incomplete header";
            return false;
        }
        std::string name = st.name;
        if (name.empty() || name.size() > limits_.maxNameBytes) {
            error = label_ + ": entry " + std::to_string(i) + ": name of " + std::to_string(name.size()) +
                    " bytes is outside 1.." + std::to_string(limits_.maxNameBytes);
            return false;
        }
        // A trailing slash marks a directory. It is skipped before the encryption, method and
        // duplicate checks, but one that claims data is an error, since that data would never be
        // listed.
        if (name.back() == '/') {
            if (st.size != 0) {
                error = label_ + ": directory entry '" + name + "' has data";
                return false;
            }
            continue;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            error = label_ + ": entry '" + name + "' is encrypted";
            return false;
        }
        if (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE) {
            error = label_ + ": entry '" + name + "' uses compression method " + std::to_string(st.comp_method) +
                    " (only stored and deflate are read)";
            return false;
        }
        if (st.size > limits_.maxEntryBytes) {
            error = label_ + ": entry '" + name + "' declares " + std::to_string(st.size) + " bytes, above the limit of " +
                    std::to_string(limits_.maxEntryBytes);
            return false;
        }
        // The division drops the remainder: with a limit of 100, 1000 packed bytes may declare up
        // to 100999, and 101000 is refused. max(…, 1) avoids dividing by zero, and entries up to
        // the floor size are exempt, as small, repetitive data can reach high ratios harmlessly.
        if (st.size > limits_.inflateRatioFloorBytes && st.size / std::max<zip_uint64_t>(st.comp_size, 1) > limits_.maxInflateRatio) {
            error = label_ + ": entry '" + name + "' inflates " + std::to_string(st.comp_size) + " bytes to " + std::to_string(st.size) +
                    ", more than " + std::to_string(limits_.maxInflateRatio) + " times";
            return false;
        }
        total += st.size;
        if (total > limits_.maxTotalBytes) {
            error = label_ + ": entries declare more than " + std::to_string(limits_.maxTotalBytes) + " bytes in all";
            return false;
        }
        if (byName_.count(name)) {
            error = label_ + ": duplicate entry '" + name + "'";
            return false;
        }
        // entries_.size() is the position the entry is about to take, so this must come before
        // push_back, which also moves `name` away. That position differs from the zip index i once
        // a directory was skipped: for "a/" then "a/x", the file has position 0 but index 1.
        byName_.emplace(name, entries_.size());
        entries_.push_back(Entry{std::move(name), st.size, st.comp_size, static_cast<std::uint64_t>(i)});
    }
    return true;
}

// Matches the full name exactly, including case. The pointer goes into entries_ and stays good as
// long as the archive lives, since nothing is added after index.
const BundleArchive::Entry* BundleArchive::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : &entries_[it->second];
}

bool BundleArchive::stream(const Entry& entry, std::vector<std::byte>* sink, std::string& error) {
    zip_file_t* file = zip_fopen_index(archive_, entry.index, 0);
    if (!file) {
        error = label_ + ": entry '" + entry.name + "': " + zip_strerror(archive_);
        return false;
    }
    std::array<std::byte, kChunk> chunk;
    std::uint64_t total = 0;
    bool ok = true;
    for (;;) {
        // One byte beyond the declared size is asked for, so that an entry yielding more is caught.
        const std::uint64_t left = entry.size - std::min(total, entry.size) + 1;
        // For 100000 declared bytes the requests are 65536, then 34465, which yields 34464 if the
        // size is honest, then 1, which yields 0.
        const auto want = static_cast<zip_uint64_t>(std::min<std::uint64_t>(kChunk, left));
        const zip_int64_t got = zip_fread(file, chunk.data(), want);
        if (got < 0) {
            error = label_ + ": entry '" + entry.name + "': " + zip_file_strerror(file);
            ok = false;
            break;
        }
        // The end must be reached by a read that returns 0, even for an empty entry, because
        // libzip compares the checksum there and reports a mismatch as a negative result. Stopping
        // as soon as total equals the declared size would miss it.
        if (got == 0) break;
        total += static_cast<std::uint64_t>(got);
        if (total > entry.size) {
            error = label_ + ": entry '" + entry.name + "' holds more than its declared " + std::to_string(entry.size) + " bytes";
            ok = false;
            break;
        }
        if (sink) sink->insert(sink->end(), chunk.begin(), chunk.begin() + got);
    }
    zip_fclose(file);
    // Data that ends early is caught here. `ok` guards the test so that an earlier, more precise
    // error is not overwritten.
    if (ok && total != entry.size) {
        error = label_ + ": entry '" + entry.name + "' holds " + std::to_string(total) + " bytes, declared " +
                std::to_string(entry.size);
        ok = false;
    }
    return ok;
}

std::optional<std::vector<std::byte>> BundleArchive::read(const Entry& entry, std::string& error) {
    std::vector<std::byte> data;
    // On failure the sink may already hold part of the entry; it is dropped here so callers never
    // see partial data.
    if (!stream(entry, &data, error)) return std::nullopt;
    return data;
}

// Stops at the first damaged entry, and `error` describes that one alone.
bool BundleArchive::verify(std::string& error) {
    for (const auto& entry : entries_)
        if (!stream(entry, nullptr, error)) return false;
    return true;
}

}  // namespace Platform
