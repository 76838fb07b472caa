/*
 * Turns a glTF model and its JSON descriptor into the assets of one car bundle: a prefab, presets,
 * a version, materials, textures, meshes and a baked ground shadow. packCar reads the two inputs
 * and buildCarBundle hands them to a Packer, whose build() does the work in a fixed order: index
 * the nodes, map the materials, resolve the descriptor's names, build the node tree, then add the
 * assets to the writer. The steps share the Packer's maps, so a later step relies on what an
 * earlier one filled in. An error ends the run with false and a text that names the place in the
 * descriptor or the faulty input, while remarks go to the report.
 */
#include "apps/bundle-tool/PackCar.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>

#include "apps/bundle-tool/MaterialMapping.h"
#include "apps/bundle-tool/ShadowBake.h"
#include "platform/assets/BundleLimits.h"
#include "platform/assets/MeshFile.h"
#include "platform/core/Conventions.h"
#include "platform/gfx/Image.h"

namespace BundleTool {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Door-index order of the car's doors and windows.
const char* const kDoors[] = {"LF", "LB", "RF", "RB"};
// Order of the four wheels of a design.
const char* const kWheels[] = {"LB", "LF", "RB", "RF"};
// The one child of the car's root that holds every part of the car, so that moving it (the drive-in) moves
// the whole car. The car's frame has its front along +X and its left along +Z: the root is turned a quarter
// round so that the car still faces +Z in the scene, and this node turns the model (front +Z, left -X)
// back into it.
const char* const kBodyNode = "CarBody";
// Degrees about the Y axis. The body node turns by this much and the root by its negative, so the
// two cancel at rest; the charger position in build() takes the same turn.
const float kBodyTurn = 90.0f;

// Bundles hold PNG and Radiance HDR images only, the two the loader decodes. Any other format an author
// uses (JPEG, ...) is decoded here, from a trusted local file, and packed as PNG. False with `why` when the
// bytes are no image.
bool toBundleImage(std::vector<std::byte>& bytes, const std::string& name, std::string& why) {
    static constexpr unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A PNG or HDR is decoded too, although its bytes are kept as they are, so that a damaged one
    // is refused here.
    const Platform::Gfx::Image image = Platform::Gfx::Image::decode(bytes, name, why);
    if (image.empty()) return false;
    // Ten bytes are enough for the longest text compared below, "#?RADIANCE", and min() keeps the
    // view inside a shorter file.
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 10));
    if ((bytes.size() >= 8 && std::equal(png, png + 8, reinterpret_cast<const unsigned char*>(bytes.data()))) ||
        head.starts_with("#?RADIANCE") || head.starts_with("#?RGBE"))
        return true;
    // Only a format other than PNG and HDR gets here; the caller's bytes are replaced by the
    // encoded copy.
    bytes = image.encodePng();
    return true;
}

// An image file a material entry binds, packed as a Texture2D.
struct FileTexture {
    std::vector<std::byte> bytes;
    bool linear = false;
};

// The state of one packing run. It is filled by a plain brace list in buildCarBundle, so a field
// added, removed or moved here needs the same change there. The reference members belong to the
// caller and must outlive the Packer.
struct Packer {
    const Model& model;
    const Json& d;
    // The descriptor's folder: the only place its texture files are read from.
    const fs::path& folder;
    // The caller's error text, written through fail() or directly.
    std::string& error;
    std::string carName;
    // Path of every node from the car's root; names taken by more than one node map to "".
    std::map<std::string, std::string> pathByName;
    // Node index by name. For a shared name the node visited last wins, so a name is passed
    // through nodeRef, which refuses shared ones, before it is looked up here.
    std::map<std::string, int> indexByName;
    // A copy of each node's child list, by node index. The wheel step reorders it while the model
    // stays const, so the tree must be walked through this and not through the model's own lists.
    std::vector<std::vector<int>> children;
    // The first entries line up with the model's material indices, which nodeJson uses to find a
    // name; looks() may only append its preset materials after them.
    std::vector<std::string> materialNames;
    // The JSON of each material by name. It can still change until build() writes it out, for
    // example when a lamp gets its EMISSION keyword.
    std::map<std::string, Json> materialEntries;
    // Components the descriptor puts on nodes other than the root (the climate module).
    std::map<int, Json> nodeComponents;
    // Texture assets from the descriptor's files, by asset name.
    std::map<std::string, FileTexture> fileTextures;
    // The model's images the materials use, by (image, linear): the texture asset's name.
    std::map<std::pair<int, bool>, std::string> imageAssets;
    // Per model image: why it cannot be packed ("" when it can); the first such fault refuses the car.
    std::map<int, std::string> imageChecks;
    // Set by imageAsset, which runs inside the mapping's callback and cannot stop it; materials()
    // tests it once its loop is done.
    std::string imageFault;
    // What pack-car made of the model, one line each.
    std::vector<std::string>& report;

    // Returns false so that a caller can write `return fail(...)`. For example fail("wheels/0/LF",
    // "required") leaves "descriptor: wheels/0/LF: required".
    bool fail(const std::string& where, const std::string& why) {
        // The whole text is built before it is assigned, so `why` may be `error` itself, as it is
        // when build() reports a bad version.
        error = "descriptor: " + where + ": " + why;
        return false;
    }

    // Looks a node name up in pathByName and writes a reference to its Transform into `out`;
    // callers that need another component change that field afterwards. On failure `out` is left
    // as it was.
    bool nodeRef(const std::string& where, const Json& name, Json& out) {
        if (name.is_null()) return fail(where, "required");
        if (!name.is_string()) return fail(where, "expected a node name");
        auto it = pathByName.find(name.get<std::string>());
        if (it == pathByName.end()) return fail(where, "no node '" + name.get<std::string>() + "' in the model");
        if (it->second.empty()) return fail(where, "more than one node is named '" + name.get<std::string>() + "'");
        // `name` may lie inside `out`, as in translate(), so it must not be read after this
        // assignment. The result looks like {"path": "Car/CarBody/Hood", "component":
        // "Transform"}.
        out = {{"path", it->second}, {"component", "Transform"}};
        return true;
    }

    // Turns {"node": X} into a transform reference and {"material": X} into a bundle asset reference,
    // everywhere inside `value`.
    bool translate(const std::string& where, Json& value) {
        if (value.is_object()) {
            // Only an object with this single key is a reference. One with more keys is an
            // ordinary object whose values are walked below.
            if (value.size() == 1 && value.contains("node")) return nodeRef(where, value["node"], value);
            if (value.size() == 1 && value.contains("material")) {
                // Needs materialEntries to be filled, so materials() has to run before any
                // translate() call.
                if (!value["material"].is_string() || !materialEntries.count(value["material"].get<std::string>()))
                    return fail(where, "no material " + value["material"].dump());
                value = {{"asset", value["material"]}};
                return true;
            }
            // `where` grows by one key or index per level, so an error deep inside reads like
            // "preset/a/0/b".
            for (auto it = value.begin(); it != value.end(); ++it)
                if (!translate(where + "/" + it.key(), it.value())) return false;
        } else if (value.is_array()) {
            for (std::size_t i = 0; i < value.size(); ++i)
                if (!translate(where + "/" + std::to_string(i), value[i])) return false;
        }
        // Numbers, strings, booleans and null outside a reference stay as they are.
        return true;
    }

