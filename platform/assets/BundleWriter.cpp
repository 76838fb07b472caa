/*
 * Collects manifest items and raw entries in memory, then turns them into a zip. The addAsset()
 * overloads end in addEntry(), so entries_ holds everything to be packed while assets_ holds only
 * what the manifest lists. build() assembles the archive in a libzip memory buffer and copies it
 * out; write() puts that result on disk. Both leave the collected data unchanged, so more can be
 * added and built again.
 */
#include "platform/assets/BundleWriter.h"

#include <zip.h>

#include <cstdio>
#include <fstream>

namespace Platform {

std::vector<std::byte> toBytes(const std::string& text) {
    const auto* p = reinterpret_cast<const std::byte*>(text.data());
    return {p, p + text.size()};
}

// The "linear" key is written only when true, so its absence stands for false.
void BundleWriter::addAsset(const std::string& name, const std::string& type, const std::string& entry,
                            std::vector<std::byte> data, bool linear) {
    nlohmann::json item = {{"name", name}, {"type", type}, {"entry", entry}};
    if (linear) item["linear"] = true;
    assets_.push_back(std::move(item));
    addEntry(entry, std::move(data));
}

void BundleWriter::addAsset(const std::string& name, const std::string& type, const std::string& entry, const std::string& text) {
    addAsset(name, type, entry, toBytes(text));
}

// Names are not compared here; when two entries share one, build() lets the later one replace the
// earlier.
void BundleWriter::addEntry(const std::string& entry, std::vector<std::byte> data) {
    entries_.push_back(Item{entry, std::move(data)});
}

nlohmann::json BundleWriter::manifest() const { return {{"format", 1}, {"name", name_}, {"assets", assets_}}; }

std::optional<std::vector<std::byte>> BundleWriter::build(std::string& error, bool store) const {
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    // On success the archive takes over the target source; on failure it still belongs to this
    // function, which is why the error branch frees it.
    zip_t* archive = target ? zip_open_from_source(target, ZIP_TRUNCATE, &zerr) : nullptr;
    if (!archive) {
        error = std::string("cannot create archive: ") + zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        if (target) zip_source_free(target);
        return std::nullopt;
    }
    zip_error_fini(&zerr);
    // Takes a second reference, because closing or discarding the archive drops its own and the
    // bytes must still be readable afterwards. Each path from here on releases this reference with
    // one zip_source_free().
    zip_source_keep(target);
    bool hasManifest = false;
    for (const auto& item : entries_) hasManifest = hasManifest || item.entry == "manifest.json";
    // libzip reads the buffers only in zip_close(), and the 0 passed to zip_source_buffer() leaves
    // ownership here, so this string and the data in entries_ must stay alive and unmoved until
    // then.
    const std::string manifestText = manifest().dump(2);
    auto add = [&](const std::string& entry, const void* data, std::size_t size) {
        zip_source_t* source = zip_source_buffer(archive, data, size, 0);
        // A source belongs to the archive once it is added, so it is freed here only when adding
        // failed.
        const zip_int64_t index = source ? zip_file_add(archive, entry.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) zip_source_free(source);
            error = "cannot add '" + entry + "': " + zip_strerror(archive);
            return false;
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        return true;
    };
    // The && chain stops at the first failed entry, so error keeps that entry's message.
    bool ok = hasManifest || add("manifest.json", manifestText.data(), manifestText.size());
    for (const auto& item : entries_) ok = ok && add(item.entry, item.data.data(), item.data.size());
    if (!ok) {
        zip_discard(archive);
        zip_source_free(target);
        return std::nullopt;
    }
    // Compression and writing happen in this call. When it fails the archive stays open, so its
    // message can be read and it must then be discarded; when it succeeds the handle is gone.
    if (zip_close(archive) != 0) {
        error = std::string("cannot write archive: ") + zip_strerror(archive);
        zip_discard(archive);
        zip_source_free(target);
        return std::nullopt;
    }
    std::vector<std::byte> bytes;
    if (zip_source_open(target) == 0) {
        zip_source_seek(target, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(target);
        zip_source_seek(target, 0, SEEK_SET);
        if (size > 0) {
            bytes.resize(static_cast<std::size_t>(size));
            if (zip_source_read(target, bytes.data(), bytes.size()) != size) bytes.clear();
        }
        zip_source_close(target);
    }
    zip_source_free(target);
    // A failed open, a zero size and a short read all leave bytes empty. The archive holds at
    // least a manifest entry, so empty can only mean failure.
    if (bytes.empty()) {
        error = "cannot read back the archive";
        return std::nullopt;
    }
    return bytes;
}

bool BundleWriter::write(const std::filesystem::path& path, std::string& error) const {
    auto bytes = build(error);
    if (!bytes) return false;
    // The suffix goes after the full name ("a.bundle" becomes "a.bundle.part"), which keeps the
    // file in the same folder and the rename within one file system.
    const auto temp = std::filesystem::path(path.string() + ".part");
    {
        // The inner block closes the stream before the rename. A failed open needs no test of its
        // own: the stream stays in a failed state, so the flush below reports it.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        if (!out.flush()) {
            error = "cannot write '" + temp.string() + "'";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot rename '" + temp.string() + "' to '" + path.string() + "': " + ec.message();
        // Runs after the message is built, because it overwrites ec.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace Platform
