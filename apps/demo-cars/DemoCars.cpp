/*
 * Builds two demo cars and writes, for each, a glTF model, a JSON descriptor and an HDR sky image
 * into a folder. writeDemoCars gives each car a fresh Writer, lets buildCar fill it and the
 * descriptor, then turns the Writer into a document and saves all three. Inside Writer, materials
 * must be registered before the nodes that name them and a parent before its children, because
 * everything is linked by array index into one shared byte buffer. The descriptor refers to nodes
 * and materials by name, so names given in the model half of buildCar must match those in its
 * descriptor half.
 */
#include "apps/demo-cars/DemoCars.h"

#include "apps/demo-cars/Body.h"
#include "apps/demo-cars/Shapes.h"

#include <stb_image_write.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace DemoCars {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Changes only ASCII letters and leaves other bytes as they are, independent of the locale. It
// turns DemoSedan into demosedan for the sky's file name.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Packs three bytes into 24 bits and writes them as four characters of 6 bits. At the end, missing
// bytes count as zero and their characters become '='. A single byte 0x4D gives v = 0x4D0000,
// whose top two groups are 19 and 16, so the result is "TQ==".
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
// whose X runs the other way (so positions and normals flip x, rotations flip their y and z, and each
// triangle's order is reversed).
class Writer {
public:
    // A metallic-roughness material; `extra` is merged into it (extensions, alpha mode, double-sided).
    int material(const std::string& name, glm::vec4 color, float metallic, float roughness, const Json& extra = Json::object()) {
        // The base values come first and the extra ones are merged over them, so where both give a
        // value the one in `extra` wins.
        Json m = {{"name", name},
                  {"pbrMetallicRoughness", {{"baseColorFactor", {color.r, color.g, color.b, color.a}}, {"metallicFactor", metallic}, {"roughnessFactor", roughness}}}};
        // A merge patch goes into nested objects instead of replacing them: an extra that holds
        // just a roughnessFactor keeps the colour and metallicFactor set above. A null value in
        // the patch would remove its key.
        m.merge_patch(extra);
        if (auto ext = m.find("extensions"); ext != m.end())
            for (auto it = ext->begin(); it != ext->end(); ++it) used_.insert(it.key());
        materials_.push_back(m);
        // Nodes find materials through this map. Registering a name twice would leave both entries
        // in the list, with later lookups getting the newer one.
        byName_[name] = static_cast<int>(materials_.size()) - 1;
        return byName_[name];
    }

    // A node at `position` under `parent` (-1: a top node), turned by `rotation` and scaled by `scale`,
    // drawing `parts` (surface and material name) when any are given.
    int node(const std::string& name, int parent, glm::vec3 position, const std::vector<std::pair<MeshData, std::string>>& parts = {},
             glm::quat rotation = glm::quat(1, 0, 0, 0), glm::vec3 scale = glm::vec3(1.0f)) {
        // Mirroring in x is applied to the translation here and to the vertices in mesh(); both
        // must stay in step or parts would drift from their pivots.
        Json n = {{"name", name}, {"translation", {-position.x, position.y, position.z}}};
        // glTF stores a quaternion as x, y, z, w, while glm's constructor takes w first, so (1, 0,
        // 0, 0) is no rotation. A rotation or scale equal to the default is left out, as glTF
        // assumes the same defaults.
        if (rotation != glm::quat(1, 0, 0, 0)) n["rotation"] = {rotation.x, -rotation.y, -rotation.z, rotation.w};
        // Scale needs no sign change, since a scale along an axis is the same after that axis is
        // mirrored.
        if (scale != glm::vec3(1.0f)) n["scale"] = {scale.x, scale.y, scale.z};
        if (!parts.empty()) n["mesh"] = mesh(name, parts);
        return add(n, parent);
    }

    // A box node for the parts that are plain boxes (flaps, covers), centred at `offset` from the node.
    int boxNode(const std::string& name, int parent, glm::vec3 position, const std::string& mat, glm::vec3 size, glm::vec3 offset = glm::vec3(0.0f)) {
        Json n = {{"name", name}, {"translation", {-position.x, position.y, position.z}}};
        // The lookup throws std::out_of_range for a material that was not registered, so a
        // mistyped name stops generation instead of producing a wrong index.
        n["mesh"] = box(name, size, offset, byName_.at(mat), false);
        return add(n, parent);
    }

    // A number plate: a box whose uv is laid out for reading from outside, on its sides as on its face: u 0..1
    // from the reader's left to right, v 0..1 from bottom to top (written as glTF's v, which runs down).
    int plate(const std::string& name, glm::vec3 position, const std::string& mat, glm::vec3 size) {
        Json n = {{"name", name}, {"translation", {-position.x, position.y, position.z}}};
        n["mesh"] = box(name, size, glm::vec3(0.0f), byName_.at(mat), true);
        return add(n, -1);
    }

    // Copies the collected arrays into the final layout. Indices stored in nodes, meshes and
    // accessors are positions in these arrays, so they must be written in the order they were
    // collected. Call it once all nodes are added; it changes nothing in the Writer.
    Json document() const {
        Json doc;
        doc["asset"] = {{"version", "2.0"}, {"generator", "Showroom demo-car generator"}};
        // glTF does not allow an empty extensionsUsed array, so the key appears only when some
        // material brought an extension.
        if (!used_.empty()) doc["extensionsUsed"] = used_;
        doc["scene"] = 0;
        doc["scenes"] = Json::array({{{"nodes", roots_}}});
        doc["nodes"] = nodes_;
        doc["meshes"] = meshes_;
        doc["materials"] = materials_;
        doc["accessors"] = accessors_;
        doc["bufferViews"] = views_;
        // The buffer is embedded as a data URI, so the .gltf needs no separate binary file.
        // byteLength is the raw size, not the longer base64 length.
        doc["buffers"] = Json::array({{{"byteLength", buffer_.size()}, {"uri", "data:application/octet-stream;base64," + base64(buffer_)}}});
        return doc;
    }

private:
    // Appends the node and links it either from its parent's children list or from the scene's
    // roots. The parent must already be in nodes_, because its index is used at once. The first
    // child creates the children array, so leaf nodes have no such key.
    int add(const Json& n, int parent) {
        nodes_.push_back(n);
        const int index = static_cast<int>(nodes_.size()) - 1;
        if (parent >= 0) nodes_[parent]["children"].push_back(index);
        else roots_.push_back(index);
        return index;
    }

