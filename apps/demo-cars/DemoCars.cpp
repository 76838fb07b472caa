#include "apps/demo-cars/DemoCars.h"

#include <stb_image_write.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

namespace DemoCars {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string base64(const std::vector<unsigned char>& data) {
    static constexpr char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        const unsigned v = (data[i] << 16) | ((i + 1 < data.size() ? data[i + 1] : 0) << 8) | (i + 2 < data.size() ? data[i + 2] : 0);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += i + 1 < data.size() ? table[(v >> 6) & 63] : '=';
        out += i + 2 < data.size() ? table[v & 63] : '=';
    }
    return out;
}

// Builds one glTF document. Parts are given in our axes (+X right, +Y up, +Z forward) and written in glTF's,
// whose X runs the other way.
class Writer {
public:
    int material(const std::string& name, glm::vec4 color, float metallic, float roughness, glm::vec3 emissive = glm::vec3(0.0f)) {
        materials_.push_back({{"name", name},
                              {"pbrMetallicRoughness", {{"baseColorFactor", {color.r, color.g, color.b, color.a}},
                                                        {"metallicFactor", metallic},
                                                        {"roughnessFactor", roughness}}},
                              {"emissiveFactor", {emissive.r, emissive.g, emissive.b}}});
        byName_[name] = static_cast<int>(materials_.size()) - 1;
        return byName_[name];
    }

    // A node at `position` under `parent` (-1: a top node), with a box of `size` centred at `offset` when
    // a material is named.
    int node(const std::string& name, int parent, glm::vec3 position, const std::string& mat = {}, glm::vec3 size = glm::vec3(0.0f),
             glm::vec3 offset = glm::vec3(0.0f)) {
        Json n = {{"name", name}, {"translation", {-position.x, position.y, position.z}}};
        if (!mat.empty()) n["mesh"] = box(name, size, offset, byName_.at(mat), false);
        return add(n, parent);
    }

    // A number plate: a box whose uv is laid out for reading from outside, on its sides as on its face: u 0..1
    // from the reader's left to right, v 0..1 from bottom to top (written as glTF's v, which runs down).
    int plate(const std::string& name, glm::vec3 position, const std::string& mat, glm::vec3 size) {
        Json n = {{"name", name}, {"translation", {-position.x, position.y, position.z}}};
        n["mesh"] = box(name, size, glm::vec3(0.0f), byName_.at(mat), true);
        return add(n, -1);
    }

    Json document() const {
        Json doc;
        doc["asset"] = {{"version", "2.0"}, {"generator", "Showroom demo-car generator"}};
        doc["scene"] = 0;
        doc["scenes"] = Json::array({{{"nodes", roots_}}});
        doc["nodes"] = nodes_;
        doc["meshes"] = meshes_;
        doc["materials"] = materials_;
        doc["accessors"] = accessors_;
        doc["bufferViews"] = views_;
        doc["buffers"] = Json::array({{{"byteLength", buffer_.size()}, {"uri", "data:application/octet-stream;base64," + base64(buffer_)}}});
        return doc;
    }

private:
    int add(const Json& n, int parent) {
        nodes_.push_back(n);
        const int index = static_cast<int>(nodes_.size()) - 1;
        if (parent >= 0) nodes_[parent]["children"].push_back(index);
        else roots_.push_back(index);
        return index;
    }

