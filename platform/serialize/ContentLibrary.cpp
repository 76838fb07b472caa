/*
 * Maps paths in one content folder to shared objects, and objects back to files. Loads, saves and
 * references first pass through normalise, so a file has one spelling as a key. entry then serves
 * the cache or reads the file, through a loader registered for its extension or as JSON.
 * References met while reading come back through resolveReference into entry, with reading_ as the
 * stack that exposes cycles. Successful data and prefab saves replace the cache entry; scenes
 * bypass the cache in both directions.
 */
#include "platform/serialize/ContentLibrary.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/serialize/ContentReader.h"
#include "platform/serialize/ContentWriter.h"
#include "platform/serialize/Prefab.h"
#include "platform/serialize/TypeRegistry.h"

namespace fs = std::filesystem;

namespace Platform {
namespace {

// The first error of a nested load, and how many more there were.
std::string summarise(const std::string& errors) {
    // Counts newlines, so "a\nb\nc" gives "a (and 2 more)".
    const auto newline = errors.find('\n');
    if (newline == std::string::npos) return errors;
    std::size_t more = 0;
    for (char c : errors) more += c == '\n';
    return errors.substr(0, newline) + " (and " + std::to_string(more) + " more)";
}

// One table for all libraries in the process; the mutex must be held for each access to the map.
struct FileLoaders {
    std::mutex mutex;
    std::map<std::string, ContentLibrary::FileLoader, std::less<>> byExtension;
};

// A function-local static is built on first use, so registration works even during static
// initialisation.
FileLoaders& fileLoaders() {
    static FileLoaders loaders;
    return loaders;
}

// The loader registered for the extension of `file`, or none.
ContentLibrary::FileLoader fileLoaderFor(const std::string& file) {
    // The loader is returned by copy and runs after the lock is released, so a loader may itself
    // load other files or register loaders without deadlock. The key includes the dot and is the
    // last suffix only: "a/b.shader" looks up ".shader".
    auto& loaders = fileLoaders();
    const std::lock_guard lock(loaders.mutex);
    auto found = loaders.byExtension.find(fs::path(file).extension().string());
    return found == loaders.byExtension.end() ? ContentLibrary::FileLoader{} : found->second;
}

}  // namespace

// Registering an extension again replaces its earlier loader.
void ContentLibrary::addFileLoader(std::string extension, FileLoader loader) {
    auto& loaders = fileLoaders();
    const std::lock_guard lock(loaders.mutex);
    loaders.byExtension[std::move(extension)] = std::move(loader);
}

ContentLibrary::ContentLibrary(fs::path folder, AssetResolver* assets) : folder_(std::move(folder)), assets_(assets) {}

ContentLibrary::~ContentLibrary() = default;

std::optional<std::string> ContentLibrary::normalise(std::string_view from, std::string_view relative, std::string& error) {
    if (relative.empty()) {
        error = "expected a file path, found an empty one";
        return std::nullopt;
    }
    const fs::path rel{std::string(relative)};
    if (rel.has_root_path()) {
        error = "'" + std::string(relative) + "' is absolute; file paths are relative to the referring file";
        return std::nullopt;
    }
    // From "scenes/a.json", "../assets/b.json" joins to "scenes/../assets/b.json" and normalises
    // to "assets/b.json". An empty `from` makes the path relative to the content folder itself.
    const std::string joined = (fs::path(std::string(from)).parent_path() / rel).lexically_normal().generic_string();
    // Normalising moves any ".." that cannot be cancelled to the front, so testing the start is
    // enough to find a path that leaves the folder. The slash in "../" keeps file names such as
    // "..a" allowed, and a trailing slash means a folder.
    if (joined.empty() || joined == "." || joined == ".." || joined.rfind("../", 0) == 0 || joined.back() == '/') {
        error = "'" + std::string(relative) + "' does not name a file inside the content folder";
        return std::nullopt;
    }
    return joined;
}

// The inverse of normalise: from "scenes/a.json", the target "assets/b.json" becomes
// "../assets/b.json". A referring file at the top of the folder needs no change to the target.
std::string ContentLibrary::relativePath(std::string_view from, std::string_view target) {
    const fs::path base = fs::path(std::string(from)).parent_path();
    if (base.empty()) return std::string(target);
    return fs::path(std::string(target)).lexically_relative(base).generic_string();
}

// Logs here because the load itself succeeded, so nothing has reported the wrong type yet.
std::string ContentLibrary::mismatch(std::string_view file, const Object& found, const std::type_info& expected) {
    const std::string message = std::string(file) + ": expected the main asset to be " + typeNameOf(expected) + ", found " + describeObject(found);
    Log::error(message);
    return message;
}

// Does not consult or fill the cache, which lets both entry and loadScene use it.
std::optional<ContentFile> ContentLibrary::readFile(const std::string& file, std::string& error) {
    Diagnostics diagnostics(file);
    const fs::path full = folder_ / file;
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) {
        diagnostics.error({}, "not found in the content folder " + folder_.string());
        error = diagnostics.errorText();
        return std::nullopt;
    }
    std::ifstream in(full, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A failed open sets failbit without eofbit, which is the case caught here.
    if (!in && !in.eof()) {
        diagnostics.error({}, "cannot be read");
        error = diagnostics.errorText();
        return std::nullopt;
    }
    // The name stays on the stack only while the content is read, because references inside it are
    // resolved during that call and resolveReference searches the stack for cycles.
    reading_.push_back(file);
    ContentFile content = readContent(text.str(), ContentContext{this, assets_}, diagnostics);
    reading_.pop_back();
    // Errors discard the whole file, including the objects already made from it.
    if (diagnostics.failed()) {
        error = diagnostics.errorText();
        return std::nullopt;
    }
    return content;
}

// The returned pointer refers to a map node, so it survives the caching of other files but not a
// release, replacement or clear of this one. Failures are not cached; the next request tries the
// file again.
const ContentLibrary::Entry* ContentLibrary::entry(const std::string& file, std::string& error) {
    if (auto cached = cache_.find(file); cached != cache_.end()) return &cached->second;
    if (const auto loader = fileLoaderFor(file)) {
        Diagnostics diagnostics(file);
        std::error_code ec;
        std::string why;
        std::shared_ptr<Object> object;
        // The loader's own reason is kept; the general text is used only when it returns null
        // without one.
        if (!fs::is_regular_file(folder_ / file, ec)) why = "not found in the content folder " + folder_.string();
        else if (!(object = loader(folder_ / file, why)) && why.empty()) why = "cannot be read";
        if (!object) {
            diagnostics.error({}, why);
            error = diagnostics.errorText();
            return nullptr;
        }
        // Such an asset gets no local id, so a reference to it must leave the id out.
        cache(file, Entry{ContentFile::Kind::Data, object, {object}, {}});
        return &cache_.find(file)->second;
    }
    auto content = readFile(file, error);
    if (!content) return nullptr;

    Diagnostics diagnostics(file);
    Entry made{content->kind, nullptr, std::move(content->objects), std::move(content->objectsById)};
    if (content->kind == ContentFile::Kind::Scene) {
        // The kind is known only from the content, so a scene is refused after it has been read in
        // full.
        diagnostics.error({}, "is a scene; only data and prefab files can be loaded as assets or referenced");
    } else if (content->kind == ContentFile::Kind::Prefab) {
        // The single root moves into the new Prefab, while the entry keeps its own list of the
        // data objects.
        made.main = std::make_shared<Prefab>(std::move(content->roots.front()), made.objects);
    } else if (made.objects.empty()) {
        diagnostics.error({}, "holds no objects, so it has no main asset");
    } else {
        made.main = made.objects.front();
    }
    if (diagnostics.failed()) {
        error = diagnostics.errorText();
        return nullptr;
    }
    cache(file, std::move(made));
    return &cache_.find(file)->second;
}

// Releasing first removes the origins of the previous entry, whose objects may be destroyed with
// it.
void ContentLibrary::cache(const std::string& file, Entry made) {
    release(file);
    // Objects with ids go first so that a main asset keeps its id. The next step adds an origin
    // without an id only if the main asset has none, as for prefabs and loader assets.
    for (const auto& [id, object] : made.objectsById) origins_[object.get()] = Origin{file, id, object == made.main};
    if (made.main && !origins_.count(made.main.get())) origins_[made.main.get()] = Origin{file, std::nullopt, true};
    if (auto prefab = std::dynamic_pointer_cast<Prefab>(made.main)) origins_[&prefab->root()] = Origin{file, std::nullopt, true};
    cache_.emplace(file, std::move(made));
}

LoadResult ContentLibrary::load(std::string_view file) {
    LoadResult result;
    const auto normalised = normalise({}, file, result.error);
    if (!normalised) {
        result.error = std::string(file) + ": " + result.error;
        Log::error(result.error);
        return result;
    }
    // Errors from entry are passed on without another log line; only the path error above is
    // logged here.
    if (const Entry* e = entry(*normalised, result.error)) result.object = e->main;
    return result;
}

// resolveReference returns its message without logging it, so the file name is added and the line
// logged here. The empty `from` makes the path relative to the content folder.
LoadResult ContentLibrary::loadObject(std::string_view file, std::int64_t id) {
    LoadResult result;
    result.object = resolveReference({}, file, id, result.error);
    if (!result.object) {
        result.error = std::string(file) + ": " + result.error;
        Log::error(result.error);
    }
    return result;
}

std::shared_ptr<Object> ContentLibrary::resolveReference(std::string_view from, std::string_view relative,
                                                         std::optional<std::int64_t> id, std::string& error) {
    const auto file = normalise(from, relative, error);
    if (!file) return nullptr;
    // If a.json refers to b.json and that refers back, reading_ holds both and the message ends
    // "a.json -> b.json -> a.json". Outer files before the loop are left out. This must precede
    // entry: a file is cached only once fully read, so a cycle would otherwise recurse without
    // end.
    for (std::size_t i = 0; i < reading_.size(); ++i) {
        if (reading_[i] != *file) continue;
        error = "cycle of file references: ";
        for (std::size_t j = i; j < reading_.size(); ++j) error += reading_[j] + " -> ";
        error += *file;
        return nullptr;
    }
    std::string nested;
    const Entry* e = entry(*file, nested);
    if (!e) {
        // Nested errors are shortened to one line, so this stays a single error of the referring
        // file.
        error = "cannot load '" + *file + "': " + summarise(nested);
        return nullptr;
    }
    if (!id) return e->main;
    auto found = e->objectsById.find(*id);
    if (found == e->objectsById.end()) {
        error = "no data object with local id " + std::to_string(*id) + " in '" + *file + "'";
        return nullptr;
    }
    return found->second;
}

bool ContentLibrary::loadScene(std::string_view file, Scene& scene, std::string* error) {
    std::string message;
    auto fail = [&](std::string text) {
        if (error) *error = std::move(text);
        return false;
    };
    const auto normalised = normalise({}, file, message);
    if (!normalised) {
        message = std::string(file) + ": " + message;
        Log::error(message);
        return fail(message);
    }
    auto content = readFile(*normalised, message);
    if (!content) return fail(message);
    if (content->kind != ContentFile::Kind::Scene) {
        Diagnostics diagnostics(*normalised);
        diagnostics.error({}, "is not a scene: it has no \"roots\"");
        return fail(diagnostics.errorText());
    }
    // Nothing touches the scene before this point, so a failed load leaves it unchanged. Assets go
    // in before the roots, so they are present when the roots' components wake up.
    for (auto& object : content->objects) scene.addAsset(std::move(object));
    for (auto& root : content->roots) scene.addRoot(std::move(root));
    if (error) error->clear();
    return true;
}

bool ContentLibrary::writeFile(const std::string& file, const std::string& text, std::string& error) {
    const fs::path full = folder_ / file;
    // The process id keeps two processes saving the same file from sharing a temporary. It lies in
    // the target's folder, so the rename stays on one file system.
    const fs::path temporary = full.string() + ".tmp-" + std::to_string(::getpid());
    std::error_code ec;
    // A failure here is not tested, since it shows up as a failed open below.
    fs::create_directories(full.parent_path(), ec);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing before the test brings errors from buffered output into the stream state.
        out.flush();
        if (!out) {
            error = file + ": cannot write " + temporary.string();
            Log::error(error);
            fs::remove(temporary, ec);
            return false;
        }
    }
    // The block above has closed the stream by now. The rename swaps the complete file in, so
    // readers find the old text or the new, not a part.
    fs::rename(temporary, full, ec);
    if (ec) {
        // The message is built before the remove below overwrites `ec`.
        error = file + ": cannot replace " + full.string() + ": " + ec.message();
        Log::error(error);
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

bool ContentLibrary::saveScene(Scene& scene, std::string_view file, std::string* error) {
    std::string message;
    const auto normalised = normalise({}, file, message);
    if (!normalised) {
        message = std::string(file) + ": " + message;
        Log::error(message);
        if (error) *error = message;
        return false;
    }
    // Holds bare pointers; the scene keeps ownership and must stay unchanged until writeContent
    // returns.
    ContentToWrite content{ContentFile::Kind::Scene, {}, {}};
    for (const auto& asset : scene.assets()) content.objects.push_back(asset.get());
    for (const auto& root : scene.roots()) content.roots.push_back(root.get());
    Diagnostics diagnostics(*normalised);
    const std::string text = writeContent(content, ContentContext{this, assets_}, diagnostics);
    // Content that cannot be written out fails before writeFile, so the existing file stays as it
    // was.
    const bool ok = !diagnostics.failed() && writeFile(*normalised, text, message);
    if (error) *error = diagnostics.failed() ? diagnostics.errorText() : ok ? std::string() : message;
    return ok;
}

// A null prefab turns into a data save without objects, which is reported as an error.
bool ContentLibrary::savePrefab(const std::shared_ptr<Prefab>& prefab, std::string_view file, std::string* error) {
    return saveData(prefab ? prefab->objects() : std::vector<std::shared_ptr<Object>>{}, file, error, prefab);
}

bool ContentLibrary::saveData(const std::vector<std::shared_ptr<Object>>& objects, std::string_view file, std::string* error) {
    return saveData(objects, file, error, nullptr);
}

bool ContentLibrary::saveData(const std::vector<std::shared_ptr<Object>>& objects, std::string_view file, std::string* error,
                              const std::shared_ptr<Prefab>& prefab) {
    std::string message;
    const auto normalised = normalise({}, file, message);
    if (!normalised) {
        message = std::string(file) + ": " + message;
        Log::error(message);
        if (error) *error = message;
        return false;
    }
    ContentToWrite content{prefab ? ContentFile::Kind::Prefab : ContentFile::Kind::Data, {}, {}};
    if (prefab) content.roots.push_back(&prefab->root());
    Entry saved{content.kind, prefab, {}, {}};
    for (const auto& object : objects) {
        // Nulls and repeats are skipped, and ids count the kept objects from 1: [a, null, b, a]
        // gives a the id 1 and b the id 2.
        if (!object || std::find(saved.objects.begin(), saved.objects.end(), object) != saved.objects.end()) continue;
        content.objects.push_back(object.get());
        saved.objects.push_back(object);
        saved.objectsById[static_cast<std::int64_t>(saved.objects.size())] = object;
    }
    if (!prefab && !saved.objects.empty()) saved.main = saved.objects.front();

    Diagnostics diagnostics(*normalised);
    if (!prefab && saved.objects.empty()) diagnostics.error({}, "a data file needs at least one object");
    const std::string text = diagnostics.failed() ? std::string() : writeContent(content, ContentContext{this, assets_}, diagnostics);
    const bool ok = !diagnostics.failed() && writeFile(*normalised, text, message);
    if (error) *error = diagnostics.failed() ? diagnostics.errorText() : ok ? std::string() : message;
    // Caching waits for the file to be in place, so a failed save leaves the earlier entry and its
    // origins intact.
    if (ok) cache(*normalised, std::move(saved));
    return ok;
}

// Gives nullptr for an object this cache does not hold; the result is valid until the origin's
// file is released, replaced or cleared.
const ContentLibrary::Origin* ContentLibrary::originOf(const Object& object) const {
    auto it = origins_.find(&object);
    return it == origins_.end() ? nullptr : &it->second;
}

void ContentLibrary::release(std::string_view file) {
    auto it = cache_.find(file);
    if (it == cache_.end()) return;
    // Origins are keyed by object address, so finding those of one file takes a full scan. They
    // must go with the entry: a later object placed at a freed address would otherwise inherit the
    // old origin.
    for (auto o = origins_.begin(); o != origins_.end();) {
        o = o->second.file == file ? origins_.erase(o) : std::next(o);
    }
    cache_.erase(it);
}

void ContentLibrary::clear() {
    // Both maps are emptied together for the same reason as in release.
    origins_.clear();
    cache_.clear();
}

}  // namespace Platform
