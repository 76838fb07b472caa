#pragma once
// Reads and writes the content files of one content folder. Data and prefab files are read once and
// cached, so every reference to the same file shares its objects; the cache keeps them alive until
// release() or clear(). References between files ({"file": "../assets/bloom.json"}) are relative to the
// referring file and resolve through here; a file may not refer, directly or not, to itself, and no path
// may leave the folder. Loading is all or nothing per file: on any error nothing is kept and the result
// carries the errors, each naming the file and the JSON pointer inside it (they are logged as well).
// Main thread only (or one thread at a time).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/serialize/ContentFile.h"

namespace Platform {

class AssetResolver;
class Prefab;
class Scene;

struct LoadResult {
    std::shared_ptr<Object> object;
    // Every error of the load, one per line; empty on success.
    std::string error;
    explicit operator bool() const { return object != nullptr; }
};

class ContentLibrary {
public:
    // `assets` (optional, not owned) resolves bundle asset references in the files read here.
    explicit ContentLibrary(std::filesystem::path folder, AssetResolver* assets = nullptr);
    ~ContentLibrary();
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

    // The main asset of a data file (its first object) or of a prefab file (a Prefab). `file` is
    // relative to the folder, with "/" separators.
    LoadResult load(std::string_view file);
    // As load, and the main asset must be a T.
    template <class T>
    std::shared_ptr<T> loadAs(std::string_view file, std::string* error = nullptr) {
        LoadResult result = load(file);
        auto typed = std::dynamic_pointer_cast<T>(result.object);
        if (!typed && result.object) result.error = mismatch(file, *result.object, typeid(T));
        if (error) *error = result.error;
        return typed;
    }
    // The data object with local id `id` in `file`.
    LoadResult loadObject(std::string_view file, std::int64_t id);

    // Reads a scene file: its data objects become the scene's assets and its roots the scene's last
    // roots, whose components then wake up. Scenes are not cached. Nothing is added on failure.
    bool loadScene(std::string_view file, Scene& scene, std::string* error = nullptr);

    // Write files in the canonical form of writeContent (temporary file, then renamed into place).
    // A saved data or prefab file is cached as if it had been read, so that later saves can refer to it.
    bool saveScene(Scene& scene, std::string_view file, std::string* error = nullptr);
    bool savePrefab(const std::shared_ptr<Prefab>& prefab, std::string_view file, std::string* error = nullptr);
    bool saveData(const std::vector<std::shared_ptr<Object>>& objects, std::string_view file, std::string* error = nullptr);

    // Where an object held by the cache was read from: its file and local id; `main` for the file's
    // main asset (and a prefab's root).
    struct Origin {
        std::string file;
        std::optional<std::int64_t> id;
        bool main = false;
    };
    const Origin* originOf(const Object& object) const;

    // Reads a content file that is not JSON (a ".shader" file) as one asset, the file's main asset; null
    // with `error` when it cannot. `full` is the file's path on disk.
    using FileLoader = std::function<std::shared_ptr<Object>(const std::filesystem::path& full, std::string& error)>;
    // Files whose name ends in `extension` (".shader") are read by `loader` instead of as JSON, so that
    // content can refer to them with {"file": ...}. Process-wide like the type registry: layers register
    // their loaders once at start (registerRenderTypes registers ".shader"); any thread.
    static void addFileLoader(std::string extension, FileLoader loader);

    // Drops the cache entry of `file` (its objects live on while others hold them); clear drops all.
    void release(std::string_view file);
    void clear();

    // For content being read: the object that {"file": relative, "id": id} names in a file read from
    // `from` (both inside the folder). nullptr with `error` set when it cannot be had.
    std::shared_ptr<Object> resolveReference(std::string_view from, std::string_view relative, std::optional<std::int64_t> id,
                                             std::string& error);
    // `target` relative to the folder of `from`, as file references write it.
    static std::string relativePath(std::string_view from, std::string_view target);

private:
    struct Entry {
        ContentFile::Kind kind;
        std::shared_ptr<Object> main;
        std::vector<std::shared_ptr<Object>> objects;
        std::map<std::int64_t, std::shared_ptr<Object>> objectsById;
    };

    // `relative` resolved against the folder of `from`, normalised; nullopt when it is empty, absolute
    // or leaves the folder.
    static std::optional<std::string> normalise(std::string_view from, std::string_view relative, std::string& error);
    const Entry* entry(const std::string& file, std::string& error);
    // Reads and checks a file; on failure the file is empty and `error` says why.
    std::optional<ContentFile> readFile(const std::string& file, std::string& error);
    void cache(const std::string& file, Entry entry);
    bool writeFile(const std::string& file, const std::string& text, std::string& error);
    // Data files without `prefab`, prefab files with it.
    bool saveData(const std::vector<std::shared_ptr<Object>>& objects, std::string_view file, std::string* error,
                  const std::shared_ptr<Prefab>& prefab);
    static std::string mismatch(std::string_view file, const Object& found, const std::type_info& expected);

    std::filesystem::path folder_;
    AssetResolver* assets_;
    std::map<std::string, Entry, std::less<>> cache_;
    std::unordered_map<const Object*, Origin> origins_;
    // Files being read, outermost first: a reference back into one of them is a cycle.
    std::vector<std::string> reading_;
};

}  // namespace Platform