    int box(const std::string& name, glm::vec3 size, glm::vec3 offset, int mat, bool withUv) {
        std::vector<float> positions, normals, uvs;
        std::vector<std::uint16_t> indices;
        const glm::vec3 h = size * 0.5f;
        const glm::vec3 c(-offset.x, offset.y, offset.z);
        // Each face: normal n and axes u, v with u x v = n, so that the corners run counter-clockwise seen from outside.
        const glm::vec3 faces[6][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                       {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                                       {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
        for (const auto& f : faces) {
            const auto base = static_cast<std::uint16_t>(positions.size() / 3);
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& k : corners) {
                const glm::vec3 p = c + h * (f[0] + k[0] * f[1] + k[1] * f[2]);
                positions.insert(positions.end(), {p.x, p.y, p.z});
                normals.insert(normals.end(), {f[0].x, f[0].y, f[0].z});
                if (withUv) {
                    // A reader facing the face looks along -n; in glTF's right-handed axes their right is
                    // (-n) x up. Top and bottom faces have no reading direction: they get the plate's corner.
                    const glm::vec3 q = k[0] * f[1] + k[1] * f[2];
                    const glm::vec3 right = glm::cross(-f[0], glm::vec3(0, 1, 0));
                    const bool upright = f[0].y == 0.0f;
                    const float u = upright ? 0.5f + 0.5f * glm::dot(q, right) : 0.0f;
                    const float v = upright ? 0.5f + 0.5f * q.y : 0.0f;
                    uvs.insert(uvs.end(), {u, 1.0f - v});
                }
            }
            indices.insert(indices.end(), {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2), base,
                                           static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 3)});
        }
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (std::size_t i = 0; i < positions.size(); i += 3) {
            lo = glm::min(lo, glm::vec3(positions[i], positions[i + 1], positions[i + 2]));
            hi = glm::max(hi, glm::vec3(positions[i], positions[i + 1], positions[i + 2]));
        }
        const int pos = accessor(positions.data(), positions.size() * 4, 5126, positions.size() / 3, "VEC3", 34962);
        accessors_[pos]["min"] = {lo.x, lo.y, lo.z};
        accessors_[pos]["max"] = {hi.x, hi.y, hi.z};
        const int nor = accessor(normals.data(), normals.size() * 4, 5126, normals.size() / 3, "VEC3", 34962);
        Json attributes = {{"POSITION", pos}, {"NORMAL", nor}};
        if (withUv) attributes["TEXCOORD_0"] = accessor(uvs.data(), uvs.size() * 4, 5126, uvs.size() / 2, "VEC2", 34962);
        const int idx = accessor(indices.data(), indices.size() * 2, 5123, indices.size(), "SCALAR", 34963);
        meshes_.push_back({{"name", name}, {"primitives", Json::array({{{"attributes", attributes}, {"indices", idx}, {"material", mat}}})}});
        return static_cast<int>(meshes_.size()) - 1;
    }

    int accessor(const void* data, std::size_t bytes, int componentType, std::size_t count, const char* type, int target) {
        while (buffer_.size() % 4) buffer_.push_back(0);
        const std::size_t offset = buffer_.size();
        buffer_.resize(offset + bytes);
        std::memcpy(buffer_.data() + offset, data, bytes);
        views_.push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}, {"target", target}});
        accessors_.push_back({{"bufferView", views_.size() - 1}, {"componentType", componentType}, {"count", count}, {"type", type}});
        return static_cast<int>(accessors_.size()) - 1;
    }

    Json nodes_ = Json::array(), meshes_ = Json::array(), materials_ = Json::array(), accessors_ = Json::array(), views_ = Json::array();
    Json roots_ = Json::array();
    std::map<std::string, int> byName_;
    std::vector<unsigned char> buffer_;
};

struct Look {
    glm::vec4 paint;
    std::vector<glm::vec4> paints;
    std::vector<glm::vec4> interiors;
    glm::vec4 rims[2];
};

Json color(glm::vec4 c) { return {c.r, c.g, c.b, c.a}; }