    // Writes one mesh with a primitive for each non-empty part, so a single node can carry several
    // materials. Each call stores its geometry again, even when the same MeshData was written
    // before.
    int mesh(const std::string& name, const std::vector<std::pair<MeshData, std::string>>& parts) {
        Json primitives = Json::array();
        for (const auto& [data, mat] : parts) {
            // An empty part would give accessors with a count of zero and bounds that were never
            // narrowed, so it gets no primitive.
            if (data.empty()) continue;
            std::vector<float> positions, normals;
            for (const auto& v : data.positions) positions.insert(positions.end(), {-v.x, v.y, v.z});
            for (const auto& v : data.normals) normals.insert(normals.end(), {-v.x, v.y, v.z});
            // Mirroring x turns counter-clockwise triangles into clockwise ones. Swapping the last
            // two corners, (0, 1, 2) to (0, 2, 1), restores the order so that the faces still look
            // outwards. The loop condition drops an incomplete triangle at the end.
            std::vector<std::uint32_t> indices;
            for (std::size_t i = 0; i + 2 < data.indices.size(); i += 3)
                indices.insert(indices.end(), {data.indices[i], data.indices[i + 2], data.indices[i + 1]});
            Json attributes = {{"POSITION", positionAccessor(positions)},
                               {"NORMAL", accessor(normals.data(), normals.size() * 4, 5126, normals.size() / 3, "VEC3", 34962)}};
            const int idx = accessor(indices.data(), indices.size() * 4, 5125, indices.size(), "SCALAR", 34963);
            primitives.push_back({{"attributes", attributes}, {"indices", idx}, {"material", byName_.at(mat)}});
        }
        meshes_.push_back({{"name", name}, {"primitives", primitives}});
        return static_cast<int>(meshes_.size()) - 1;
    }

    // glTF requires min and max on position accessors, so they are computed here from the values
    // as stored, after any mirroring. The starting bounds of plus and minus 1e9 are meant to be
    // replaced by the first vertex, so the list must not be empty.
    int positionAccessor(const std::vector<float>& positions) {
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (std::size_t i = 0; i < positions.size(); i += 3) {
            lo = glm::min(lo, glm::vec3(positions[i], positions[i + 1], positions[i + 2]));
            hi = glm::max(hi, glm::vec3(positions[i], positions[i + 1], positions[i + 2]));
        }
        const int pos = accessor(positions.data(), positions.size() * 4, 5126, positions.size() / 3, "VEC3", 34962);
        accessors_[pos]["min"] = {lo.x, lo.y, lo.z};
        accessors_[pos]["max"] = {hi.x, hi.y, hi.z};
        return pos;
    }

    // Works directly in glTF's axes, unlike mesh(), so no triangle order needs reversing. Corners
    // are not shared between faces because each face has its own normal: 6 faces give 24 vertices
    // and 36 indices, well within 16 bits. `mat` is a material index, already looked up by the
    // caller.
    int box(const std::string& name, glm::vec3 size, glm::vec3 offset, int mat, bool withUv) {
        std::vector<float> positions, normals, uvs;
        std::vector<std::uint16_t> indices;
        const glm::vec3 h = size * 0.5f;
        // Only the centre needs its x flipped; the box itself is symmetric about it, so the size
        // stays as given.
        const glm::vec3 c(-offset.x, offset.y, offset.z);
        // Each face: normal n and axes u, v with u x v = n, so that the corners run counter-clockwise seen from outside.
        const glm::vec3 faces[6][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                       {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                                       {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
        for (const auto& f : faces) {
            // Taken before this face's corners are added, so it is the index of the first of them:
            // 0 for the first face, 4 for the second.
            const auto base = static_cast<std::uint16_t>(positions.size() / 3);
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& k : corners) {
                // The bracket has -1 or 1 in each component, so multiplying by the half size lands
                // on a corner. For a 0.52 x 0.12 x 0.02 plate, the +Z face's first corner is (-1,
                // -1, 1), that is (-0.26, -0.06, 0.01) from the centre.
                const glm::vec3 p = c + h * (f[0] + k[0] * f[1] + k[1] * f[2]);
                positions.insert(positions.end(), {p.x, p.y, p.z});
                normals.insert(normals.end(), {f[0].x, f[0].y, f[0].z});
                if (withUv) {
                    // A reader facing the face looks along -n; in glTF's right-handed axes their right is
                    // (-n) x up. Top and bottom faces have no reading direction: they get the plate's corner.
                    const glm::vec3 q = k[0] * f[1] + k[1] * f[2];
                    // For the +Z face this gives (1, 0, 0). Its first corner has q = (-1, -1, 0),
                    // so u = 0 and v = 0, stored as (0, 1): the bottom left of the image, as
                    // glTF's v runs downwards.
                    const glm::vec3 right = glm::cross(-f[0], glm::vec3(0, 1, 0));
                    const bool upright = f[0].y == 0.0f;
                    const float u = upright ? 0.5f + 0.5f * glm::dot(q, right) : 0.0f;
                    const float v = upright ? 0.5f + 0.5f * q.y : 0.0f;
                    uvs.insert(uvs.end(), {u, 1.0f - v});
                }
            }
            // Splits the quad along its first diagonal. The second face, with base 4, gets 4, 5, 6
            // and 4, 6, 7, both in the counter-clockwise order of the corners.
            indices.insert(indices.end(), {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2), base,
                                           static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 3)});
        }
        const int pos = positionAccessor(positions);
        const int nor = accessor(normals.data(), normals.size() * 4, 5126, normals.size() / 3, "VEC3", 34962);
        Json attributes = {{"POSITION", pos}, {"NORMAL", nor}};
        // Uv coordinates are stored only when asked for; the other boxes have positions and
        // normals alone.
        if (withUv) attributes["TEXCOORD_0"] = accessor(uvs.data(), uvs.size() * 4, 5126, uvs.size() / 2, "VEC2", 34962);
        const int idx = accessor(indices.data(), indices.size() * 2, 5123, indices.size(), "SCALAR", 34963);
        meshes_.push_back({{"name", name}, {"primitives", Json::array({{{"attributes", attributes}, {"indices", idx}, {"material", mat}}})}});
        return static_cast<int>(meshes_.size()) - 1;
    }

    // Copies raw data to the end of the shared buffer and describes it with one buffer view and
    // one accessor. `count` is in elements, not numbers: 72 floats as VEC3 are 24. `bytes` must
    // match the component type, 4 for each float or 32-bit index and 2 for each 16-bit index,
    // since nothing here checks it.
    int accessor(const void* data, std::size_t bytes, int componentType, std::size_t count, const char* type, int target) {
        while (buffer_.size() % 4) buffer_.push_back(0);
        // Padding to a multiple of 4 beforehand keeps floats and 32-bit indices aligned, as glTF
        // demands, even after 16-bit data. A buffer of 6 bytes grows to 8 first, and those 2 bytes
        // belong to no view.
        const std::size_t offset = buffer_.size();
        buffer_.resize(offset + bytes);
        std::memcpy(buffer_.data() + offset, data, bytes);
        views_.push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}, {"target", target}});
        accessors_.push_back({{"bufferView", views_.size() - 1}, {"componentType", componentType}, {"count", count}, {"type", type}});
        return static_cast<int>(accessors_.size()) - 1;
    }

    // These lists only grow, because entries refer to each other by position; removing or sorting
    // any of them would break links already written. They start as arrays so that an unused one is
    // written as [] and not as null.
    Json nodes_ = Json::array(), meshes_ = Json::array(), materials_ = Json::array(), accessors_ = Json::array(), views_ = Json::array();
    Json roots_ = Json::array();
    // A set, so that an extension used by several materials, such as the clear coat, is listed
    // once.
    std::set<std::string> used_;
    std::map<std::string, int> byName_;
    std::vector<unsigned char> buffer_;
};