    // One texture binding of a material entry: "FILE" or {"file": "FILE", "linear": true}, FILE relative to
    // the descriptor's folder and inside it; becomes the name of the texture asset that holds the file.
    bool textureFile(const std::string& where, Json& value) {
        if (value.is_null()) return true;  // the merge patch's way of removing a binding
        // A plain string is the file name itself and binds as colour; the object form below
        // replaces both values.
        Json file = value;
        bool linear = false;
        if (value.is_object()) {
            // A missing "file" becomes null here and is refused by the string test below.
            file = value.value("file", Json());
            const Json flag = value.value("linear", Json(false));
            if (!flag.is_boolean()) return fail(where + "/linear", "expected true or false");
            linear = flag.get<bool>();
        }
        if (!file.is_string()) return fail(where, "expected a file name or {\"file\": ..., \"linear\": ...}");
        const std::string name = file.get<std::string>();
        std::string why;
        // The name is checked before it is joined to the folder, so a refused one never reaches
        // the file system calls below.
        if (!allowedModelFile(folder, name, why)) return fail(where, why);
        const fs::path path = folder / name;
        // The overloads that take an error code report a failure as false instead of throwing, so
        // an unreadable path ends in the "no file" message.
        std::error_code ec;
        if (!fs::exists(path, ec)) return fail(where, "no file '" + name + "'");
        if (!fs::is_regular_file(path, ec)) return fail(where, "'" + name + "' is not a file");
        std::ifstream in(path, std::ios::binary);
        if (!in) return fail(where, "cannot read '" + name + "'");
        const std::vector<char> chars{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<std::byte> bytes(chars.size());
        std::transform(chars.begin(), chars.end(), bytes.begin(), [](char c) { return std::byte(static_cast<unsigned char>(c)); });
        if (!toBundleImage(bytes, name, why)) return fail(where, "'" + name + "' is not an image: " + why);
        // Normalising makes two spellings of one file share an asset: "tex/../a.png" and "a.png"
        // both become "File_a.png".
        const std::string asset = "File_" + fs::path(name).lexically_normal().generic_string();
        // A file bound a second time finds its entry already there, so it is packed once however
        // many bindings name it.
        auto [it, fresh] = fileTextures.emplace(asset, FileTexture{std::move(bytes), linear});
        // An asset carries a single linear flag, so one file cannot serve both ways. The model's
        // own images can, because imageAsset gives the linear use a name of its own.
        if (!fresh && it->second.linear != linear) return fail(where, "'" + name + "' is bound both as colour and as linear data");
        value = asset;
        return true;
    }

    // Walks the tree depth first and records path and index of every node under `node`. It expects
    // pathByName to be empty at the start of a full pass, since a name it finds there counts as a
    // duplicate.
    void indexNodes(int node, const std::string& parentPath) {
        const std::string& name = model.nodes[node].name;
        const std::string path = parentPath + "/" + name;
        auto [it, fresh] = pathByName.emplace(name, path);
        // The entry is kept with an empty path, not erased, so that nodeRef can tell an ambiguous
        // name from an unknown one and a third node of that name stays ambiguous too.
        if (!fresh) it->second.clear();
        indexByName[name] = node;
        for (int child : children[node]) indexNodes(child, path);
    }

    // Fills materialNames and materialEntries: each model material is mapped by the glTF rules
    // first, and then the descriptor's entry of the same name is merged over the result.
    bool materials() {
        const Json overrides = d.value("materials", Json::object());
        if (!overrides.is_object()) return fail("materials", "expected an object");
        for (std::size_t i = 0; i < model.materials.size(); ++i) {
            const auto& m = model.materials[i];
            // An unnamed material gets its index as a name, such as "Material3", and the
            // descriptor addresses it by that name.
            std::string name = m.name.empty() ? "Material" + std::to_string(i) : m.name;
            ModelMaterial named = m;
            named.name = name;
            // The callback records each image it is asked for in imageAssets, and that map later
            // decides which images of the model are packed.
            Json entry = mappedMaterial(named, [&](int image, bool linear, std::string& why) { return imageAsset(image, linear, why); }, report);
            if (auto it = overrides.find(name); it != overrides.end()) {
                // A copy, because textureFile replaces file names by asset names in place and the
                // descriptor is const.
                Json patch = *it;
                if (auto textures = patch.find("textures"); patch.is_object() && textures != patch.end()) {
                    const std::string where = "materials/" + name + "/textures";
                    if (!textures->is_object()) return fail(where, "expected an object of texture properties and files");
                    for (auto t = textures->begin(); t != textures->end(); ++t)
                        if (!textureFile(where + "/" + t.key(), t.value())) return false;
                }
                // A JSON merge patch: objects merge key by key, null removes a key and any other
                // value, lists included, replaces the old one. So {"textures": {"_MainTex": null}}
                // drops one binding and keeps the others.
                entry.merge_patch(patch);
                report.push_back("  the descriptor changes it" + (patch.contains("shader") ? " to " + entry.value("shader", std::string()) : std::string()));
            }
            // Pushed once per model material and in model order, which keeps index i here equal to
            // the model's material index.
            materialNames.push_back(name);
            materialEntries[name] = entry;
        }
        // The text goes straight into `error`, without the "descriptor:" prefix of fail(), because
        // the fault lies in the model's image.
        if (!imageFault.empty()) return (error = imageFault), false;
        // A misspelt material name would otherwise have no effect and give no sign of it.
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            if (!materialEntries.count(it.key())) return fail("materials/" + it.key(), "the model has no such material");
        return true;
    }

    // "paint" or "interior": {"materials": [live names], "presets": [{"Live": {patch}}, ...]} as MaterialPreset
    // objects with local ids from `nextId`; adds the preset materials to the bundle's materials.
    bool looks(const char* key, Json& objects, int& nextId, Json& live, Json& presets) {
        presets = Json::array();
        auto it = d.find(key);
        // Without the key `live` stays null and `presets` is an empty list; build() tests `live`
        // for null before it writes the preset fields.
        if (it == d.end()) return true;
        const Json& look = *it;
        const Json liveNames = look.value("materials", Json::array());
        if (!liveNames.is_array() || liveNames.empty()) return fail(std::string(key) + "/materials", "expected material names");
        Json liveMats = Json::array();
        for (const auto& n : liveNames) {
            if (!n.is_string() || !materialEntries.count(n.get<std::string>())) return fail(std::string(key) + "/materials", "no material " + n.dump());
            liveMats.push_back({{"asset", n}});
        }
        // The object and the reference to it must carry the same id, so nextId is raised only when
        // the reference is made. With nextId at 2 and two presets, the live look gets 2 and the
        // presets 3 and 4.
        objects.push_back({{"id", nextId}, {"type", "MaterialPreset"}, {"fields", {{"mats", liveMats}}}});
        live = {{"id", nextId++}};
        const Json list = look.value("presets", Json::array());
        if (!list.is_array()) return fail(std::string(key) + "/presets", "expected a list");
        for (std::size_t p = 0; p < list.size(); ++p) {
            const std::string where = std::string(key) + "/presets/" + std::to_string(p);
            if (!list[p].is_object()) return fail(where, "expected an object of material changes");
            Json mats = Json::array();
            // Loops over the live names and not over the preset's keys, so each preset lists as
            // many materials as the live look and in the same order; one the preset does not
            // mention is an unchanged copy.
            for (const auto& n : liveNames) {
                // A copy, so that the patch changes the preset and leaves the live material alone.
                Json entry = materialEntries[n.get<std::string>()];
                if (auto patch = list[p].find(n.get<std::string>()); patch != list[p].end()) entry.merge_patch(*patch);
                // For example "Body@paint0", where the key keeps a paint preset apart from an
                // interior preset of the same material and number.
                const std::string name = n.get<std::string>() + "@" + key + std::to_string(p);
                materialEntries[name] = entry;
                materialNames.push_back(name);
                mats.push_back({{"asset", name}});
            }
            objects.push_back({{"id", nextId}, {"type", "MaterialPreset"}, {"fields", {{"mats", mats}}}});
            presets.push_back({{"id", nextId++}});
        }
        return true;
    }

    // Builds the prefab JSON of a node and, by recursion, of its children. It reads children,
    // mirroredNodes, materialNames and nodeComponents, so all four must be final before the first
    // call.
    Json nodeJson(int index, bool isRoot, const glm::quat& fixRotation, float fixScale, const glm::vec3& origin) {
        const auto& n = model.nodes[index];
        glm::vec3 position = n.position;
        glm::quat rotation = n.rotation;
        glm::vec3 scale = n.scale;
        // Only the top nodes take the fix; the nodes below inherit it through their parent and
        // would get it twice otherwise.
        if (isRoot) {
            // The origin is subtracted first, so it is given in the model's own units and axes.
            // With origin x 50 and scale 0.01, a node at x 150 lands at 1.0 before the rotation.
            position = fixRotation * (fixScale * (n.position - origin));
            rotation = fixRotation * n.rotation;
            // The fix scale is a single number, and a uniform scale commutes with a rotation. That
            // is why fix and node transform still combine into one position, rotation and scale.
            scale = fixScale * n.scale;
        }
        // The quaternion is written in the order x, y, z, w.
        Json node = {{"name", n.name},
                     {"transform",
                      {{"localPosition", {position.x, position.y, position.z}},
                       {"localRotation", {rotation.x, rotation.y, rotation.z, rotation.w}},
                       {"localScale", {scale.x, scale.y, scale.z}}}}};
        Json components = Json::array();
        // A mesh left without triangles (all its primitives skipped) is not drawn.
        if (n.mesh >= 0 && !model.meshes[n.mesh]->indices().empty()) {
            // A negative material index becomes null instead of being left out, so the materials
            // after it keep their places in the list.
            Json mats = Json::array();
            for (int m : model.meshMaterials[n.mesh])
                mats.push_back(m >= 0 ? Json{{"asset", materialNames[m]}} : Json(nullptr));
            // A mirrored node draws a copy of its mesh wound the other way, so that its outside stays in front.
            const std::string mesh = mirroredNodes.count(index) ? meshName(n.mesh) + "_mirrored" : meshName(n.mesh);
            components.push_back({{"type", "MeshRenderer"}, {"fields", {{"mesh", {{"asset", mesh}}}, {"sharedMaterials", mats}}}});
        }
        // The climate step puts its component here by node index, which is why it has to run
        // before the tree is built.
        if (auto it = nodeComponents.find(index); it != nodeComponents.end())
            for (const auto& c : it->second) components.push_back(c);
        if (!components.empty()) node["components"] = components;
        Json kids = Json::array();
        for (int c : children[index]) kids.push_back(nodeJson(c, false, fixRotation, fixScale, origin));
        if (!kids.empty()) node["children"] = kids;
        return node;
    }

    // The index keeps the names of two meshes apart when the model gives them the same name, as in
    // "Mesh3_Door" and "Mesh7_Door". nodeJson and the code that adds the meshes both use this, so
    // they agree on the name.
    std::string meshName(int mesh) const { return "Mesh" + std::to_string(mesh) + "_" + model.meshes[mesh]->name(); }
    std::string imageName(int image) const { return "Image" + std::to_string(image) + "_" + model.images[image].name; }

    // The texture asset for a model image as colour or as data; "" with `why` when the module cannot
    // decode the image.
    std::string imageAsset(int image, bool linear, std::string& why) {
        const auto& img = model.images[static_cast<std::size_t>(image)];
        // An image without data only sends `why` back to the mapping; imageFault stays unset, so
        // this alone does not refuse the car.
        if (img.bytes.empty()) return (why = "image '" + img.name + "' has no data"), std::string();
        // Checked as the module will read it, so that a bundle never packs what fails at load.
        auto [checked, fresh] = imageChecks.emplace(image, std::string());
        // The decoding is done once per image, however many materials use it and whether as
        // colour, as data or both.
        if (fresh) {
            std::string decodeError;
            const auto decoded = Platform::Gfx::Image::decode(img.bytes, img.name, decodeError);
            // The module's default limits, so this check follows when they are changed.
            const Platform::BundleLimits limits;
            if (decoded.empty()) checked->second = "image '" + img.name + "' cannot be decoded: " + decodeError;
            else if (static_cast<std::uint64_t>(decoded.width) * static_cast<std::uint64_t>(decoded.height) > limits.maxTexturePixels)
                checked->second = "image '" + img.name + "' is " + std::to_string(decoded.width) + "x" + std::to_string(decoded.height) +
                                  ", over the module's limit of " + std::to_string(limits.maxTexturePixels) + " pixels; scale it down";
        }
        if (!checked->second.empty()) {
            // Refused for the whole car: a texture the module cannot load must not reach a bundle.
            if (imageFault.empty()) imageFault = checked->second;
            return (why = checked->second), std::string();
        }
        // The entry is made only after the checks have passed, so the map holds just the images
        // that are to be packed. An image used both ways gets two assets, such as "Image2_wood"
        // and "Image2_wood_linear".
        auto& name = imageAssets[{image, linear}];
        if (name.empty()) name = imageName(image) + (linear ? "_linear" : "");
        return name;
    }

    // Whether the node's world transform mirrors (an odd number of negative scales on the way to it).
    void findMirrored(int node, bool parentMirrored, std::set<int>& mirrored) const {
        const glm::vec3 s = model.nodes[node].scale;
        // The comparison works as an exclusive or, so a mirror inside a mirror cancels out. A
        // scale of (-1, 1, -1) has a positive product and is a half turn, not a mirror.
        const bool m = parentMirrored != (s.x * s.y * s.z < 0.0f);
        // Nodes without a mesh pass the state on to their children but need no flipped copy
        // themselves.
        if (m && model.nodes[node].mesh >= 0) mirrored.insert(node);
        for (int c : children[node]) findMirrored(c, m, mirrored);
    }
    // Grows [lo, hi] by the node's meshes and its children's under `world`.
    void extend(int node, const glm::mat4& world, glm::vec3& lo, glm::vec3& hi) const {
        // `world` already contains this node's own transform; each child's is multiplied on before
        // the recursion. The caller starts with lo above hi, and they stay that way when no vertex
        // is found.
        const auto& n = model.nodes[node];
        if (n.mesh >= 0)
            for (const auto& v : model.meshes[n.mesh]->vertices()) {
                const glm::vec3 p(world * glm::vec4(v, 1.0f));
                lo = glm::min(lo, p), hi = glm::max(hi, p);
            }
        for (int c : children[node]) {
            const auto& k = model.nodes[c];
            extend(c, world * glm::translate(glm::mat4(1.0f), k.position) * glm::mat4_cast(k.rotation) * glm::scale(glm::mat4(1.0f), k.scale), lo, hi);
        }
    }
    // Every triangle of the node and its descendants, three corners each, in the space `world` maps to.
    void collectTriangles(int node, const glm::mat4& world, std::vector<glm::vec3>& out) const {
        const auto& n = model.nodes[node];
        if (n.mesh >= 0) {
            const auto& mesh = *model.meshes[n.mesh];
            // Goes through the indices and not the vertices, so a corner shared by several
            // triangles is written once for each of them and every three entries form a triangle.
            for (std::uint32_t i : mesh.indices()) out.emplace_back(world * glm::vec4(mesh.vertices()[i], 1.0f));
        }
        for (int c : children[node]) {
            const auto& k = model.nodes[c];
            collectTriangles(c, world * glm::translate(glm::mat4(1.0f), k.position) * glm::mat4_cast(k.rotation) * glm::scale(glm::mat4(1.0f), k.scale),
                             out);
        }
    }
    // Nodes with a mesh whose world transform mirrors, by index; filled in build() before the tree
    // is made, because nodeJson picks the mesh name by it.
    std::set<int> mirroredNodes;
    // The meshes those nodes draw. A set, so a mesh that several mirrored nodes share gets one
    // flipped copy.
    std::set<int> mirroredMeshes;

    // Reads an optional triple. A missing key returns true and leaves `out` alone, so the caller
    // sets the default beforehand.
    bool vec3(const Json& j, const char* key, glm::vec3& out, const std::string& where = "fix/") {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() || !(*it)[2].is_number())
            return fail(where + key, "expected three numbers");
        out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
        return true;
    }