// The car's model and its descriptor.
void buildCar(const DemoCar& car, const std::string& plateAtlas, Writer& w, Json& d) {
    const bool suv = car.bothCarTypes;
    const Look look = suv ? Look{{0.1f, 0.35f, 0.2f, 1}, {{0.1f, 0.35f, 0.2f, 1}, {0.05f, 0.05f, 0.06f, 1}, {0.8f, 0.8f, 0.78f, 1}},
                                 {{0.1f, 0.1f, 0.1f, 1}, {0.3f, 0.2f, 0.12f, 1}}, {{0.7f, 0.7f, 0.72f, 1}, {0.15f, 0.15f, 0.16f, 1}}}
                          : Look{{0.2f, 0.45f, 0.95f, 1}, {{0.2f, 0.45f, 0.95f, 1}, {0.6f, 0.05f, 0.04f, 1}, {0.9f, 0.9f, 0.9f, 1}},
                                 {{0.12f, 0.12f, 0.12f, 1}, {0.85f, 0.8f, 0.7f, 1}}, {{0.8f, 0.8f, 0.82f, 1}, {0.55f, 0.45f, 0.2f, 1}}};
    w.material("Paint", look.paint, 0.6f, 0.3f);
    w.material("Glass", {0.02f, 0.025f, 0.03f, 0.5f}, 0.0f, 0.05f);  // tinted; lets half of the cabin through
    w.material("Interior", look.interiors[0], 0.0f, 0.8f);
    w.material("Tyre", {0.03f, 0.03f, 0.03f, 1}, 0.0f, 0.9f);
    w.material("RimA", look.rims[0], 1.0f, 0.2f);
    w.material("RimB", look.rims[1], 1.0f, 0.35f);
    w.material("Plate", {0.95f, 0.95f, 0.95f, 1}, 0.0f, 0.6f);
    w.material("HeadLight", {0.9f, 0.9f, 0.85f, 1}, 0.0f, 0.2f);
    w.material("TailLight", {0.5f, 0.02f, 0.02f, 1}, 0.0f, 0.2f);
    w.material("Indicator", {0.6f, 0.35f, 0.0f, 1}, 0.0f, 0.3f);
    if (suv) w.material("RackLight", {0.2f, 0.2f, 0.2f, 1}, 0.0f, 0.3f);
    w.material("Heater", {0.1f, 0.1f, 0.1f, 1}, 0.0f, 0.8f);

    const float L = car.length, H = car.height, halfL = L * 0.5f;
    w.node("Body", -1, {0, 0.65f, 0}, "Paint", {1.8f, 0.7f, L});
    // The cabin stands on the body (top at 1.0) and reaches the roof.
    w.node("Cabin", -1, {0, (H + 1.0f) * 0.5f, -0.2f}, "Glass", {1.6f, H - 1.0f, L * 0.52f});
    w.node("Seats", -1, {0, 0.9f, -0.2f}, "Interior", {1.2f, 0.3f, 1.6f});
    const struct {
        const char* id;
        float x, z;
    } doors[] = {{"LF", -0.9f, 0.9f}, {"LB", -0.9f, -0.2f}, {"RF", 0.9f, 0.9f}, {"RB", 0.9f, -0.2f}};
    for (const auto& door : doors) {
        const int pivot = w.node(std::string("Door") + door.id, -1, {door.x, 0.5f, door.z});
        w.node(std::string("Panel") + door.id, pivot, {0, 0, 0}, "Paint", {0.06f, 0.6f, 1.0f}, {0, 0.15f, -0.5f});
        const int window = w.node(std::string("Window") + door.id, pivot, {0, 0.45f, -0.5f});
        w.node(std::string("Glass") + door.id, window, {0, 0, 0}, "Glass", {0.04f, 0.4f, 0.9f}, {0, 0.2f, 0});
    }
    const int trunk = w.node("Trunk", -1, {0, 1.0f, -halfL + 0.6f});
    w.node("TrunkLid", trunk, {0, 0, 0}, "Paint", {1.6f, 0.06f, 0.6f}, {0, 0, -0.3f});
    const float side = car.chargerLeft ? -0.91f : 0.91f;
    const int flap = w.node(car.chargerLeft ? "ChargerL" : "ChargerR", -1, {side, 0.8f, -halfL + 1.0f});
    w.node("ChargerFlap", flap, {0, 0, 0}, "Paint", {0.02f, 0.15f, 0.15f});
    w.node("ChargerCover", -1, {side, 0, -halfL + 1.0f}, "Tyre", {0.01f, 0.1f, 0.1f}, {0, 0.8f, 0});
    const char* wheelIds[] = {"LB", "LF", "RB", "RF"};
    for (int design = 0; design < 2; ++design) {
        const std::string tag(1, static_cast<char>('A' + design));
        const int root = w.node("Wheels" + tag, -1, {0, 0, 0});
        for (const char* id : wheelIds) {
            const float x = id[0] == 'L' ? -0.85f : 0.85f;
            const float z = id[1] == 'F' ? halfL - 0.9f : -halfL + 0.9f;
            const int wheel = w.node("Wheel" + tag + "_" + id, root, {x, 0.35f, z});
            const int rolling = w.node("Rolling" + tag + "_" + id, wheel, {0, 0, 0}, "Tyre", {0.25f, 0.7f, 0.7f});
            w.node("Rim" + tag + "_" + id, rolling, {0, 0, 0}, "Rim" + tag, design == 0 ? glm::vec3(0.27f, 0.45f, 0.45f) : glm::vec3(0.27f, 0.55f, 0.2f));
        }
    }
    w.node("SpareA", -1, {0, 0, -halfL + 0.5f}, "RimA", {0.5f, 0.1f, 0.5f}, {0, 0.75f, 0});
    w.node("SpareB", -1, {0, 0, -halfL + 0.5f}, "RimB", {0.5f, 0.1f, 0.5f}, {0, 0.75f, 0});
    w.node("Ceiling", -1, {0, H + 0.01f, -0.2f}, "Glass", {1.5f, 0.04f, L * 0.48f});
    w.plate("PlateFront", {0, 0.45f, halfL + 0.01f}, "Plate", {0.5f, 0.12f, 0.02f});
    w.plate("PlateRear", {0, 0.5f, -halfL - 0.01f}, "Plate", {0.5f, 0.12f, 0.02f});
    w.node("HeadLights", -1, {0, 0.75f, halfL}, "HeadLight", {1.4f, 0.1f, 0.04f});
    w.node("TailLights", -1, {0, 0.85f, -halfL}, "TailLight", {1.4f, 0.1f, 0.04f});
    w.node("Indicators", -1, {0, 0.62f, halfL + 0.01f}, "Indicator", {1.6f, 0.04f, 0.02f});

    // The climate module: a heated front seat on each side, inside the cabin.
    const int climate = w.node("Climate", -1, {0, 0, 0});
    w.node("HeaterDriver", climate, {-0.4f, 1.06f, 0.3f}, "Heater", {0.45f, 0.02f, 0.5f});
    w.node("HeaterPassenger", climate, {0.4f, 1.06f, 0.3f}, "Heater", {0.45f, 0.02f, 0.5f});

    Json extras = Json::array();
    int supports = 0;
    if (suv) {
        w.node("RackFolded", -1, {0, 0, -0.2f}, "Tyre", {1.2f, 0.02f, 1.6f}, {0, H + 0.03f, 0});
        const int rack = w.node("Rack", -1, {0, 0, -0.2f}, "RimA", {1.3f, 0.08f, 1.8f}, {0, H + 0.12f, 0});
        // The lamp sits on the rack's front edge and comes and goes with it.
        w.node("RackLamp", rack, {0, H + 0.16f, 0.9f}, "RackLight", {1.0f, 0.04f, 0.04f});
        extras.push_back({{"type", "ConfigExtraToggle"}, {"fields", {{"id", 1}, {"t0", {{"node", "RackFolded"}}}, {"t1", {{"node", "Rack"}}}}}});
        extras.push_back({{"type", "ConfigExtraLight"},
                          {"fields", {{"id", 2}, {"carLight", {{"mat", {{"material", "RackLight"}}}, {"colorOff", {0, 0, 0, 1}}, {"colorOn", {4, 4, 4, 1}}}}}}});
        supports = 1 | 2;
    } else {
        w.node("Spoiler", -1, {0, 0, -halfL + 0.2f}, "Paint", {1.4f, 0.04f, 0.3f}, {0, 1.05f, 0});
        const int hook = w.node("TowHook", -1, {0, 0.3f, -halfL});
        w.node("TowArm", hook, {0, 0, 0}, "RimA", {0.05f, 0.05f, 0.2f}, {0, 0, -0.1f});
        extras.push_back({{"type", "ConfigExtraToggle"}, {"fields", {{"id", 16}, {"t1", {{"node", "Spoiler"}}}}}});
        extras.push_back({{"type", "ConfigExtraRotateAndTranslate2"},
                          {"fields", {{"id", 4}, {"rotator", {{"node", "TowArm"}}}, {"translater", {{"node", "TowHook"}}}}}});
        supports = 16 | 4;
    }

    // The module's car shaders, by role.
    Json materials = {{"Paint", {{"shader", "Showroom/Car/Paint"}, {"floats", {{"_Metallic", 0.6}, {"_Smoothness", 0.6}}}}},
                      {"Glass", {{"shader", "Showroom/Car/Glass"}}},
                      {"Interior", {{"shader", "Showroom/Car/Interior"}}},
                      {"Tyre", {{"shader", "Showroom/Car/Rubber"}}},
                      {"RimA", {{"shader", "Showroom/Car/Metal"}}},
                      {"RimB", {{"shader", "Showroom/Car/Metal"}}},
                      {"Plate", {{"shader", "Showroom/Car/NumberPlate"}}}};
    // The atlas's red channel is ink coverage, data rather than colour.
    if (!plateAtlas.empty()) materials["Plate"]["textures"] = {{"_GlyphTex", {{"file", plateAtlas}, {"linear", true}}}};
    for (const char* lamp : {"HeadLight", "TailLight", "Indicator"}) materials[lamp] = {{"shader", "Showroom/Car/Light"}};
    materials["Heater"] = {{"shader", "Showroom/Car/Interior"}, {"keywords", {"EMISSION"}}};
    if (suv) materials["RackLight"] = {{"shader", "Showroom/Car/Light"}};
    Json paints = Json::array(), interiors = Json::array();
    for (const auto& p : look.paints) paints.push_back({{"Paint", {{"colors", {{"_Color", color(p)}}}}}});
    for (const auto& i : look.interiors) interiors.push_back({{"Interior", {{"colors", {{"_Color", color(i)}}}}}});
    d = {{"name", car.name},
         {"fix", {{"rotation", {0, 0, 0}}, {"scale", 1.0}, {"origin", {0, 0, 0}}}},
         {"doors", {{"LF", "DoorLF"}, {"LB", "DoorLB"}, {"RF", "DoorRF"}, {"RB", "DoorRB"}}},
         {"windows", {{"LF", "WindowLF"}, {"LB", "WindowLB"}, {"RF", "WindowRF"}, {"RB", "WindowRB"}}},
         {"trunk", "Trunk"},
         {"chargers", car.chargerLeft ? Json{{"L", "ChargerL"}} : Json{{"R", "ChargerR"}}},
         {"chargerCover", "ChargerCover"},
         {"wheels", Json::array({{{"root", "WheelsA"}, {"LB", "WheelA_LB"}, {"LF", "WheelA_LF"}, {"RB", "WheelA_RB"}, {"RF", "WheelA_RF"}},
                                 {{"root", "WheelsB"}, {"LB", "WheelB_LB"}, {"LF", "WheelB_LF"}, {"RB", "WheelB_RB"}, {"RF", "WheelB_RF"}}})},
         {"wheelTrunks", {"SpareA", "SpareB"}},
         {"ceiling", "Ceiling"},
         {"plates", {"PlateFront", "PlateRear"}},
         {"climate", {{"node", "Climate"}, {"heaters", {"HeaterDriver", "HeaterPassenger"}}}},
         {"materials", materials},
         {"paint", {{"materials", {"Paint"}}, {"presets", paints}}},
         {"interior", {{"materials", {"Interior"}}, {"presets", interiors}}},
         {"preset",
          {{"carTypes", suv ? -1 : 1}, {"sideCharger", car.chargerLeft ? 0 : 1}, {"configExtraSupports", supports}, {"configExtraDefault", 0}}},
         {"lights", Json::array({{{"material", "HeadLight"}, {"colorOff", {0.1, 0.1, 0.1, 1}}, {"colorOn", {4, 4, 3.6, 1}}},
                                 {{"material", "TailLight"}, {"colorOff", {0.2, 0, 0, 1}}, {"colorOn", {3, 0, 0, 1}}}})},
         {"lightFlashes", Json::array({{{"material", "Indicator"}, {"colorOff", {0, 0, 0, 1}}, {"colorOn", {1, 0.6, 0, 1}}}})},
         {"posCharger", {side, 0.8, -halfL + 1.0}},
         {"scaleSentryMode", suv ? 1.2 : 1.0},
         {"extras", extras}};
}