// The colours that differ between the two cars. `paint` is what the model starts with and repeats
// the first of `paints`; the first of `interiors` is used the same way. The two rims belong to
// wheel designs A and B.
struct Look {
    glm::vec4 paint;
    std::vector<glm::vec4> paints;
    std::vector<glm::vec4> interiors;
    glm::vec4 rims[2];
};

Json color(glm::vec4 c) { return {c.r, c.g, c.b, c.a}; }

// The axis must have length 1, as angleAxis does not normalise it. The calls here pass plain X, Y
// or Z axes.
glm::quat turn(float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); }

// The matrix product turns the mesh about its own origin first and shifts it afterwards. To shift
// first and turn after, as for the spokes or the boot lid, call it twice.
MeshData moved(const MeshData& m, glm::vec3 by, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    return transformed(m, glm::translate(glm::mat4(1.0f), by) * glm::mat4_cast(rotation));
}

// A tyre about the Z axis (its outer face towards +Z): sidewalls with a rounded shoulder, a tread with
// four grooves.
MeshData tyre(float radius, float width, float rimRadius) {
    // A profile point is (position along the axle, distance from it). The six points below run
    // from the rim's edge over the outer sidewall to the start of the tread.
    const float h = width * 0.5f;
    std::vector<glm::vec2> profile = {{h - 0.01f, rimRadius - 0.005f}, {h + 0.004f, rimRadius + 0.02f}, {h + 0.012f, rimRadius + 0.5f * (radius - rimRadius)},
                                      {h + 0.004f, radius - 0.035f}, {h - 0.015f, radius - 0.008f}, {h - 0.035f, radius}};
    // The tread, outer to inner, with grooves.
    const int grooves = 4;
    // Spaces the grooves evenly over the flat tread, each 0.012 wide and 0.008 deep. With a width
    // of 0.25 the tread ends at 0.09 on either side, and the groove centres fall at 0.054, 0.018,
    // -0.018 and -0.054.
    for (int g = 0; g < grooves; ++g) {
        const float c = h - 0.035f - (2.0f * (h - 0.035f)) * (g + 1.0f) / (grooves + 1.0f);
        profile.push_back({c + 0.006f, radius});
        profile.push_back({c + 0.006f, radius - 0.008f});
        profile.push_back({c - 0.006f, radius - 0.008f});
        profile.push_back({c - 0.006f, radius});
    }
    const std::size_t outer = profile.size();
    // Adds the first six points again, backwards and mirrored, so that the inner sidewall matches
    // the outer one and the profile goes on without a jump. The test before the decrement lets the
    // unsigned index run from 5 down to 0 and stop.
    for (std::size_t i = 6; i-- > 0;) profile.push_back({-profile[i].x, profile[i].y});
    (void)outer;
    return lathe(profile, {0.0f, 0.5f * (radius + rimRadius)}, 64);
}

// A rim about the Z axis (its face towards +Z): the barrel, the lip, the hub and `spokes` spokes.
MeshData rim(float radius, float width, int spokes, float spokeWidth) {
    const float h = width * 0.5f;
    MeshData m = lathe({{-h, radius - 0.01f}, {-h, radius}, {h - 0.02f, radius}, {h, radius + 0.01f}, {h + 0.008f, radius - 0.005f}, {h - 0.004f, radius - 0.025f}},
                       {0.0f, radius - 0.05f}, 64);
    // Inside the barrel: seen through the spokes, it faces the axle.
    m.append(lathe({{h - 0.03f, radius - 0.012f}, {-h + 0.01f, radius - 0.012f}}, {0.0f, radius + 0.05f}, 48));
    // The hub reaches a radius of 0.075, and the spokes start at 0.065, so they overlap it and
    // leave no gap.
    m.append(lathe({{h - 0.005f, 0.0f}, {h - 0.005f, 0.035f}, {h - 0.015f, 0.065f}, {h - 0.045f, 0.075f}, {h - 0.06f, 0.075f}}, {0.0f, 0.0f}, 32));
    for (int i = 0; i < spokes; ++i) {
        // Five spokes stand at 0, 72, 144, 216 and 288 degrees.
        const float angle = 360.0f * static_cast<float>(i) / spokes;
        // Chosen so that a spoke, before its tilt, runs from 0.065 to 0.005 short of the rim's
        // radius: with a radius of 0.25 it is 0.18 long and ends at 0.245.
        const float length = radius - 0.07f;
        // A spoke from the hub to the lip, dished: its outer end sits further out.
        MeshData spoke = roundedBox({0.0f, 0.0f, 0.0f}, {spokeWidth, length * 0.5f, 0.016f}, 5.0f, 16);
        spoke = moved(spoke, {0.0f, 0.065f + length * 0.5f, h - 0.03f}, turn(-4.0f, {1, 0, 0}));
        m.append(moved(spoke, glm::vec3(0.0f), turn(angle, {0, 0, 1})));
    }
    return m;
}