    // Runs the whole conversion, once per Packer, since the texture bytes are moved out at the
    // end. When it returns false the writer may already hold some assets and should not be
    // written.
    bool build(Platform::BundleWriter& writer) {
        if (!d.is_object()) return fail("", "expected an object");
        carName = d.value("name", "");
        // Node paths begin with the car's name and use '/' as separator, so a '/' in it would read
        // as an extra level.
        if (carName.empty() || carName.find('/') != std::string::npos) return fail("name", "expected the car's name (no '/')");
        std::string version;
        if (!versionJson(d.value("version", Json()), version, error)) return fail("version", error);

        children.resize(model.nodes.size());
        for (std::size_t i = 0; i < model.nodes.size(); ++i) children[i] = model.nodes[i].children;
        // The paths start with the car and the body node because the model's top nodes are placed
        // below that node, not directly below the root.
        for (int root : model.roots) indexNodes(root, carName + "/" + kBodyNode);
        for (int root : model.roots) findMirrored(root, false, mirroredNodes);
        // A mesh without triangles is not drawn, so it needs no flipped copy either.
        for (int node : mirroredNodes)
            if (!model.meshes[model.nodes[node].mesh]->indices().empty()) mirroredMeshes.insert(model.nodes[node].mesh);
        if (!mirroredNodes.empty()) report.push_back(std::to_string(mirroredNodes.size()) + " mirrored nodes draw their meshes with the winding flipped");
        // Must come before everything that refers to a material by name: the looks, the translated
        // fields, the lamps and the tree.
        if (!materials()) return false;

        // Wheel designs: each design's four wheels become the first children of its root, in wheel order.
        // A car whose wheels are part of the body has none ("wheels" left out or []).
        Json wheels = Json::array();
        const Json designs = d.value("wheels", Json::array());
        if (!designs.is_array()) return fail("wheels", "expected a list of wheel designs ([] when the wheels are part of the body)");
        if (designs.empty())
            report.push_back("no wheel designs: the wheels are part of the body, so they do not roll and the wheel type cannot change");
        for (std::size_t w = 0; w < designs.size(); ++w) {
            const std::string where = "wheels/" + std::to_string(w);
            Json ref;
            if (!designs[w].is_object()) return fail(where, "expected {\"root\": ..., \"LB\": ..., \"LF\": ..., \"RB\": ..., \"RF\": ...}");
            if (!nodeRef(where + "/root", designs[w].value("root", Json()), ref)) return false;
            // nodeRef has just accepted this value, so it is a string and its name belongs to one
            // node. The same holds for the wheel lookups below.
            const int root = indexByName[designs[w]["root"].get<std::string>()];
            std::vector<int> ordered;
            for (const char* wheel : kWheels) {
                Json wheelRef;
                if (!nodeRef(where + "/" + wheel, designs[w].value(wheel, Json()), wheelRef)) return false;
                const int node = indexByName[designs[w][wheel].get<std::string>()];
                // Only a direct child will do, because the reordering below works on the root's
                // own child list.
                if (std::find(children[root].begin(), children[root].end(), node) == children[root].end())
                    return fail(where + "/" + wheel, "'" + model.nodes[node].name + "' is not a child of the design's root");
                ordered.push_back(node);
            }
            // The other children follow in their old order: Hub, RF, LB, LF, RB becomes LB, LF,
            // RB, RF, Hub. The controller gets only the design root's path, so these positions are
            // what tells the four wheels apart.
            for (int c : children[root])
                if (std::find(ordered.begin(), ordered.end(), c) == ordered.end()) ordered.push_back(c);
            children[root] = ordered;
            wheels.push_back(ref);
        }
        // Both maps are emptied before the second pass. With the old entries left in, every name
        // would count as a duplicate and lose its path.
        pathByName.clear();
        indexByName.clear();
        for (int root : model.roots) indexNodes(root, carName + "/" + kBodyNode);

        // Collects the fields of the CarController component. It is copied into `components`
        // further down, so a field set after that point would not reach the prefab.
        Json controller = Json::object();
        controller["presetCar"] = {{"asset", carName + "Preset"}};
        controller["presetCarController"] = {{"asset", carName + "Controller"}};
        controller["wheels"] = wheels;
        // The front doors are required; back doors, any door's window and the trunk may be absent (a two-door
        // car, a car without a boot lid): the car treats an absent pivot as absent.
        const Json doors = d.value("doors", Json::object());
        if (!doors.is_object()) return fail("doors", "expected {\"LF\": ..., \"RF\": ..., \"LB\": ..., \"RB\": ...}");
        const Json windows = d.value("windows", Json::object());
        if (!windows.is_object()) return fail("windows", "expected an object of door corners and node names");
        controller["doorWindows"] = Json::array();
        for (const char* door : kDoors) {
            const bool front = door[1] == 'F';
            // A reference into the controller, so nodeRef writes the field, such as "doorLF",
            // directly.
            Json& pivot = controller[std::string("door") + door];
            // A front door left out is passed on as null, and nodeRef refuses it with "required".
            if (front || doors.contains(door)) {
                if (!nodeRef(std::string("doors/") + door, doors.value(door, Json()), pivot)) return false;
            } else {
                pivot = nullptr;
            }
            Json ref;
            if (windows.contains(door)) {
                if (pivot.is_null()) return fail(std::string("windows/") + door, "a window needs its door");
                if (!nodeRef(std::string("windows/") + door, windows[door], ref)) return false;
            } else {
                report.push_back(std::string("door ") + door + (pivot.is_null() ? ": none" : ": no window"));
            }
            // Pushed for each door, with null where there is no window, so the list has four
            // entries in the order of kDoors.
            controller["doorWindows"].push_back(ref);
        }
        if (d.contains("trunk")) {
            if (!nodeRef("trunk", d["trunk"], controller["trunk"])) return false;
        } else {
            controller["trunk"] = nullptr;
            report.push_back("no trunk");
        }
        const Json chargers = d.value("chargers", Json::object());
        // Unlike an absent trunk, which is written as null, a charger, cover or ceiling that is
        // left out gets no field at all.
        if (chargers.contains("L") && !nodeRef("chargers/L", chargers["L"], controller["chargerL"])) return false;
        if (chargers.contains("R") && !nodeRef("chargers/R", chargers["R"], controller["chargerR"])) return false;
        if (d.contains("chargerCover") && !nodeRef("chargerCover", d["chargerCover"], controller["chargerCover"])) return false;
        if (d.contains("ceiling") && !nodeRef("ceiling", d["ceiling"], controller["ceiling"])) return false;
        // Pairs of descriptor key and controller field; the first differs between the two,
        // "plates" in the descriptor and "licenses" in the car.
        for (const auto& [key, field] : {std::pair{"plates", "licenses"}, std::pair{"wheelTrunks", "wheelTrunks"}}) {
            if (!d.contains(key)) continue;
            if (!d[key].is_array()) return fail(key, "expected a list of node names");
            controller[field] = Json::array();
            for (std::size_t i = 0; i < d[key].size(); ++i) {
                Json ref;
                if (!nodeRef(std::string(key) + "/" + std::to_string(i), d[key][i], ref)) return false;
                controller[field].push_back(ref);
            }
        }

        // Climate module: an ACController on its node, its heaters the mesh renderers of the named nodes.
        if (auto climate = d.find("climate"); climate != d.end()) {
            if (!climate->is_object()) return fail("climate", "expected {\"node\": ..., \"heaters\": [...]}");
            Json ref;
            if (!nodeRef("climate/node", climate->value("node", Json()), ref)) return false;
            Json fields = climate->value("fields", Json::object());
            // When translate() fails it has already set a more exact error, so the generic text is
            // used only if the fields are no object.
            if (!fields.is_object() || !translate("climate/fields", fields)) return fields.is_object() ? false : fail("climate/fields", "expected an object");
            const Json heaters = climate->value("heaters", Json::array());
            if (!heaters.is_array()) return fail("climate/heaters", "expected a list of node names");
            // Replaces any "heaters" given among the free fields; the list next to "node" is the
            // one that counts.
            fields["heaters"] = Json::array();
            for (std::size_t i = 0; i < heaters.size(); ++i) {
                const std::string where = "climate/heaters/" + std::to_string(i);
                Json heater;
                if (!nodeRef(where, heaters[i], heater)) return false;
                // nodeJson gives a MeshRenderer only to nodes with a mesh, so a reference to one
                // on this node would lead nowhere.
                if (model.nodes[indexByName[heaters[i].get<std::string>()]].mesh < 0) return fail(where, "the heater node has no mesh");
                heater["component"] = "MeshRenderer";
                fields["heaters"].push_back(heater);
            }
            // Stored by node index for nodeJson to add to the node. A new map entry is null, and
            // push_back turns it into a list.
            nodeComponents[indexByName[(*climate)["node"].get<std::string>()]].push_back({{"type", "ACController"}, {"fields", fields}});
            ref["component"] = "ACController";
            controller["acController"] = ref;
        }

        // Car preset with its paint and interior looks.
        Json presetObjects = Json::array();
        // Id 1 is kept for the CarPreset object itself, inserted below at the head of the list.
        // Both looks() calls count on from here, so paint and interior ids do not collide.
        int nextId = 2;
        Json livePaint, paints, liveInterior, interiors;
        if (!looks("paint", presetObjects, nextId, livePaint, paints) || !looks("interior", presetObjects, nextId, liveInterior, interiors))
            return false;
        Json presetFields = d.value("preset", Json::object());
        if (!presetFields.is_object() || !translate("preset", presetFields)) return presetFields.is_object() ? false : fail("preset", "expected an object");
        // These come after the free preset fields and replace fields of the same name.
        if (!livePaint.is_null()) presetFields["carPaintPreset"] = livePaint, presetFields["carPaintPresets"] = paints;
        if (!liveInterior.is_null()) presetFields["interiorPreset"] = liveInterior, presetFields["interiorPresets"] = interiors;
        // On by default: only a literal false turns the shadow off, and another value such as 0
        // leaves it on.
        const bool shadow = d.value("shadow", Json(true)) != Json(false);
        if (shadow) presetFields["matShadow"] = {{"asset", carName + "Shadow"}};
        presetObjects.insert(presetObjects.begin(), Json{{"id", 1}, {"type", "CarPreset"}, {"name", carName + "Preset"}, {"fields", presetFields}});

        // Controller preset: version, lights, charger position, sentry-mode scale.
        Json controllerFields = {{"versionAsset", {{"asset", carName + "Version"}}}};
        for (const char* key : {"lights", "lightFlashes"}) {
            Json list = d.value(key, Json::array());
            if (!list.is_array()) return fail(key, "expected a list");
            // Renamed before translate() runs. A lamp with "material" as its only key would
            // otherwise be taken for a reference and replaced as a whole, instead of getting a
            // "mat" field that holds the reference.
            for (auto& light : list)
                if (light.is_object() && light.contains("material")) light["mat"] = {{"material", light["material"]}}, light.erase("material");
            if (!translate(key, list)) return false;
            controllerFields[key] = list;
        }
        // A lamp drawn by the standard shader glows through its emission colour, which the car switches.
        for (const char* key : {"lights", "lightFlashes"})
            for (const auto& light : controllerFields[key])
                if (light.is_object() && light.contains("mat") && light["mat"].contains("asset")) {
                    // A reference into the map, so the keyword ends up in the material that is
                    // written later.
                    Json& entry = materialEntries[light["mat"]["asset"].get<std::string>()];
                    Json& keywords = entry["keywords"];
                    // The search keeps the keyword single when a lamp appears in both lists, and
                    // the report line single with it.
                    if (entry.value("shader", "") == kStandardShader && std::find(keywords.begin(), keywords.end(), "EMISSION") == keywords.end()) {
                        keywords.push_back("EMISSION");
                        report.push_back("lamp material '" + light["mat"]["asset"].get<std::string>() + "': EMISSION on, the car switches it");
                    }
                }
        if (d.contains("scaleSentryMode")) controllerFields["scaleSentryMode"] = d["scaleSentryMode"];
        // The charging port's place is given in the model's axes and read in the car's frame.
        if (d.contains("posCharger")) {
            glm::vec3 port(0.0f);
            if (!vec3(d, "posCharger", port, "")) return false;
            // Takes the same turn as the body node, so a port at (0, 0, 2) at the front becomes
            // (2, 0, 0). The model's fix is not applied to it.
            port = Platform::eulerToQuat({0.0f, kBodyTurn, 0.0f}) * port;
            controllerFields["posCharger"] = {port.x, port.y, port.z};
        }

        // Extras: components on the root with their fields as given, node and material names translated.
        Json components = Json::array({{{"type", "CarController"}, {"fields", controller}}});
        Json extras = d.value("extras", Json::array());
        if (!extras.is_array()) return fail("extras", "expected a list");
        for (std::size_t i = 0; i < extras.size(); ++i) {
            const std::string where = "extras/" + std::to_string(i);
            if (!extras[i].is_object() || !extras[i].value("type", Json()).is_string()) return fail(where, "expected {\"type\": ..., \"fields\": ...}");
            Json fields = extras[i].value("fields", Json::object());
            if (!translate(where + "/fields", fields)) return false;
            components.push_back({{"type", extras[i]["type"]}, {"fields", fields}});
        }

        // The fix of the model's axes, units and origin applies to its top nodes under the car's root.
        const Json fix = d.value("fix", Json::object());
        if (!fix.is_object()) return fail("fix", "expected an object");
        glm::vec3 euler(0.0f), origin(0.0f);
        if (!vec3(fix, "rotation", euler) || !vec3(fix, "origin", origin)) return false;
        // "forward": the axis the model's front faces (glTF is always +Y up), instead of a turn.
        if (auto forward = fix.find("forward"); forward != fix.end()) {
            // The turn about Y, in degrees, that brings the named axis to +Z: a model that faces
            // +X needs -90.
            static const std::map<std::string, float> turns = {{"+Z", 0.0f}, {"-Z", 180.0f}, {"+X", -90.0f}, {"-X", 90.0f}};
            // A value that is no string is sent to the same error as an unknown axis.
            const auto it = forward->is_string() ? turns.find(forward->get<std::string>()) : turns.end();
            if (it == turns.end()) return fail("fix/forward", "expected \"+Z\", \"-Z\", \"+X\" or \"-X\"");
            if (fix.contains("rotation")) return fail("fix/forward", "give either \"forward\" or \"rotation\"");
            euler = {0.0f, it->second, 0.0f};
        }
        const Json scaleValue = fix.value("scale", Json(1.0));
        // Zero would collapse the car to a point. A negative scale would mirror it after
        // findMirrored has already decided which nodes need flipped meshes.
        if (!scaleValue.is_number() || scaleValue.get<float>() <= 0.0f) return fail("fix/scale", "expected a number above 0");
        const glm::quat fixRotation = Platform::eulerToQuat(euler);
        Json kids = Json::array();
        // From here on the wheel order and the climate component can no longer be changed, because
        // the nodes are written out as JSON.
        for (int root : model.roots) kids.push_back(nodeJson(root, true, fixRotation, scaleValue.get<float>(), origin));
        // Each wheel should sit at its corner once the model is turned: the car's left is -X, its front +Z.
        const auto topMatrix = [&](int root) {
            const glm::vec3 p = fixRotation * (scaleValue.get<float>() * (model.nodes[root].position - origin));
            return glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(fixRotation * model.nodes[root].rotation) *
                   glm::scale(glm::mat4(1.0f), scaleValue.get<float>() * model.nodes[root].scale);
        };
        // The model stores children only, so the parents are derived from them; -1 marks a top
        // node.
        std::vector<int> parentOf(model.nodes.size(), -1);
        for (std::size_t i = 0; i < children.size(); ++i)
            for (int c : children[i]) parentOf[static_cast<std::size_t>(c)] = static_cast<int>(i);
        // Climbs to the top node and multiplies the transforms on the way back down. It is a
        // std::function because the lambda has to call itself.
        const std::function<glm::mat4(int)> worldOf = [&](int node) -> glm::mat4 {
            const auto& n = model.nodes[static_cast<std::size_t>(node)];
            const int parent = parentOf[static_cast<std::size_t>(node)];
            if (parent < 0) return topMatrix(node);
            return worldOf(parent) * glm::translate(glm::mat4(1.0f), n.position) * glm::mat4_cast(n.rotation) * glm::scale(glm::mat4(1.0f), n.scale);
        };
        for (std::size_t w = 0; w < designs.size(); ++w)
            for (const char* wheel : kWheels) {
                const auto it = indexByName.find(designs[w][wheel].get<std::string>());
                if (it == indexByName.end()) continue;
                // The fourth column of the matrix is the node's position.
                const glm::vec3 at(worldOf(it->second)[3]);
                const bool left = wheel[0] == 'L', front = wheel[1] == 'F';
                // Either side being wrong is enough. LF should have x below 0 and z above 0, so at
                // (0.8, 0.3, 1.4) it is reported as "front right". This is only a warning, and the
                // car is still packed.
                if ((at.x < 0.0f) != left || (at.z > 0.0f) != front)
                    report.push_back(std::string("warning: wheels/") + std::to_string(w) + "/" + wheel + " '" + it->first + "' sits " +
                                     (at.z > 0.0f ? "front " : "rear ") + (at.x < 0.0f ? "left" : "right") +
                                     " of the car's centre after the fix: is the turn or the corner right?");
            }
        // The ground shadow: a quad under the car's footprint drawn by the car shadow shader, so that the
        // car stands on the floor whatever the scene draws there.
        glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        // Uses the fixed transforms, so the bounds are in the units of the finished car.
        for (int root : model.roots) extend(root, topMatrix(root), lo, hi);
        // False only when no vertex was found; then there is no size to judge, and no shadow is
        // made below.
        if (lo.x <= hi.x) {
            // The longer horizontal side, so it does not matter which way the car points. A model
            // left in centimetres gives about 450 and triggers the warning.
            const float length = std::max(hi.x - lo.x, hi.z - lo.z);
            if (length < 2.0f || length > 8.0f)
                report.push_back("warning: the car is " + std::to_string(length) + " m long, where cars are 2 to 8 m: is its unit right? (fix/scale)");
        }
        // Stays empty unless the shadow is made; its vertex count later decides whether the
        // shadow's assets are written.
        Platform::Mesh quad(carName + "ShadowQuad");
        Platform::Gfx::Image shadowImage;
        if (shadow && lo.x <= hi.x) {
            // The footprint and a margin for the shadow's soft edge; the texture baked from the car's
            // geometry covers the quad, about 3 cm a texel.
            constexpr float margin = 0.35f, texel = 0.03f;
            GroundShadowArea area;
            // The area is two-dimensional, so its y is the car's z.
            area.lo = glm::vec2(lo.x, lo.z) - margin;
            area.hi = glm::vec2(hi.x, hi.z) + margin;
            area.ground = lo.y;
            // A car 4.8 m long has an area of 5.5 m with both margins, and 5.5 / 0.03 rounds up to
            // 184 texels. Above 256 x 0.03 = 7.68 m the limit holds and a texel covers more than 3
            // cm.
            area.width = std::clamp(static_cast<int>(std::ceil((area.hi.x - area.lo.x) / texel)), 16, 256);
            area.height = std::clamp(static_cast<int>(std::ceil((area.hi.y - area.lo.y) / texel)), 16, 256);
            std::vector<glm::vec3> triangles;
            // The same top matrices as for the bounds, so triangles and area share one space.
            for (int root : model.roots) collectTriangles(root, topMatrix(root), triangles);
            shadowImage = bakeGroundShadow(triangles, area);
            // Where the tyres meet the floor, just above it.
            const float y = lo.y + 0.002f;
            // The corners run so that the triangles below face up, in agreement with the normals.
            // The 2 mm of height keep the quad from flickering against a floor at the same level.
            quad.setVertices({{area.lo.x, y, area.lo.y}, {area.lo.x, y, area.hi.y}, {area.hi.x, y, area.hi.y}, {area.hi.x, y, area.lo.y}});
            quad.setNormals(std::vector<glm::vec3>(4, glm::vec3(0, 1, 0)));
            // u runs along x and v along z, each from the low edge of the area to the high one.
            quad.setUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
            quad.setIndices({0, 1, 2, 0, 2, 3});
            // Placed beside the model's top nodes under the body, without a transform, because its
            // corners are already in the body's space.
            kids.push_back({{"name", "Shadow"},
                            {"components", Json::array({{{"type", "MeshRenderer"},
                                                         {"fields", {{"mesh", {{"asset", quad.name()}}}, {"sharedMaterials", Json::array({{{"asset", carName + "Shadow"}}})}}}}})}});
            report.push_back("ground shadow: " + std::to_string(static_cast<int>(std::lround(100.0f * (area.hi.x - area.lo.x)))) + " x " +
                             std::to_string(static_cast<int>(std::lround(100.0f * (area.hi.y - area.lo.y)))) + " cm under the car, baked from its " +
                             std::to_string(triangles.size() / 3) + " triangles into " + std::to_string(area.width) + " x " +
                             std::to_string(area.height) + " texels");
        }
        const auto turned = [](float degrees) {
            const glm::quat q = Platform::eulerToQuat({0.0f, degrees, 0.0f});
            return Json{{"localPosition", {0, 0, 0}}, {"localRotation", {q.x, q.y, q.z, q.w}}, {"localScale", {1, 1, 1}}};
        };
        // The shadow is already among `kids`, so it moves with the car.
        const Json body = {{"name", kBodyNode}, {"transform", turned(kBodyTurn)}, {"children", kids}};
        const Json prefab = {
            {"root", {{"name", carName}, {"transform", turned(-kBodyTurn)}, {"components", components}, {"children", Json::array({body})}}}};

        // Every asset of a bundle needs its own name: the loader finds them by name.
        std::set<std::string> names = {carName, carName + "Version", carName + "Preset", carName + "Controller", carName + "Shadow",
                                       carName + "ShadowQuad", carName + "ShadowTexture"};
        // Claims a name for one asset; the set starts with the names this function gives out
        // itself. It runs before the first addAsset, so a clash leaves the writer untouched.
        const auto take = [&](const std::string& name, const char* what) {
            if (names.insert(name).second) return true;
            return fail(what, "the asset name '" + name + "' is taken by another asset of the car; rename one of them in the model");
        };
        // Also catches two materials of the model with the same name, which share one entry in
        // materialEntries, and covers the presets made by looks().
        for (const auto& name : materialNames)
            if (!take(name, "materials")) return false;
        for (const auto& [_, name] : imageAssets)
            if (!take(name, "images")) return false;
        for (const auto& [name, _] : fileTextures)
            if (!take(name, "materials")) return false;
        for (std::size_t i = 0; i < model.meshes.size(); ++i)
            if (!take(meshName(static_cast<int>(i)), "meshes")) return false;
        if (quad.vertexCount() > 0) {
            writer.addAsset(quad.name(), "Mesh", "meshes/shadow.mesh", Platform::encodeMesh(quad));
            // The last argument marks the texture as linear data, as it does for the model's
            // images below.
            writer.addAsset(carName + "ShadowTexture", "Texture2D", "textures/shadow.png", shadowImage.encodePng(), true);
            // The baked texture shapes the shadow alone: the shader's own rounded footprint is made larger
            // than the quad.
            writer.addAsset(carName + "Shadow", "Material", "materials/shadow.json",
                            Json{{"shader", "Showroom/Car/Shadow"},
                                 {"textures", {{"_MainTex", carName + "ShadowTexture"}}},
                                 {"vectors", {{"_Size", {0.6f, 0.6f, 0.0f, 0.01f}}}}}
                                .dump(1));
        }
        writer.addAsset(carName, "Prefab", "car.json", prefab.dump(1));
        writer.addAsset(carName + "Version", "VersionAsset", "version.json", version);
        writer.addAsset(carName + "Preset", "CarPreset", "preset_car.json", Json{{"objects", presetObjects}}.dump(1));
        writer.addAsset(carName + "Controller", "PresetCarController", "preset_controller.json",
                        Json{{"objects", Json::array({{{"type", "PresetCarController"}, {"fields", controllerFields}}})}}.dump(1));
        // The file path uses the index, so characters of the material's name do not get into it.
        for (std::size_t i = 0; i < materialNames.size(); ++i)
            writer.addAsset(materialNames[i], "Material", "materials/" + std::to_string(i) + ".json", materialEntries[materialNames[i]].dump(1));
        // Counts on through both texture loops below.
        int textureIndex = 0;
        for (const auto& [key, name] : imageAssets) {
            const auto& image = model.images[key.first];
            if (image.bytes.empty()) return fail("materials", "image '" + image.name + "' has no data");
            // A copy, since toBundleImage may replace the bytes and the model is const.
            auto bytes = image.bytes;
            std::string why;
            if (!toBundleImage(bytes, image.name, why)) return fail("materials", "image '" + image.name + "': " + why);
            writer.addAsset(name, "Texture2D", "textures/" + std::to_string(textureIndex++) + ".img", std::move(bytes), key.second);
            report.push_back("texture '" + name + "' packed from image '" + image.name + "' as " + (key.second ? "linear data" : "sRGB colour"));
        }
        // An image counts as used when it is packed in either form.
        for (std::size_t i = 0; i < model.images.size(); ++i)
            if (!imageAssets.count({static_cast<int>(i), false}) && !imageAssets.count({static_cast<int>(i), true}))
                report.push_back("image '" + model.images[i].name + "' not packed: no material uses it");
        for (const auto& [name, texture] : fileTextures)
            report.push_back("texture '" + name + "' packed from the descriptor's file as " + (texture.linear ? "linear data" : "sRGB colour"));
        for (auto& [name, texture] : fileTextures)
            writer.addAsset(name, "Texture2D", "textures/file" + std::to_string(textureIndex++) + ".img", std::move(texture.bytes), texture.linear);
        // Leaves out the meshes for which nodeJson writes no renderer, by the same test.
        for (std::size_t i = 0; i < model.meshes.size(); ++i)
            if (!model.meshes[i]->indices().empty())
                writer.addAsset(meshName(static_cast<int>(i)), "Mesh", "meshes/" + std::to_string(i) + ".mesh", Platform::encodeMesh(*model.meshes[i]));
        for (int i : mirroredMeshes) {
            const auto& source = *model.meshes[static_cast<std::size_t>(i)];
            Platform::Mesh flipped(source.name());
            flipped.setVertices(source.vertices());
            flipped.setNormals(source.normals());
            flipped.setTangents(source.tangents());
            flipped.setUV(source.uv());
            flipped.setUV2(source.uv2());
            flipped.setColors(source.colors());
            auto indices = source.indices();
            // Swapping the last two corners reverses a triangle: 0, 1, 2 becomes 0, 2, 1. Each
            // triangle keeps its place in the list, so the ranges of the submeshes still fit.
            for (std::size_t k = 0; k + 2 < indices.size(); k += 3) std::swap(indices[k + 1], indices[k + 2]);
            flipped.setIndices(std::move(indices), source.subMeshes());
            writer.addAsset(meshName(i) + "_mirrored", "Mesh", "meshes/" + std::to_string(i) + "_mirrored.mesh", Platform::encodeMesh(flipped));
        }
        if (!model.extensionsUsed.empty()) {
            std::string used = "extensions the model uses:";
            for (const auto& e : model.extensionsUsed) used += " " + e;
            report.push_back(used);
        }
        for (const auto& line : model.notes) report.push_back(line);
        return true;
    }
};

}  // namespace