// An equirectangular sky: a gradient from horizon to zenith, a bright sun, a darker ground.
bool writeSky(const fs::path& file, glm::vec3 zenith, glm::vec3 horizon, glm::vec3 sunDir, float sunPower, std::string& error) {
    const int w = 128, h = 64;
    std::vector<float> rgb(static_cast<std::size_t>(w) * h * 3);
    sunDir = glm::normalize(sunDir);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float theta = (y + 0.5f) / h * glm::pi<float>();  // 0 at the top row: straight up
            const float phi = ((x + 0.5f) / w - 0.5f) * 2.0f * glm::pi<float>();
            const glm::vec3 d(std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi));
            glm::vec3 c = d.y >= 0.0f ? glm::mix(horizon, zenith, std::pow(d.y, 0.5f)) : horizon * 0.25f;
            c += glm::vec3(1.0f, 0.95f, 0.85f) * sunPower * std::pow(std::max(0.0f, glm::dot(d, sunDir)), 256.0f);
            const std::size_t at = (static_cast<std::size_t>(y) * w + x) * 3;
            rgb[at] = c.r, rgb[at + 1] = c.g, rgb[at + 2] = c.b;
        }
    if (!stbi_write_hdr(file.string().c_str(), w, h, 3, rgb.data())) {
        error = "cannot write '" + file.string() + "'";
        return false;
    }
    return true;
}