// The car's model and its descriptor.
void buildCar(const DemoCar& car, const std::string& plateAtlas, Writer& w, Json& d) {
    // One flag decides everything that makes this the larger car: its colours, proportions, tyres,
    // extras and descriptor values.
    const bool suv = car.bothCarTypes;
    const Look look = suv ? Look{{0.1f, 0.3f, 0.18f, 1}, {{0.1f, 0.3f, 0.18f, 1}, {0.04f, 0.04f, 0.045f, 1}, {0.8f, 0.8f, 0.78f, 1}},
                                 {{0.1f, 0.1f, 0.1f, 1}, {0.3f, 0.2f, 0.12f, 1}}, {{0.7f, 0.7f, 0.72f, 1}, {0.12f, 0.12f, 0.13f, 1}}}
                          : Look{{0.12f, 0.3f, 0.8f, 1}, {{0.12f, 0.3f, 0.8f, 1}, {0.55f, 0.03f, 0.03f, 1}, {0.85f, 0.85f, 0.85f, 1}},
                                 {{0.1f, 0.1f, 0.1f, 1}, {0.6f, 0.5f, 0.38f, 1}}, {{0.85f, 0.86f, 0.88f, 1}, {0.55f, 0.45f, 0.2f, 1}}};
    const Json clearcoat = {{"extensions", {{"KHR_materials_clearcoat", {{"clearcoatFactor", 1.0}, {"clearcoatRoughnessFactor", 0.04}}}}}};
    // The patch sets roughnessFactor again and overrides the value passed to material(), so a
    // change of roughness has to be made in both places.
    const auto transmissive = [](float roughness) {
        return Json{{"extensions", {{"KHR_materials_transmission", {{"transmissionFactor", 1.0}}}, {"KHR_materials_ior", {{"ior", 1.5}}}}},
                    {"pbrMetallicRoughness", {{"roughnessFactor", roughness}}}};
    };
    // All materials are registered before the first node, since node() and boxNode() look them up
    // by name. Lamps, indicators and heaters have materials of their own, so the descriptor can
    // light them without affecting other surfaces.
    w.material("Paint", look.paint, 0.5f, 0.35f, clearcoat);
    w.material("Glass", {0.72f, 0.76f, 0.76f, 1}, 0.0f, 0.02f, transmissive(0.02f));
    w.material("Trim", {0.015f, 0.015f, 0.016f, 1}, 0.0f, 0.45f);
    w.material("WheelWell", {0.012f, 0.012f, 0.012f, 1}, 0.0f, 0.95f, {{"doubleSided", true}});
    w.material("Interior", look.interiors[0], 0.0f, 0.75f, {{"extensions", {{"KHR_materials_sheen", {{"sheenColorFactor", {0.2, 0.2, 0.2}}, {"sheenRoughnessFactor", 0.5}}}}}});
    w.material("Dashboard", {0.03f, 0.03f, 0.032f, 1}, 0.0f, 0.6f);
    w.material("Tyre", {0.025f, 0.025f, 0.026f, 1}, 0.0f, 0.85f);
    w.material("RimA", look.rims[0], 1.0f, 0.22f);
    w.material("RimB", look.rims[1], 1.0f, 0.35f);
    w.material("BrakeDisc", {0.42f, 0.42f, 0.42f, 1}, 1.0f, 0.45f);
    w.material("Calliper", {0.7f, 0.04f, 0.03f, 1}, 0.0f, 0.35f, clearcoat);
    w.material("Plate", {0.95f, 0.95f, 0.95f, 1}, 0.0f, 0.6f);
    w.material("HeadLight", {0.9f, 0.9f, 0.9f, 1}, 1.0f, 0.12f);
    w.material("Lens", {1.0f, 1.0f, 1.0f, 1}, 0.0f, 0.02f, transmissive(0.02f));
    w.material("TailLight", {0.45f, 0.02f, 0.02f, 1}, 0.0f, 0.3f);
    w.material("TailLens", {0.85f, 0.06f, 0.05f, 1}, 0.0f, 0.05f, transmissive(0.05f));
    w.material("Indicator", {0.85f, 0.45f, 0.05f, 1}, 0.0f, 0.3f);
    // Exists just for the car that has a roof rack, whose light extra below refers to it by name.
    if (suv) w.material("RackLight", {0.2f, 0.2f, 0.2f, 1}, 0.0f, 0.3f);
    w.material("Heater", {0.1f, 0.1f, 0.1f, 1}, 0.0f, 0.8f);

    // The car is centred on z = 0 with its front towards +Z. Spans are pairs of rear and front z,
    // in that order, and code below relies on it: a door's `second` is its hinge edge.
    BodyPlan plan;
    plan.length = car.length;
    plan.roof = car.height;
    const float halfL = car.length * 0.5f;
    if (suv) {
        plan.halfWidth = 0.95f, plan.sill = 0.42f, plan.nose = 0.92f, plan.bonnet = 1.08f, plan.waist = 1.14f, plan.deck = 1.16f, plan.tail = 1.1f;
        plan.wheelRadius = 0.37f, plan.archRadius = 0.45f;
        // Everything along the car is derived from its ends. With a length of 4.8, halfL is 2.4,
        // the axles are at 1.45 and -1.42, the windscreen base is at 1.0 and the roof's front at
        // 0.25, so the order of these assignments matters.
        plan.frontAxle = halfL - 0.95f, plan.rearAxle = -halfL + 0.98f;
        plan.windscreenBase = plan.frontAxle - 0.45f, plan.roofFront = plan.windscreenBase - 0.75f;
        plan.roofRear = -halfL + 0.42f, plan.rearWindowBase = -halfL + 0.2f;
        plan.pillarB = -0.15f;
        plan.frontDoor = {-0.13f, plan.windscreenBase - 0.04f};
        // Starts 0.04 in front of the rear wheel arch, at -0.93, and ends at -0.17. The front door
        // starts at -0.13, which leaves the pillar at -0.15 in the gap between them.
        plan.rearDoor = {plan.rearAxle + plan.archRadius + 0.04f, -0.17f};
        // The span begins 0.1 beyond the tail so that it takes in the whole rear end.
        plan.trunk = {-halfL - 0.1f, plan.rearWindowBase - 0.02f};
        plan.hatch = true;
    } else {
        // The other measures keep BodyPlan's defaults, the rear window base used for the trunk
        // among them.
        plan.frontAxle = halfL - 0.92f, plan.rearAxle = -halfL + 0.98f;
        plan.trunk = {-halfL - 0.1f, plan.rearWindowBase - 0.02f};
    }
    // The plan must be complete by now; the parts and surface positions used from here on come
    // from this body.
    const Body body(plan);
    const float front = halfL, rear = -halfL;

    w.node("Body", -1, {0, 0, 0}, {{body.part(BodyPart::Body), "Paint"}, {body.part(BodyPart::Glass), "Glass"}, {body.part(BodyPart::Trim), "Trim"}});
    // The lambda is called on the spot to join the front and rear linings into a single mesh.
    w.node("WheelWells", -1, {0, 0, 0}, {{[&] {
                                             MeshData m = body.archLining(plan.frontAxle);
                                             m.append(body.archLining(plan.rearAxle));
                                             return m;
                                         }(),
                                         "WheelWell"}});
    // Front: a grille between the lamps; the lamps are reflectors behind clear lenses.
    const float lampY = plan.nose + (suv ? -0.06f : -0.02f);
    const float lampX = plan.halfWidth * 0.62f;
    MeshData heads, headLenses, tails, tailLenses, indicators;
    for (float side : {-1.0f, 1.0f}) {
        // endAt gives the z of the body's front or rear at this point, so the lamps follow the
        // bodywork when the plan changes.
        const float zf = body.endAt(side * lampX, lampY, true);
        heads.append(roundedBox({side * lampX, lampY, zf - 0.03f}, {0.17f, 0.05f, 0.07f}, 3.0f, 24));
        // Slightly larger than the reflector in each direction, so it encloses it: the reflector
        // reaches zf + 0.04 and the lens zf + 0.063.
        headLenses.append(roundedBox({side * lampX, lampY, zf - 0.022f}, {0.185f, 0.062f, 0.085f}, 3.0f, 28));
        const float zi = body.endAt(side * (lampX + 0.17f), lampY - 0.1f, true);
        indicators.append(roundedBox({side * (lampX + 0.12f), lampY - 0.1f, zi - 0.02f}, {0.07f, 0.022f, 0.05f}, 3.0f, 16));
        const float tailY = plan.tail - 0.14f;
        // Set into the tail: the lamp's outer end reaches where the tail is.
        const float zr = body.endAt(side * (lampX + 0.15f), tailY, false);
        tails.append(roundedBox({side * lampX, tailY, zr + 0.03f}, {0.24f, 0.06f, 0.04f}, 3.0f, 24));
        tailLenses.append(roundedBox({side * lampX, tailY, zr + 0.026f}, {0.255f, 0.072f, 0.05f}, 3.0f, 28));
    }
    // The lamp units sit in the nose and the tail; their nodes are at the car's ends, lamp height.
    const glm::vec3 headAt(0, lampY, front), tailAt(0, plan.tail - 0.14f, rear);
    // The lamps were built in car coordinates, but the node already moves its mesh by headAt.
    // Subtracting headAt first leaves them where they were built while giving the node a useful
    // position.
    w.node("HeadLights", -1, headAt, {{moved(heads, -headAt), "HeadLight"}, {moved(headLenses, -headAt), "Lens"}});
    w.node("TailLights", -1, tailAt, {{moved(tails, -tailAt), "TailLight"}, {moved(tailLenses, -tailAt), "TailLens"}});
    w.node("Indicators", -1, headAt, {{moved(indicators, -headAt), "Indicator"}});
    const float grilleZ = body.endAt(0.0f, lampY - 0.12f, true);
    w.node("Grille", -1, {0, lampY - 0.12f, grilleZ}, {{roundedBox({0, 0, -0.03f}, {0.38f, 0.07f, 0.06f}, 4.0f, 24), "Trim"}});

    // Doors: hinged at their front edge; the panel, the inner card, the window (and on the front doors
    // the mirror).
    const struct {
        const char* id;
        BodyPart panel, window;
        float side;
        std::pair<float, float> span;
    } doors[] = {{"LF", BodyPart::DoorLF, BodyPart::WindowLF, -1.0f, plan.frontDoor},
                 {"LB", BodyPart::DoorLB, BodyPart::WindowLB, -1.0f, plan.rearDoor},
                 {"RF", BodyPart::DoorRF, BodyPart::WindowRF, 1.0f, plan.frontDoor},
                 {"RB", BodyPart::DoorRB, BodyPart::WindowRB, 1.0f, plan.rearDoor}};
    // Measured towards the side of the car, not on its centre line, and used as the reference
    // height for the door cards, windows, mirrors, dashboard and charger.
    const float waistY = body.topAt(0.0f, 0.86f * plan.halfWidth);
    for (const auto& door : doors) {
        const float hingeZ = door.span.second;
        // The pivot lies on the body's side at the door's front edge, so turning the node about
        // its vertical axis swings the door around that edge.
        const glm::vec3 hinge(door.side * body.sideAt(hingeZ, 0.6f), 0.6f, hingeZ);
        // The card lies 0.07 inside the body's side, measured halfway along the door. Its size
        // below leaves 0.04 free at both ends, and it runs from 0.13 above the sill to 0.03 below
        // the waist.
        const float cardX = door.side * (body.sideAt(0.5f * (door.span.first + door.span.second), 0.65f) - 0.07f);
        MeshData card = roundedBox({cardX, 0.5f * (plan.sill + waistY) + 0.05f, 0.5f * (door.span.first + door.span.second)},
                                   {0.025f, 0.5f * (waistY - plan.sill) - 0.08f, 0.5f * (door.span.second - door.span.first) - 0.04f}, 6.0f, 16);
        std::vector<std::pair<MeshData, std::string>> parts = {{moved(body.part(door.panel), -hinge), "Paint"}, {moved(card, -hinge), "Interior"}};
        const int pivot = w.node(std::string("Door") + door.id, -1, hinge, parts);
        // The second letter of the id tells front from back; just the front doors get a mirror.
        if (door.id[1] == 'F') {
            const glm::vec3 mirrorAt(door.side * (body.sideAt(plan.windscreenBase - 0.15f, waistY - 0.02f) + 0.09f), waistY + 0.06f, plan.windscreenBase - 0.2f);
            // The pivot has no rotation of its own, so a child's position is simply the car
            // position minus the hinge. As a child, the mirror swings with the door.
            w.node(std::string("Mirror") + door.id, pivot, mirrorAt - hinge,
                   {{roundedBox({0, 0, 0}, {0.1f, 0.06f, 0.05f}, 3.0f, 20), "Paint"}, {roundedBox({-door.side * 0.07f, -0.02f, 0.0f}, {0.04f, 0.02f, 0.03f}, 4.0f, 12), "Paint"}});
        }
        // The window's node is directly above the hinge at waist height. It follows the door but
        // can still be moved by itself.
        const glm::vec3 windowAt(hinge.x, waistY, hingeZ);
        w.node(std::string("Window") + door.id, pivot, windowAt - hinge, {{moved(body.part(door.window), -windowAt), "Glass"}});
    }
    // The boot lid, hinged at its front edge: the pivot faces backwards, so that turning it about its X
    // axis by the car's (negative) trunk angle lifts the lid.
    // A tailgate hinges at the roof's rear edge and takes the rear window with it.
    const glm::vec3 trunkHinge = plan.hatch ? glm::vec3(0.0f, plan.roof, plan.roofRear) : glm::vec3(0.0f, body.topAt(plan.trunk.second, 0.0f), plan.trunk.second);
    const glm::quat backwards = turn(180.0f, {0, 1, 0});
    // Moves a part to the hinge and then undoes the mount's half turn, so that a closed lid ends
    // up exactly where the body has it. A point 0.3 behind the hinge becomes z = 0.3 here, and the
    // mount turns it back to -0.3.
    const auto lidLocal = [&](BodyPart part) { return moved(moved(body.part(part), -trunkHinge), glm::vec3(0.0f), glm::inverse(backwards)); };
    // The car sets the pivot's own rotation when it opens the lid, so the turn sits on a mount above it.
    const int mount = w.node("TrunkMount", -1, trunkHinge, {}, backwards);
    const MeshData lid = lidLocal(BodyPart::Trunk);
    // Should the body have no lid glass for this shape, mesh() drops that empty part, so both
    // kinds of lid can share this line.
    w.node("Trunk", mount, glm::vec3(0.0f), {{lid, "Paint"}, {lining(lid, 0.012f), "Dashboard"}, {lidLocal(BodyPart::TrunkGlass), "Glass"}});
    // Runs from 0.2 inside the tail to 0.1 in front of the rear axle. For the 4.8 long car that is
    // -2.2 to -1.32, hence a centre of -1.76 and a half length of 0.44.
    w.node("TrunkFloor", -1, {0, 0, 0}, {{roundedBox({0, plan.sill + 0.22f, 0.5f * (rear + 0.2f + plan.rearAxle + 0.1f)}, {plan.halfWidth - 0.2f, 0.03f, 0.5f * (plan.rearAxle + 0.1f - rear - 0.2f)}, 6.0f, 16), "Dashboard"}});

    const float side = car.chargerLeft ? -1.0f : 1.0f;
    // Behind the rear wheel arch, at -2.07 on the longer car, and a little below the waist.
    const float chargerZ = plan.rearAxle - plan.archRadius - 0.2f, chargerY = waistY - 0.15f;
    // Sunk by 0.004 into the side. The flap is 0.012 thick, so its outer face stands 0.002 proud
    // of the paint and does not flicker against it.
    const float chargerX = side * (body.sideAt(chargerZ, chargerY) - 0.004f);
    // An empty pivot for the flap. Its name depends on the side and must agree with the `chargers`
    // entry of the descriptor.
    const int flap = w.node(car.chargerLeft ? "ChargerL" : "ChargerR", -1, {chargerX, chargerY, chargerZ});
    w.boxNode("ChargerFlap", flap, {0, 0, 0}, "Paint", {0.012f, 0.13f, 0.13f});
    // This node stays at ground level, and the box gets its height from the offset instead. It is
    // placed on the inner side of the flap.
    w.boxNode("ChargerCover", -1, {chargerX - side * 0.01f, 0, chargerZ}, "Trim", {0.01f, 0.1f, 0.1f}, {0, chargerY, 0});

    // Wheels: each pivot turns the wheel's axis (its local Z, the axis the car rolls it about, a negative
    // angle rolling it forwards) to the car's left, -X; the right ones are mirrored (scale -1 along that
    // axis) so that their outer face looks outwards, as exporters often write them.
    const float tyreWidth = suv ? 0.25f : 0.23f, rimRadius = plan.wheelRadius - (suv ? 0.12f : 0.1f);
    // Places the tyre's outer face 0.03 inside the body's half width: 0.95 - 0.125 - 0.03 = 0.795
    // for the wider car.
    const float trackX = plan.halfWidth - tyreWidth * 0.5f - 0.03f;
    const char* wheelIds[] = {"LB", "LF", "RB", "RF"};
    // Built once and reused, though node() still writes a separate copy into the buffer for each
    // wheel.
    const MeshData tyreMesh = tyre(plan.wheelRadius, tyreWidth, rimRadius);
    const MeshData rims[2] = {rim(rimRadius, tyreWidth - 0.02f, 5, 0.03f), rim(rimRadius, tyreWidth - 0.02f, 10, 0.012f)};
    MeshData disc = lathe({{-0.03f, 0.05f}, {-0.03f, rimRadius - 0.05f}, {-0.005f, rimRadius - 0.05f}, {-0.005f, 0.05f}}, {-0.018f, rimRadius * 0.5f}, 48);
    const MeshData calliper = roundedBox({0.0f, rimRadius - 0.06f, 0.0f}, {0.05f, 0.035f, 0.025f}, 4.0f, 16);
    // Writes two complete sets of wheels at the same place, under the roots WheelsA and WheelsB.
    // The tag also selects the material, so design 0 goes with RimA and design 1 with RimB.
    for (int design = 0; design < 2; ++design) {
        const std::string tag(1, static_cast<char>('A' + design));
        const int root = w.node("Wheels" + tag, -1, {0, 0, 0});
        for (const char* id : wheelIds) {
            const bool left = id[0] == 'L';
            const float z = id[1] == 'F' ? plan.frontAxle : plan.rearAxle;
            // This node holds the steady position and the side's orientation; the one below it,
            // Rolling, carries the tyre and rim, so rolling can turn them without disturbing
            // either the mirroring or the brake.
            const int wheel = w.node("Wheel" + tag + "_" + id, root, {left ? -trackX : trackX, plan.wheelRadius, z}, {}, turn(-90.0f, {0, 1, 0}),
                                     left ? glm::vec3(1.0f) : glm::vec3(1, 1, -1));
            const int rolling = w.node("Rolling" + tag + "_" + id, wheel, {0, 0, 0}, {{tyreMesh, "Tyre"}});
            w.node("Rim" + tag + "_" + id, rolling, {0, 0, 0}, {{rims[design], "Rim" + tag}});
            // The brake stays put while the wheel rolls; the calliper sits low at the wheel's front.
            w.node("Brake" + tag + "_" + id, wheel, {0, 0, 0}, {{disc, "BrakeDisc"}, {moved(calliper, glm::vec3(0.0f), turn(-120.0f, {0, 0, 1})), "Calliper"}});
        }
    }
    const float spareY = plan.sill + 0.33f;
    // One spare for each wheel design, both in the same spot, named in the descriptor in the same
    // order as the designs.
    w.node("SpareA", -1, {0, 0, rear + 0.55f}, {{moved(roundedBox({0, 0, 0}, {0.26f, 0.07f, 0.26f}, 2.5f, 24), {0, spareY, 0}), "RimA"}});
    w.node("SpareB", -1, {0, 0, rear + 0.55f}, {{moved(roundedBox({0, 0, 0}, {0.26f, 0.07f, 0.26f}, 2.5f, 24), {0, spareY, 0}), "RimB"}});

    // The cabin: floor, seats, dashboard, console and steering wheel; the headliner is the ceiling.
    const float floorY = plan.sill + 0.17f, cushionY = floorY + 0.15f;
    // The floor covers the length from the rear edge of the back door to the front edge of the
    // front one, so it follows the door spans.
    const float cabinMid = 0.5f * (plan.frontDoor.second + plan.rearDoor.first);
    MeshData cabin = roundedBox({0, floorY, cabinMid}, {plan.halfWidth - 0.12f, 0.04f, 0.5f * (plan.frontDoor.second - plan.rearDoor.first)}, 6.0f, 16);
    MeshData seats;
    // The front seats follow the pillar and the rear bench follows the back door, so changing the
    // plan moves them too.
    const float frontSeatZ = plan.pillarB + 0.15f, rearSeatZ = plan.rearDoor.first + 0.3f;
    for (float x : {-0.38f, 0.38f}) {
        seats.append(roundedBox({x, cushionY, frontSeatZ}, {0.23f, 0.07f, 0.25f}, 4.0f, 20));
        // The negative turn about X leans the top of the backrest towards the rear. It is turned
        // about its own centre and then put in place.
        seats.append(moved(roundedBox({0, 0, 0}, {0.22f, 0.28f, 0.07f}, 4.0f, 20), {x, cushionY + 0.31f, frontSeatZ - 0.3f}, turn(-12.0f, {1, 0, 0})));
        seats.append(roundedBox({x, cushionY + 0.64f, frontSeatZ - 0.36f}, {0.12f, 0.07f, 0.05f}, 4.0f, 16));
    }
    seats.append(roundedBox({0, cushionY, rearSeatZ}, {0.68f, 0.08f, 0.24f}, 4.0f, 24));
    seats.append(moved(roundedBox({0, 0, 0}, {0.68f, 0.27f, 0.07f}, 4.0f, 24), {0, cushionY + 0.3f, rearSeatZ - 0.3f}, turn(-15.0f, {1, 0, 0})));
    MeshData dash = roundedBox({0, waistY - 0.08f, plan.windscreenBase - 0.3f}, {plan.halfWidth - 0.14f, 0.1f, 0.2f}, 4.0f, 24);
    dash.append(roundedBox({0, floorY + 0.12f, frontSeatZ + 0.1f}, {0.09f, 0.1f, 0.45f}, 4.0f, 16));
    // Same x as the left front seat. The ring and its hub below use the same tilt, so change both
    // together.
    const glm::vec3 wheelAt(-0.38f, waistY + 0.02f, plan.windscreenBase - 0.52f);
    dash.append(moved(torus(0.18f, 0.017f, 40, 12), wheelAt, turn(-25.0f, {1, 0, 0})));
    dash.append(moved(roundedBox({0, 0, 0}, {0.05f, 0.05f, 0.03f}, 3.0f, 12), wheelAt + glm::vec3(0, 0, 0.02f), turn(-25.0f, {1, 0, 0})));
    w.node("Cabin", -1, {0, 0, 0}, {{cabin, "Dashboard"}, {seats, "Interior"}, {dash, "Dashboard"}});
    w.node("Ceiling", -1, {0, plan.roof - 0.045f, 0.5f * (plan.roofFront + plan.roofRear)},
           {{roundedBox({0, 0, 0}, {plan.halfWidth - 0.3f, 0.012f, 0.5f * (plan.roofFront - plan.roofRear) + 0.1f}, 6.0f, 16), "Interior"}});
    const float plateY = plan.sill + 0.18f;
    // With a thickness of 0.02 and its centre 0.005 outside the body, the plate is sunk 0.005 into
    // it and stands out by 0.015. The rear plate subtracts the same amount, since outwards is -Z
    // there.
    w.plate("PlateFront", {0, plateY, body.endAt(0.0f, plateY, true) + 0.005f}, "Plate", {0.52f, 0.12f, 0.02f});
    w.plate("PlateRear", {0, plateY + 0.08f, body.endAt(0.0f, plateY + 0.08f, false) - 0.005f}, "Plate", {0.52f, 0.12f, 0.02f});

    // The climate module: a heated front seat on each side, on the cushions.
    const int climate = w.node("Climate", -1, {0, 0, 0});
    // The cushion's top is at cushionY + 0.07 and this pad's at cushionY + 0.077, so the pad shows
    // just above the seat instead of being hidden in it.
    w.boxNode("HeaterDriver", climate, {-0.38f, cushionY + 0.072f, frontSeatZ}, "Heater", {0.3f, 0.01f, 0.34f});
    w.boxNode("HeaterPassenger", climate, {0.38f, cushionY + 0.072f, frontSeatZ}, "Heater", {0.3f, 0.01f, 0.34f});

    const float H = car.height;
    Json extras = Json::array();
    // A bit mask of the extras' ids. Each extra added below needs its own bit here: ids 1 and 2
    // give 3, ids 16 and 4 give 20.
    int supports = 0;
    if (suv) {
        const float roofZ = 0.5f * (plan.roofFront + plan.roofRear);
        w.node("RackFolded", -1, {0, 0, roofZ}, {{roundedBox({0, H + 0.012f, 0}, {0.55f, 0.01f, 0.8f}, 6.0f, 16), "Trim"}});
        MeshData rack;
        // Two long rails, then three crossbars joining them and four feet that reach down to the
        // roof, all joined into one mesh.
        for (float x : {-0.6f, 0.6f}) rack.append(roundedBox({x, H + 0.09f, 0}, {0.025f, 0.02f, 0.9f}, 4.0f, 16));
        for (float z : {-0.6f, 0.0f, 0.6f}) rack.append(roundedBox({0, H + 0.09f, z}, {0.6f, 0.015f, 0.02f}, 4.0f, 16));
        for (float x : {-0.6f, 0.6f})
            for (float z : {-0.75f, 0.75f}) rack.append(roundedBox({x, H + 0.04f, z}, {0.02f, 0.04f, 0.02f}, 4.0f, 12));
        const int rackNode = w.node("Rack", -1, {0, 0, roofZ}, {{rack, "RimA"}});
        // The lamp sits on the rack's front edge and comes and goes with it.
        w.node("RackLamp", rackNode, {0, H + 0.13f, 0.85f}, {{roundedBox({0, 0, 0}, {0.45f, 0.025f, 0.025f}, 4.0f, 16), "RackLight"}});
        // t0 and t1 name the folded and the raised rack, two nodes that both exist in the model.
        extras.push_back({{"type", "ConfigExtraToggle"}, {"fields", {{"id", 1}, {"t0", {{"node", "RackFolded"}}}, {"t1", {{"node", "Rack"}}}}}});
        extras.push_back({{"type", "ConfigExtraLight"},
                          {"fields", {{"id", 2}, {"carLight", {{"mat", {{"material", "RackLight"}}}, {"colorOff", {0, 0, 0, 1}}, {"colorOn", {4, 4, 4, 1}}}}}}});
        supports = 1 | 2;
    } else {
        const float lipZ = rear + 0.2f;
        // Taken at the spoiler's own z, so that it sits just above the bodywork at that point.
        const float lipY = body.topAt(lipZ, 0.0f);
        w.node("Spoiler", -1, {0, 0, lipZ}, {{roundedBox({0, lipY + 0.03f, 0}, {0.65f, 0.012f, 0.12f}, 5.0f, 20), "Paint"}});
        // Under the bumper, only its end showing.
        const int hook = w.node("TowHook", -1, {0, plan.sill + 0.06f, rear + 0.25f});
        w.boxNode("TowArm", hook, {0, 0, 0}, "BrakeDisc", {0.05f, 0.05f, 0.2f}, {0, 0, -0.1f});
        // Has no t0, as there is no node to stand in for a missing spoiler.
        extras.push_back({{"type", "ConfigExtraToggle"}, {"fields", {{"id", 16}, {"t1", {{"node", "Spoiler"}}}}}});
        extras.push_back({{"type", "ConfigExtraRotateAndTranslate2"},
                          {"fields", {{"id", 4}, {"rotator", {{"node", "TowArm"}}}, {"translater", {{"node", "TowHook"}}}}}});
        supports = 16 | 4;
    }

    // The materials come from the model; only the module's own kinds of surface are named here: the plates
    // (the plate text shader) and the seat heaters (the climate module's glow).
    Json materials = {{"Plate", {{"shader", "Showroom/Car/NumberPlate"}}}};
    // The atlas's red channel is ink coverage, data rather than colour.
    if (!plateAtlas.empty()) materials["Plate"]["textures"] = {{"_GlyphTex", {{"file", plateAtlas}, {"linear", true}}}};
    materials["Heater"] = {{"shader", "Showroom/Car/Interior"}, {"keywords", {"EMISSION"}}};
    Json paints = Json::array(), interiors = Json::array();
    // The outer key of a preset is a material name and must match the one given to w.material().
    for (const auto& p : look.paints) paints.push_back({{"Paint", {{"colors", {{"_Color", color(p)}}}}}});
    for (const auto& i : look.interiors) interiors.push_back({{"Interior", {{"colors", {{"_Color", color(i)}}}}}});
    // Nodes are named here as plain strings and nothing checks them against the model, so renaming
    // a node above means changing it here as well.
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
          {{"carTypes", suv ? -1 : 1}, {"sideCharger", car.chargerLeft ? 0 : 1}, {"configExtraSupports", supports}, {"configExtraDefault", 0},
           {"axisTrunk", "X"}}},
         {"lights", Json::array({{{"material", "HeadLight"}, {"colorOff", {0, 0, 0, 1}}, {"colorOn", {4, 4, 3.6, 1}}},
                                 {{"material", "TailLight"}, {"colorOff", {0.02, 0, 0, 1}}, {"colorOn", {3, 0, 0, 1}}}})},
         {"lightFlashes", Json::array({{{"material", "Indicator"}, {"colorOff", {0, 0, 0, 1}}, {"colorOn", {1.5, 0.7, 0, 1}}}})},
         {"posCharger", {std::abs(chargerX), chargerY, chargerZ}},
         {"scaleSentryMode", suv ? 1.2 : 1.0},
         {"extras", extras}};
}

