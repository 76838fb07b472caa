/*
 * Turns a JSON text into a Material and supplies a shader lookup backed by a folder.
 * decodeMaterial() needs the shader first, since the Material is constructed from it, then applies
 * the value groups, the render queue and the keywords. It stops at the first bad value and returns
 * null, so a caller never gets a partly filled material; messages about a value start with its
 * path in the JSON. Shaders and textures come through callbacks, so decoding itself opens no
 * files.
 */
#include "platform/assets/MaterialFile.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"

namespace Platform {

namespace {

using Json = nlohmann::json;

// Accepts a bare number or an array within the given counts. With 1 and 1, both 0.5 and [0.5]
// pass; with 3 and 4, a bare number fails. `out` is cleared first, so one vector can serve many
// calls, but after a false result its contents mean nothing.
bool finiteNumbers(const Json& value, std::size_t minCount, std::size_t maxCount, std::vector<float>& out) {
    out.clear();
    if (value.is_number()) {
        if (minCount > 1) return false;
        out.push_back(value.get<float>());
    } else if (value.is_array() && value.size() >= minCount && value.size() <= maxCount) {
        for (const auto& item : value) {
            if (!item.is_number()) return false;
            out.push_back(item.get<float>());
        }
    } else {
        return false;
    }
    // Checked after the conversion to float, since a number that is finite as a double, such as
    // 1e39, is too large for a float.
    for (float f : out)
        if (!std::isfinite(f)) return false;
    return true;
}

}  // namespace

std::shared_ptr<Material> decodeMaterial(const std::vector<std::byte>& data, const std::string& name, const BundleLimits& limits,
                                         const ShaderLookup& shaders, const TextureSource& textures, std::string& error) {
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    std::string why;
    const auto parsed = parseJsonText<Json>(text, why);
    if (!parsed) {
        error = "invalid JSON: " + why;
        return nullptr;
    }
    const Json& json = *parsed;
    if (!json.is_object()) {
        error = "a material is a JSON object, found " + describeJsonShape(json);
        return nullptr;
    }
    auto shaderName = json.find("shader");
    // The order matters: get<std::string>() throws on another JSON type, so is_string() has to
    // come first.
    if (shaderName == json.end() || !shaderName->is_string() || shaderName->get<std::string>().empty() ||
        shaderName->get<std::string>().size() > limits.maxNameBytes) {
        error = "/shader: expected a shader name";
        return nullptr;
    }
    // An unset shader lookup fails at once because every material needs a shader; an unset texture
    // source matters only when the file names a texture.
    if (!shaders) {
        error = "no shaders to take '" + shaderName->get<std::string>() + "' from";
        return nullptr;
    }
    why.clear();
    auto shader = shaders(shaderName->get<std::string>(), why);
    if (!shader) {
        error = "/shader: " + why;
        return nullptr;
    }
    auto material = std::make_shared<Material>(shader, name);

    // Shared by all five groups, so the limit bounds their sum: 10 floats and 5 colors count as
    // 15.
    std::size_t count = 0;
    // Walks one group and hands each name and value to `apply`, which sets it on the material or
    // returns false. A missing group is fine, but one that is not an object is an error.
    auto properties = [&](const char* key, auto apply) {
        auto group = json.find(key);
        if (group == json.end()) return true;
        if (!group->is_object()) {
            error = std::string("/") + key + ": expected an object";
            return false;
        }
        for (auto it = group->begin(); it != group->end(); ++it) {
            // Counts before comparing, so exactly kMaxMaterialValues values pass and the next one
            // fails.
            if (++count > kMaxMaterialValues) {
                error = "more than " + std::to_string(kMaxMaterialValues) + " values";
                return false;
            }
            if (it.key().empty() || it.key().size() > limits.maxNameBytes) {
                error = std::string("/") + key + ": a property name of " + std::to_string(it.key().size()) + " bytes";
                return false;
            }
            if (!apply(it.key(), it.value())) {
                // `apply` may already have set a more exact message, as the textures group does;
                // the general one is used only when error is still empty.
                if (error.empty()) error = std::string("/") + key + "/" + it.key() + ": bad value, " + describeJsonShape(it.value());
                return false;
            }
        }
        return true;
    };
    // Scratch space for the floats, colors and vectors groups, which saves an allocation per
    // value.
    std::vector<float> n;
    // The groups are applied in this order and the first failure skips the rest. In the floats
    // callback the comma operator makes the result true once setFloat() has run.
    const bool ok =
        properties("floats", [&](const std::string& p, const Json& v) { return finiteNumbers(v, 1, 1, n) && (material->setFloat(p, n[0]), true); }) &&
        properties("ints",
                   [&](const std::string& p, const Json& v) {
                       // A number written as 3.0 is not an integer in this JSON library and is
                       // refused, as is 2147483648, which is one above INT32_MAX.
                       if (!v.is_number_integer() || v.get<std::int64_t>() < INT32_MIN || v.get<std::int64_t>() > INT32_MAX) return false;
                       material->setInt(p, static_cast<int>(v.get<std::int64_t>()));
                       return true;
                   }) &&
        properties("colors",
                   [&](const std::string& p, const Json& v) {
                       if (!finiteNumbers(v, 3, 4, n)) return false;
                       // Three numbers give an opaque color: [1, 0.5, 0] gets alpha 1.
                       material->setColor(p, Color(n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f));
                       return true;
                   }) &&
        properties("vectors",
                   [&](const std::string& p, const Json& v) {
                       if (!finiteNumbers(v, 4, 4, n)) return false;
                       material->setVector(p, glm::vec4(n[0], n[1], n[2], n[3]));
                       return true;
                   }) &&
        properties("textures", [&](const std::string& p, const Json& v) {
            if (!v.is_string()) return false;
            std::string missing;
            auto texture = textures ? textures(v.get<std::string>(), missing) : nullptr;
            if (!texture) {
                error = "/textures/" + p + ": " + (textures ? missing : "no textures");
                return false;
            }
            material->setTexture(p, std::move(texture));
            return true;
        });
    if (!ok) return nullptr;

    // Without this key the material keeps the queue it was constructed with.
    if (auto queue = json.find("renderQueue"); queue != json.end()) {
        if (!queue->is_number_integer() || queue->get<std::int64_t>() < -1 || queue->get<std::int64_t>() > 5000) {
            error = "/renderQueue: expected -1..5000";
            return nullptr;
        }
        material->setRenderQueue(static_cast<int>(queue->get<std::int64_t>()));
    }
    if (auto keywords = json.find("keywords"); keywords != json.end()) {
        // The list has its own bound and does not add to `count`.
        if (!keywords->is_array() || keywords->size() > kMaxMaterialValues) {
            error = "/keywords: expected a list of at most " + std::to_string(kMaxMaterialValues) + " names";
            return nullptr;
        }
        for (const auto& k : *keywords) {
            if (!k.is_string() || k.get<std::string>().empty() || k.get<std::string>().size() > limits.maxNameBytes) {
                error = "/keywords: bad keyword, " + describeJsonShape(k);
                return nullptr;
            }
            material->enableKeyword(k.get<std::string>());
        }
    }
    return material;
}

ShaderLookup shaderFolderLookup(const std::filesystem::path& folder) {
    struct Index {
        std::once_flag once;
        std::map<std::string, std::shared_ptr<Shader>, std::less<>> byName;
    };
    // Held by shared_ptr because a once_flag cannot be copied; copies of the returned lookup thus
    // share one index and one scan.
    auto index = std::make_shared<Index>();
    return [index, folder](std::string_view name, std::string& error) -> std::shared_ptr<Shader> {
        // Concurrent first callers wait here until the scan is complete, after which the map is
        // only read and needs no lock.
        std::call_once(index->once, [&] {
            std::error_code ec;
            // The error_code forms keep the walk from throwing. A missing folder gives an empty
            // index, and each lookup then reports that the shader was not found.
            for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
                if (it->path().extension() != ".shader") continue;
                // Files that do not load are skipped. The key is the shader's own name rather than
                // its path, and emplace keeps the first shader found under a name.
                if (auto shader = Shader::loadFile(it->path())) index->byName.emplace(shader->name(), shader);
            }
        });
        // std::less<> lets the map be searched by string_view without building a string.
        auto it = index->byName.find(name);
        if (it == index->byName.end()) {
            error = "no shader '" + std::string(name) + "' in " + folder.string();
            return nullptr;
        }
        return it->second;
    };
}

}  // namespace Platform