bool writeText(const fs::path& file, const std::string& text, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
        error = "cannot write '" + file.string() + "'";
        return false;
    }
    return true;
}

}  // namespace

const std::vector<DemoCar>& demoCars() {
    static const std::vector<DemoCar> cars = {
        {"DemoSedan", false, false, 4.7f, 1.4f},
        {"DemoSuv", true, true, 4.8f, 1.7f},
    };
    return cars;
}

bool writeDemoCars(const fs::path& folder, std::string& error, const std::string& plateAtlas) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const auto& car : demoCars()) {
        Writer writer;
        Json descriptor;
        buildCar(car, plateAtlas, writer, descriptor);
        if (!writeText(folder / (car.name + ".gltf"), writer.document().dump(1), error)) return false;
        if (!writeText(folder / (car.name + ".json"), descriptor.dump(2), error)) return false;
        const bool suv = car.bothCarTypes;
        if (!writeSky(folder / ("sky_" + lower(car.name) + ".hdr"), suv ? glm::vec3(0.35f, 0.25f, 0.45f) : glm::vec3(0.2f, 0.4f, 0.9f),
                      suv ? glm::vec3(1.2f, 0.6f, 0.3f) : glm::vec3(0.9f, 0.95f, 1.0f), suv ? glm::vec3(-1, 0.1f, 0.5f) : glm::vec3(0.4f, 0.8f, 0.3f),
                      suv ? 20.0f : 50.0f, error))
            return false;
    }
    return true;
}

}  // namespace DemoCars