// An equirectangular sky: a gradient from horizon to zenith, a bright sun, a darker ground.
bool writeSky(const fs::path& file, glm::vec3 zenith, glm::vec3 horizon, glm::vec3 sunDir, float sunPower, std::string& error) {
    // The width is twice the height because the image covers 360 degrees across and 180 degrees
    // down.
    const int w = 256, h = 128;
    std::vector<float> rgb(static_cast<std::size_t>(w) * h * 3);
    // The callers pass directions of any length. The dot product below is the cosine of the angle
    // to the sun only when both vectors have length 1; a zero vector cannot be normalised.
    sunDir = glm::normalize(sunDir);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float theta = (y + 0.5f) / h * glm::pi<float>();  // 0 at the top row: straight up
            // Runs from -pi at the left edge to pi at the right, so the middle of the image looks
            // along +Z and the right half towards +X.
            const float phi = ((x + 0.5f) / w - 0.5f) * 2.0f * glm::pi<float>();
            const glm::vec3 d(std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi));
            // The square root makes the sky change quickly near the horizon: at d.y = 0.25 it is
            // already halfway to the zenith colour. Below the horizon the ground is a flat quarter
            // of the horizon colour.
            glm::vec3 c = d.y >= 0.0f ? glm::mix(horizon, zenith, std::pow(d.y, 0.5f)) : horizon * 0.25f;
            // The high power keeps the sun small: 5 degrees away from its centre about 38 percent
            // is left. Cutting negative cosines to 0 matters because an even power would otherwise
            // draw a second sun on the opposite side.
            c += glm::vec3(1.0f, 0.95f, 0.85f) * sunPower * std::pow(std::max(0.0f, glm::dot(d, sunDir)), 256.0f);
            const std::size_t at = (static_cast<std::size_t>(y) * w + x) * 3;
            rgb[at] = c.r, rgb[at + 1] = c.g, rgb[at + 2] = c.b;
        }
    // Values above 1 are kept, as the format stores floating-point brightness. The call returns 0
    // when it fails.
    if (!stbi_write_hdr(file.string().c_str(), w, h, 3, rgb.data())) {
        error = "cannot write '" + file.string() + "'";
        return false;
    }
    return true;
}

