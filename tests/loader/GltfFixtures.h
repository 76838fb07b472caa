/*
 * Builds glTF documents in memory, which tests can patch freely before they are written to disk. A
 * Doc leaves its JSON open to callers and keeps the binary bytes private: adding data appends
 * bytes, records where they lie and returns an index for use in primitives, meshes and nodes.
 * These indices are places in JSON arrays, so entries may be edited but not removed or reordered.
 * `minimalCar` gives a document to start from, and the compressed squares add their data to a
 * given Doc and return a primitive that still has to be put in a node. Writing comes last and
 * works on a copy.
 */
#pragma once
// glTF 2.0 fixtures the bundle-tool suites write: a document builder (accessors over one buffer written
// beside the file, meshes, nodes, materials) and the unit square compressed by Draco's and meshoptimizer's
// own encoders.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <draco/compression/encode.h>
#include <draco/mesh/triangle_soup_mesh_builder.h>
#include <gtest/gtest.h>
#include <meshoptimizer.h>
#include <nlohmann/json.hpp>

namespace GltfFixtures {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A glTF document the test builds: accessors over one buffer (written beside it), meshes, nodes and
// materials.
class Doc {
public:
    // Appends the values to the shared buffer and adds one view and one accessor for them. Nothing
    // checks `componentType` against T, so the caller must match them: 5126 is float, 5123
    // unsigned short, 5120 signed byte.
    template <class T>
    int accessor(const std::vector<T>& values, const char* type, int componentType, bool normalized = false) {
        while (buffer_.size() % 4) buffer_.push_back(0);
        const std::size_t offset = buffer_.size(), bytes = values.size() * sizeof(T);
        buffer_.resize(offset + bytes);
        std::memcpy(buffer_.data() + offset, values.data(), bytes);
        const int components = std::string(type) == "SCALAR" ? 1 : std::string(type) == "VEC2" ? 2 : std::string(type) == "VEC3" ? 3 : 4;
        doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
        // The count is an integer division and assumes tightly packed elements. Padded data gives
        // a wrong number, 16 values as VEC3 giving 5, and the caller then has to set count and
        // byteStride.
        Json a = {{"bufferView", doc["bufferViews"].size() - 1}, {"componentType", componentType}, {"count", values.size() / components}, {"type", type}};
        if (normalized) a["normalized"] = true;
        doc["accessors"].push_back(a);
        return static_cast<int>(doc["accessors"].size()) - 1;
    }
    int positions(const std::vector<float>& v) { return accessor(v, "VEC3", 5126); }
    // Raw bytes as a buffer view of their own (compressed data); returns the view.
    int view(const void* bytes, std::size_t size) {
        while (buffer_.size() % 4) buffer_.push_back(0);
        const std::size_t offset = buffer_.size();
        buffer_.resize(offset + size);
        std::memcpy(buffer_.data() + offset, bytes, size);
        doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", size}});
        return static_cast<int>(doc["bufferViews"].size()) - 1;
    }
    std::size_t bufferSize() const { return buffer_.size(); }
    int indices(const std::vector<std::uint16_t>& v) { return accessor(v, "SCALAR", 5123); }

    // A mesh of the given primitives on a new top node; returns the node.
    int node(const std::string& name, const Json& primitives, const Json& extra = Json::object()) {
        doc["meshes"].push_back({{"name", name}, {"primitives", primitives}});
        Json n = {{"name", name}, {"mesh", doc["meshes"].size() - 1}};
        // Keys in `extra` replace those set here, so a caller can add a transform or even change
        // the name.
        n.merge_patch(extra);
        return plainNode(n);
    }
    // Each node gets exactly one place: under `parent`, which must have been added before, or at
    // the top of the scene when `parent` is negative. A node's children list comes into being with
    // its first child, as push_back turns a missing value into an array.
    int plainNode(const Json& n, int parent = -1) {
        doc["nodes"].push_back(n);
        const int index = static_cast<int>(doc["nodes"].size()) - 1;
        if (parent >= 0) doc["nodes"][parent]["children"].push_back(index);
        else doc["scenes"][0]["nodes"].push_back(index);
        return index;
    }
    int material(const Json& m) {
        doc["materials"].push_back(m);
        return static_cast<int>(doc["materials"].size()) - 1;
    }
    // A triangle facing +Z in glTF's axes.
    Json triangle(int material = -1) {
        Json p = {{"attributes", {{"POSITION", positions({0, 0, 0, 1, 0, 0, 0, 1, 0})}}}};
        if (material >= 0) p["material"] = material;
        return p;
    }

