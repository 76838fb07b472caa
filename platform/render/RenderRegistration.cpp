/*
 * Makes rendering content loadable by name and by file extension. registerRenderTypes() fills the
 * type registry and installs two file loaders, which both read the whole file through readFile and
 * report failure by returning null with a message in the error string. Primitive files are small
 * JSON descriptions turned into a built-in mesh, which is then optionally scaled and mirrored.
 */
#include "platform/render/RenderRegistration.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Shader.h"
#include "platform/serialize/ContentLibrary.h"
#include "platform/serialize/TypeRegistry.h"

namespace Platform {
namespace {

// Copying through rdbuf leaves the state of the stream itself alone, so the test below catches a
// file that did not open. An empty file gives empty text and no error. The error string must come
// in empty, because both loaders take any text in it as a failure.
std::string readFile(const std::filesystem::path& full, std::string& error) {
    std::ifstream in(full, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) error = "cannot be read";
    return text.str();
}

// A built-in mesh named by a ".primitive" file: {"shape": "quad"}, {"shape": "cube"} or
// {"shape": "sphere", "segments": 24, "rings": 16}, optionally with "size": [x, y, z] scaling it (the
// unit shapes are 1 across) and "flipU": true mirroring its texture coordinates (u becomes 1 - u), for
// surfaces that must read left to right from outside.
std::shared_ptr<Object> loadPrimitive(const std::filesystem::path& full, std::string& error) {
    const std::string text = readFile(full, error);
    if (!error.empty()) return nullptr;
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
    // test rejects together with a missing or non-string shape.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("shape") || !json["shape"].is_string()) {
        error = "expected {\"shape\": \"quad\" | \"cube\" | \"sphere\"}";
        return nullptr;
    }
    const std::string shape = json["shape"].get<std::string>();
    std::shared_ptr<Mesh> mesh;
    if (shape == "quad") {
        mesh = Primitives::quad();
    } else if (shape == "cube") {
        mesh = Primitives::cube();
    } else if (shape == "sphere") {
        // Reads an optional integer, falling back when the key is absent or not an integer and
        // clamping otherwise: segments 2 becomes 3, 1000 becomes 512, and 24.5 gives the fallback
        // 24.
        const auto count = [&json](const char* key, int fallback, int least) {
            const auto it = json.find(key);
            return it != json.end() && it->is_number_integer() ? std::clamp(it->get<int>(), least, 512) : fallback;
        };
        mesh = Primitives::sphere(count("segments", 24, 3), count("rings", 16, 2));
    } else {
        error = "unknown shape '" + shape + "' (quad, cube or sphere)";
        return nullptr;
    }
    if (const auto size = json.find("size"); size != json.end()) {
        // Zero and negative factors are refused, as they would flatten the shape or turn it inside
        // out.
        if (!size->is_array() || size->size() != 3 || !std::all_of(size->begin(), size->end(), [](const auto& e) { return e.is_number() && e.template get<float>() > 0.0f; })) {
            error = "size: expected [x, y, z] of positive numbers";
            return nullptr;
        }
        const glm::vec3 scale((*size)[0].get<float>(), (*size)[1].get<float>(), (*size)[2].get<float>());
        std::vector<glm::vec3> vertices = mesh->vertices();
        for (auto& v : vertices) v *= scale;
        mesh->setVertices(std::move(vertices));
        // Centre and size are multiplied by the same factors as the vertices, so with size [2, 1,
        // 1] a box 1 across becomes 2 by 1 by 1. This counts on setVertices leaving the bounds
        // unscaled; otherwise the factors would apply twice.
        const Bounds unit = mesh->bounds();
        mesh->setBounds(Bounds(unit.center * scale, unit.size() * scale));
    }
    if (const auto flip = json.find("flipU"); flip != json.end()) {
        if (!flip->is_boolean()) {
            error = "flipU: expected true or false";
            return nullptr;
        }
        if (flip->get<bool>()) {
            std::vector<glm::vec2> uv = mesh->uv();
            for (auto& t : uv) t.x = 1.0f - t.x;
            mesh->setUV(std::move(uv));
            // Tangents follow the direction in which u grows, so they must be rebuilt once u is
            // mirrored, for example from 0.25 to 0.75.
            mesh->recalculateTangents();
        }
    }
    // The mesh is named after the file without its extension: wall.primitive gives wall.
    mesh->setName(full.stem().string());
    return mesh;
}

}  // namespace

void registerRenderTypes() {
    TypeRegistry::add<MeshRenderer>("MeshRenderer");
    TypeRegistry::add<Camera>("Camera");
    // A material in a data file names its shader file: {"shader": {"file": "../shaders/Lit.shader"}}.
    TypeRegistry::addAsset<Material>("Material", [] { return std::make_unique<Material>(nullptr); });
    ContentLibrary::addFileLoader(".shader", [](const std::filesystem::path& full, std::string& error) -> std::shared_ptr<Object> {
        const std::string text = readFile(full, error);
        // The shader is parsed under its bare file name, extension included, without the
        // directory.
        return error.empty() ? Shader::parse(text, full.filename().string(), error) : nullptr;
    });
    ContentLibrary::addFileLoader(".primitive", loadPrimitive);
}

}  // namespace Platform