// Accepts "2024-5-1-3" or [2024, 5, 1, 3] and writes the VersionAsset JSON. On failure `json` is
// untouched and `error` holds the bare reason, to which the caller adds the place.
bool versionJson(const Json& version, std::string& json, std::string& error) {
    std::vector<std::uint64_t> parts;
    if (version.is_string()) {
        std::stringstream in(version.get<std::string>());
        std::string part;
        while (std::getline(in, part, '-')) {
            // Ten digits hold the largest 32-bit value, 4294967295, and ten digits always fit 64
            // bits, so stoull cannot overflow. What is still too large is refused below.
            if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos || part.size() > 10) break;
            parts.push_back(std::stoull(part));
        }
    } else if (version.is_array()) {
        for (const auto& p : version)
            if (p.is_number_unsigned()) parts.push_back(p.get<std::uint64_t>());
    }
    if (parts.size() != 4 || std::any_of(parts.begin(), parts.end(), [](std::uint64_t p) { return p > 0xffffffffu; })) {
        error = "expected \"year-month-day-version\" or four numbers";
        return false;
    }
    json = Json{{"objects", Json::array({{{"type", "VersionAsset"},
                                          {"fields", {{"year", parts[0]}, {"month", parts[1]}, {"day", parts[2]}, {"version", parts[3]}}}}})}}
               .dump();
    return true;
}