bool writeText(const fs::path& file, const std::string& text, std::string& error) {
    // Binary mode keeps line ends the same on each platform, and an existing file is replaced.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing here brings out errors of writes still held in the buffer. A file that could not be
    // opened is caught too, because the stream is then already in a failed state.
    if (!out.flush()) {
        error = "cannot write '" + file.string() + "'";
        return false;
    }
    return true;
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<DemoCar>& demoCars() {
    static const std::vector<DemoCar> cars = {
        {"DemoSedan", false, false, 4.7f, 1.4f},
        {"DemoSuv", true, true, 4.8f, 1.7f},
    };
    return cars;
}

// Stops at the first file that cannot be written, with the reason in `error`; files written before
// that stay in place. On success `error` is left untouched.
bool writeDemoCars(const fs::path& folder, std::string& error, const std::string& plateAtlas) {
    std::error_code ec;
    // The non-throwing form is used and an existing folder is fine. If the folder cannot be made,
    // the first write below reports the failure.
    fs::create_directories(folder, ec);
    for (const auto& car : demoCars()) {
        // A new Writer for each car, since indices, material names and the buffer belong to a
        // single document.
        Writer writer;
        Json descriptor;
        buildCar(car, plateAtlas, writer, descriptor);
        if (!writeText(folder / (car.name + ".gltf"), writer.document().dump(1), error)) return false;
        if (!writeText(folder / (car.name + ".json"), descriptor.dump(2), error)) return false;
        const bool suv = car.bothCarTypes;
        // The larger car gets a warm sky with a dimmer sun near the horizon, the other a blue one
        // with a bright sun high up.
        if (!writeSky(folder / ("sky_" + lower(car.name) + ".hdr"), suv ? glm::vec3(0.45f, 0.5f, 0.62f) : glm::vec3(0.2f, 0.4f, 0.9f),
                      suv ? glm::vec3(1.05f, 0.9f, 0.75f) : glm::vec3(0.9f, 0.95f, 1.0f), suv ? glm::vec3(-1, 0.1f, 0.5f) : glm::vec3(0.4f, 0.8f, 0.3f),
                      suv ? 20.0f : 50.0f, error))
            return false;
    }
    return true;
}

}  // namespace DemoCars