    // Writes the document as `name` and its buffer as `name`.bin into `folder`.
    void write(const fs::path& folder, const std::string& name) const {
        Json out = doc;
        // The document's own buffer has to come first, because the views made by `accessor` and
        // `view` name buffer 0. The extra buffers follow from index 1. For model.gltf the bytes go
        // to model.gltf.bin.
        out["buffers"] = Json::array({{{"byteLength", buffer_.size()}, {"uri", name + ".bin"}}});
        for (const auto& b : extraBuffers) out["buffers"].push_back(b);
        std::ofstream(folder / name) << out.dump();
        std::ofstream(folder / (name + ".bin"), std::ios::binary).write(reinterpret_cast<const char*>(buffer_.data()), static_cast<std::streamsize>(buffer_.size()));
    }
    // Writes the document as the binary file `name` (.glb): the buffer in its BIN chunk.
    void writeGlb(const fs::path& folder, const std::string& name) const {
        Json out = doc;
        out["buffers"] = Json::array({{{"byteLength", buffer_.size()}}});
        for (const auto& b : extraBuffers) out["buffers"].push_back(b);
        // Both chunks must end on a multiple of 4 bytes. The JSON is padded with spaces, since
        // zero bytes would not parse; the binary part takes zeros, and the buffer's byteLength
        // stays the unpadded size.
        std::string json = out.dump();
        while (json.size() % 4) json.push_back(' ');
        std::vector<unsigned char> bin = buffer_;
        while (bin.size() % 4) bin.push_back(0);
        std::ofstream file(folder / name, std::ios::binary);
        const auto u32 = [&](std::uint32_t v) { file.write(reinterpret_cast<const char*>(&v), 4); };
        // The header is the magic "glTF", version 2 and the length of the whole file: with 100
        // bytes of JSON and 36 of data, 12 + 8 + 100 + 8 + 36 = 164. Numbers are written in the
        // machine's byte order, so this needs a little-endian host, as the format is
        // little-endian.
        u32(0x46546C67u), u32(2), u32(static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
        u32(static_cast<std::uint32_t>(json.size())), u32(0x4E4F534Au);
        file.write(json.data(), static_cast<std::streamsize>(json.size()));
        u32(static_cast<std::uint32_t>(bin.size())), u32(0x004E4942u);
        file.write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
    }

    // One scene with an empty node list is there from the start because `plainNode` adds to scene
    // 0. Materials, images and textures have no entry until something is added.
    Json doc = {{"asset", {{"version", "2.0"}}},         {"scenes", Json::array({{{"nodes", Json::array()}}})},
                {"nodes", Json::array()},                {"meshes", Json::array()},
                {"accessors", Json::array()},            {"bufferViews", Json::array()}};

    // Buffers after the file's own (meshopt fallbacks).
    Json extraBuffers = Json::array();

private:
    std::vector<unsigned char> buffer_;
};


// The unit square facing +Z in glTF's axes, as two triangles with normals and uvs, for the compressed fixtures.
inline const float squarePositions[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
inline const float squareUvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
inline const std::uint32_t squareTriangles[6] = {0, 1, 2, 0, 2, 3};

// The square compressed with Draco's encoder, as a primitive of `d` (its accessors without buffer views).
inline Json dracoSquare(Doc& d) {
    draco::TriangleSoupMeshBuilder builder;
    builder.Start(2);
    const int pos = builder.AddAttribute(draco::GeometryAttribute::POSITION, 3, draco::DT_FLOAT32);
    const int nor = builder.AddAttribute(draco::GeometryAttribute::NORMAL, 3, draco::DT_FLOAT32);
    const int tex = builder.AddAttribute(draco::GeometryAttribute::TEX_COORD, 2, draco::DT_FLOAT32);
    const float up[3] = {0, 0, 1};
    for (int f = 0; f < 2; ++f) {
        const std::uint32_t* t = &squareTriangles[3 * f];
        builder.SetAttributeValuesForFace(pos, draco::FaceIndex(f), squarePositions[t[0]], squarePositions[t[1]], squarePositions[t[2]]);
        builder.SetAttributeValuesForFace(nor, draco::FaceIndex(f), up, up, up);
        builder.SetAttributeValuesForFace(tex, draco::FaceIndex(f), squareUvs[t[0]], squareUvs[t[1]], squareUvs[t[2]]);
    }
    // The builder was given three corners per face, six in all, and may merge equal ones here. The
    // accessors below therefore take their count from the finished mesh.
    const std::unique_ptr<draco::Mesh> mesh = builder.Finalize();
    draco::Encoder encoder;
    // Over a range of 1, 14 bits give steps of about 0.00006 and 12 bits about 0.00024, far too
    // small to see in a frame of a few hundred pixels.
    encoder.SetAttributeQuantization(draco::GeometryAttribute::POSITION, 14);
    encoder.SetAttributeQuantization(draco::GeometryAttribute::NORMAL, 10);
    encoder.SetAttributeQuantization(draco::GeometryAttribute::TEX_COORD, 12);
    draco::EncoderBuffer out;
    EXPECT_TRUE(encoder.EncodeMeshToBuffer(*mesh, &out).ok());
    const int view = d.view(out.data(), out.size());
    const auto accessor = [&](const char* type, Json extra = Json::object()) {
        Json a = {{"componentType", 5126}, {"count", mesh->num_points()}, {"type", type}};
        a.merge_patch(extra);
        d.doc["accessors"].push_back(a);
        return static_cast<int>(d.doc["accessors"].size()) - 1;
    };
    const int p = accessor("VEC3", {{"min", {0, 0, 0}}, {"max", {1, 1, 0}}}), n = accessor("VEC3"), uv = accessor("VEC2");
    d.doc["accessors"].push_back({{"componentType", 5123}, {"count", 6}, {"type", "SCALAR"}});
    const int indices = static_cast<int>(d.doc["accessors"].size()) - 1;
    d.doc["extensionsUsed"] = {"KHR_draco_mesh_compression"};
    d.doc["extensionsRequired"] = {"KHR_draco_mesh_compression"};
    // The extension refers to attributes by Draco's unique ids, as stored in the compressed data,
    // and not by glTF accessor index.
    const Json ids = {{"POSITION", mesh->attribute(pos)->unique_id()}, {"NORMAL", mesh->attribute(nor)->unique_id()},
                      {"TEXCOORD_0", mesh->attribute(tex)->unique_id()}};
    return {{"attributes", {{"POSITION", p}, {"NORMAL", n}, {"TEXCOORD_0", uv}}},
            {"indices", indices},
            {"extensions", {{"KHR_draco_mesh_compression", {{"bufferView", view}, {"attributes", ids}}}}}};
}

// The square compressed with meshoptimizer's encoders, as a primitive of `d`: float positions, 16-bit
// uvs and octahedral 8-bit normals (KHR_mesh_quantization), 16-bit triangle indices; the uncompressed
// views lie in a fallback buffer without data, as compressing tools write it.
inline Json meshoptSquare(Doc& d) {
    std::size_t fallback = 0;
    const auto compressed = [&](std::vector<unsigned char> bytes, std::size_t count, std::size_t stride, const char* mode, const char* filter) {
        const int v = d.view(bytes.data(), bytes.size());
        // A copy, because the same view is overwritten below. It first describes the compressed
        // bytes in buffer 0; afterwards it describes the unpacked data in buffer 1, and the old
        // range moves into the extension. Buffer 1 is right only while `extraBuffers` is still
        // empty, so a Doc can take one such square.
        const Json at = d.doc["bufferViews"][v];
        Json view = {{"buffer", 1}, {"byteOffset", fallback}, {"byteLength", count * stride}};
        // glTF allows a byteStride on vertex data but not on indices.
        if (std::string(mode) == "ATTRIBUTES") view["byteStride"] = stride;
        view["extensions"] = {{"EXT_meshopt_compression",
                               {{"buffer", 0}, {"byteOffset", at["byteOffset"]}, {"byteLength", at["byteLength"]}, {"byteStride", stride},
                                {"count", count}, {"mode", mode}, {"filter", filter}}}};
        d.doc["bufferViews"][v] = view;
        // Rounds each size up to a multiple of 4 to keep the next view aligned. Positions take 48
        // bytes, uvs 16, normals 16 and indices 12, so the views start at 0, 48, 64 and 80, and
        // the total is 92.
        fallback += (count * stride + 3) / 4 * 4;
        return v;
    };
    const auto vertices = [&](const void* data, std::size_t stride, const char* filter) {
        // Sized for the worst case first, then cut to the number of bytes the encoder reports.
        std::vector<unsigned char> out(meshopt_encodeVertexBufferBound(4, stride));
        out.resize(meshopt_encodeVertexBuffer(out.data(), out.size(), data, 4, stride));
        return compressed(out, 4, stride, "ATTRIBUTES", filter);
    };
    std::uint16_t uv[8];
    for (int i = 0; i < 8; ++i) uv[i] = static_cast<std::uint16_t>(squareUvs[i / 2][i % 2] * 65535.0f);
    const float up[16] = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::int8_t normals[16];
    // The filter reads four floats per normal, hence the fourth zero in `up`, and writes four
    // bytes each. The result is only an intermediate form: the view must say OCTAHEDRAL so that a
    // decoder turns it back into normals.
    meshopt_encodeFilterOct(normals, 4, 4, 8, up);
    std::vector<unsigned char> indices(meshopt_encodeIndexBufferBound(6, 4));
    indices.resize(meshopt_encodeIndexBuffer(indices.data(), indices.size(), squareTriangles, 6));
    const int pv = vertices(squarePositions, 12, "NONE"), uvv = vertices(uv, 4, "NONE"), nv = vertices(normals, 4, "OCTAHEDRAL");
    // The encoder took 32-bit indices, but the stride of 2 has them unpacked as 16-bit ones, which
    // matches the accessor type 5123.
    const int iv = compressed(indices, 6, 2, "TRIANGLES", "NONE");
    const auto accessor = [&](int view, int type, const char* shape, int count, bool normalized) {
        Json a = {{"bufferView", view}, {"componentType", type}, {"count", count}, {"type", shape}};
        if (normalized) a["normalized"] = true;
        d.doc["accessors"].push_back(a);
        return static_cast<int>(d.doc["accessors"].size()) - 1;
    };
    // Has to follow the four compressed views, since the size is known only then.
    d.extraBuffers.push_back({{"byteLength", fallback}, {"extensions", {{"EXT_meshopt_compression", {{"fallback", true}}}}}});
    // Both lists are assigned, not extended, so extensions a caller set earlier are lost; further
    // ones have to be added after this call.
    d.doc["extensionsUsed"] = {"EXT_meshopt_compression", "KHR_mesh_quantization"};
    d.doc["extensionsRequired"] = {"EXT_meshopt_compression", "KHR_mesh_quantization"};
    return {{"attributes", {{"POSITION", accessor(pv, 5126, "VEC3", 4, false)}, {"TEXCOORD_0", accessor(uvv, 5123, "VEC2", 4, true)},
                            {"NORMAL", accessor(nv, 5120, "VEC3", 4, true)}}},
            {"indices", accessor(iv, 5123, "SCALAR", 6, false)}};
}

// The descriptor of `minimalCar`.
inline Json minimalCarDescriptor() {
    // The values are node names and must match those `minimalCar` gives, such as DLF for the left
    // front door; a change to one needs the same change in the other.
    return {{"name", "Fx"},
            {"version", "2025-1-1-1"},
            {"doors", {{"LF", "DLF"}, {"LB", "DLB"}, {"RF", "DRF"}, {"RB", "DRB"}}},
            {"windows", {{"LF", "WLF"}, {"LB", "WLB"}, {"RF", "WRF"}, {"RB", "WRB"}}},
            {"trunk", "Trunk"},
            {"wheels", Json::array({{{"root", "Wheels"}, {"LB", "LB"}, {"LF", "LF"}, {"RB", "RB"}, {"RF", "RF"}}})}};
}
// A minimal car "Fx": a body, four doors with windows, a trunk and one wheel design (mirrored on the left).
inline Doc minimalCar() {
    Doc d;
    const int lamp = d.material({{"name", "Lamp"}});
    d.node("Body", Json::array({d.triangle(lamp)}), {{"translation", {0, 0.5, 0}}});
    for (const char* door : {"LF", "LB", "RF", "RB"}) {
        const int pivot = d.plainNode({{"name", std::string("D") + door}});
        d.plainNode({{"name", std::string("W") + door}}, pivot);
    }
    d.plainNode({{"name", "Trunk"}});
    const int wheels = d.plainNode({{"name", "Wheels"}});
    for (const char* wheel : {"LB", "LF", "RB", "RF"}) {
        // The left wheels are mirrored copies of the right ones.
        Json n = {{"name", wheel}, {"translation", {wheel[0] == 'L' ? 0.8 : -0.8, 0.3, wheel[1] == 'F' ? 1.4 : -1.4}}};
        if (wheel[0] == 'L') n["scale"] = {-1, 1, 1};
        const int w = d.plainNode(n, wheels);
        // Added by hand because `node` puts its node at the top of the scene, while this one must
        // hang under its wheel to take on the wheel's place and mirroring.
        d.doc["meshes"].push_back({{"name", std::string("Tyre") + wheel}, {"primitives", Json::array({d.triangle(lamp)})}});
        d.plainNode({{"name", std::string("Roll") + wheel}, {"mesh", d.doc["meshes"].size() - 1}}, w);
    }
    return d;
}

}  // namespace GltfFixtures