bool buildCarBundle(const Model& model, const Json& descriptor, const fs::path& descriptorFolder, Platform::BundleWriter& writer,
                    std::string& error, std::vector<std::string>* report) {
    // Absolute and normalised once here, so that the texture files' names are judged against one
    // fixed form of the folder.
    const fs::path folder = fs::absolute(descriptorFolder).lexically_normal();
    // Takes the remarks when the caller wants no report, so the Packer can write them without
    // testing a pointer.
    std::vector<std::string> ignored;
    // The values follow the order of the Packer's fields: the references first, then eleven empty
    // members, the report, and the two mirror sets.
    Packer packer{model, descriptor, folder, error, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, report ? *report : ignored, {}, {}};
    return packer.build(writer);
}

bool packCar(const fs::path& modelFile, const fs::path& descriptorFile, const fs::path& out, std::string& error,
             const std::string& version, std::vector<std::string>* report) {
    std::ifstream in(descriptorFile);
    // The last argument turns exceptions off; a syntax error gives a discarded value, which is
    // tested below.
    Json descriptor = Json::parse(in, nullptr, false);
    if (!in.is_open() || descriptor.is_discarded()) {
        error = descriptorFile.string() + ": not a JSON file";
        return false;
    }
    // A version given by the caller replaces the descriptor's and goes through the same check in
    // build(). Assigning a key is valid only on an object, hence the test.
    if (!version.empty() && descriptor.is_object()) descriptor["version"] = version;
    Model model;
    if (!loadGltf(modelFile, model, error)) return false;
    Platform::BundleWriter writer(descriptor.value("name", ""));
    // A bare file name lies in the working folder.
    const fs::path descriptorFolder = descriptorFile.has_parent_path() ? descriptorFile.parent_path() : fs::path(".");
    if (!buildCarBundle(model, descriptor, descriptorFolder, writer, error, report)) {
        // Puts the descriptor's file name in front of whatever text the build left in `error`.
        error = descriptorFile.string() + ": " + error;
        return false;
    }
    // The output is written only after the whole car has been built, so a refused car does not
    // touch the file at `out`.
    return writer.write(out, error);
}

}  // namespace BundleTool
