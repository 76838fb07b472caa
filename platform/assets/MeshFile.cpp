/*
 * Turns a mesh into one flat block of bytes and back. encodeMesh appends the header, the vertex
 * arrays, the indices and the submesh records through the put helpers, and decodeMesh walks the
 * same order with a Reader. The Reader checks no bounds, so decodeMesh first compares the size of
 * the data with the size its header implies. Then it checks the values themselves and builds a
 * mesh once they have passed. A failed check leaves its text in `error` and returns null.
 */
#include "platform/assets/MeshFile.h"

#include <cmath>
#include <cstring>

namespace Platform {

namespace {

constexpr char kMagic[8] = {'S', 'R', 'M', 'E', 'S', 'H', '0', '1'};
constexpr std::uint32_t kNormals = 1, kTangents = 2, kUV = 4, kUV2 = 8, kColors = 16;
constexpr std::uint32_t kKnownAttributes = kNormals | kTangents | kUV | kUV2 | kColors;
// 8 + 4 * 4 = 24 bytes; decodeMesh makes sure of this many before it reads a count.
constexpr std::size_t kHeaderBytes = sizeof(kMagic) + 4 * sizeof(std::uint32_t);

// Appends raw memory in the machine's own byte order. `data` must not point into `out`, since the
// resize may move its storage.
void put(std::vector<std::byte>& out, const void* data, std::size_t bytes) {
    if (bytes == 0) return;
    const std::size_t at = out.size();
    out.resize(at + bytes);
    std::memcpy(out.data() + at, data, bytes);
}
void putU32(std::vector<std::byte>& out, std::uint32_t v) { put(out, &v, sizeof v); }

template <class T>
void putArray(std::vector<std::byte>& out, const std::vector<T>& values) {
    if (!values.empty()) put(out, values.data(), values.size() * sizeof(T));
}

// Reads in sequence from data it refers to but does not own, so the data must outlive it. The
// caller has to check the size beforehand.
class Reader {
public:
    explicit Reader(const std::vector<std::byte>& data) : data_(data) {}
    std::uint32_t u32() {
        std::uint32_t v = 0;
        std::memcpy(&v, data_.data() + at_, sizeof v);
        at_ += sizeof v;
        return v;
    }
    // Reads `count` floats-based values of T; false when one is not finite.
    template <class T>
    bool array(std::vector<T>& out, std::size_t count) {
        out.resize(count);
        if (count) std::memcpy(out.data(), data_.data() + at_, count * sizeof(T));
        // The position moves on before the finite test, so an array with a bad value still leaves
        // the next read at the right place.
        at_ += count * sizeof(T);
        const auto* f = reinterpret_cast<const float*>(out.data());
        // T is taken as a row of floats: sizeof(T) / sizeof(float) is 3 for a glm::vec3, so 8
        // positions mean 24 tests.
        for (std::size_t i = 0; i < count * (sizeof(T) / sizeof(float)); ++i)
            if (!std::isfinite(f[i])) return false;
        return true;
    }
    void indices(std::vector<std::uint32_t>& out, std::size_t count) {
        out.resize(count);
        if (count) std::memcpy(out.data(), data_.data() + at_, count * sizeof(std::uint32_t));
        at_ += count * sizeof(std::uint32_t);
    }
    void skip(std::size_t bytes) { at_ += bytes; }

private:
    const std::vector<std::byte>& data_;
    std::size_t at_ = 0;
};

}  // namespace

std::vector<std::byte> encodeMesh(const Mesh& mesh) {
    std::vector<std::byte> out;
    const auto n = mesh.vertices().size();
    std::uint32_t attributes = 0;
    // An attribute is written when it has one value per vertex. An array of another length is left
    // out, as is any attribute of a mesh without vertices.
    if (mesh.normals().size() == n && n) attributes |= kNormals;
    if (mesh.tangents().size() == n && n) attributes |= kTangents;
    if (mesh.uv().size() == n && n) attributes |= kUV;
    if (mesh.uv2().size() == n && n) attributes |= kUV2;
    if (mesh.colors().size() == n && n) attributes |= kColors;
    put(out, kMagic, sizeof kMagic);
    putU32(out, static_cast<std::uint32_t>(n));
    putU32(out, attributes);
    putU32(out, static_cast<std::uint32_t>(mesh.indices().size()));
    putU32(out, static_cast<std::uint32_t>(mesh.subMeshes().size()));
    putArray(out, mesh.vertices());
    if (attributes & kNormals) putArray(out, mesh.normals());
    if (attributes & kTangents) putArray(out, mesh.tangents());
    if (attributes & kUV) putArray(out, mesh.uv());
    if (attributes & kUV2) putArray(out, mesh.uv2());
    if (attributes & kColors) putArray(out, mesh.colors());
    putArray(out, mesh.indices());
    for (const auto& sm : mesh.subMeshes()) {
        putU32(out, static_cast<std::uint32_t>(sm.indexStart));
        putU32(out, static_cast<std::uint32_t>(sm.indexCount));
        putU32(out, static_cast<std::uint32_t>(sm.topology));
        putU32(out, static_cast<std::uint32_t>(sm.baseVertex));
    }
    return out;
}

std::shared_ptr<Mesh> decodeMesh(const std::vector<std::byte>& data, const std::string& name, const BundleLimits& limits,
                                 std::string& error) {
    // The size is tested first, because comparing the magic would read past the end of shorter
    // data.
    if (data.size() < kHeaderBytes || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0) {
        error = "not a mesh (bad header)";
        return nullptr;
    }
    Reader in(data);
    in.skip(sizeof kMagic);
    const std::uint32_t vertexCount = in.u32();
    const std::uint32_t attributes = in.u32();
    const std::uint32_t indexCount = in.u32();
    const std::uint32_t subMeshCount = in.u32();
    if (vertexCount > limits.maxMeshVertices) {
        error = std::to_string(vertexCount) + " vertices exceed the limit of " + std::to_string(limits.maxMeshVertices);
        return nullptr;
    }
    if (indexCount > limits.maxMeshIndices) {
        error = std::to_string(indexCount) + " indices exceed the limit of " + std::to_string(limits.maxMeshIndices);
        return nullptr;
    }
    if (subMeshCount > limits.maxSubMeshes) {
        error = std::to_string(subMeshCount) + " submeshes exceed the limit of " + std::to_string(limits.maxSubMeshes);
        return nullptr;
    }
    // An unknown bit would stand for data of unknown width, so the size below could not be worked
    // out. Attributes of 33 are refused with 32 in the message.
    if (attributes & ~kKnownAttributes) {
        error = "unknown vertex attributes " + std::to_string(attributes & ~kKnownAttributes);
        return nullptr;
    }
    // Counts are bounded above, so this sum cannot overflow 64 bits.
    std::uint64_t floatsPerVertex = 3;
    if (attributes & kNormals) floatsPerVertex += 3;
    if (attributes & kTangents) floatsPerVertex += 4;
    if (attributes & kUV) floatsPerVertex += 2;
    if (attributes & kUV2) floatsPerVertex += 2;
    if (attributes & kColors) floatsPerVertex += 4;
    // For 3 vertices with normals, 3 indices and 1 submesh this is 24 + 3 * 6 * 4 + 3 * 4 + 16 =
    // 124 bytes. Asking for equality rules out trailing bytes as well as missing ones.
    const std::uint64_t expected = kHeaderBytes + std::uint64_t{vertexCount} * floatsPerVertex * 4 + std::uint64_t{indexCount} * 4 +
                                   std::uint64_t{subMeshCount} * 16;
    if (data.size() != expected) {
        error = "mesh data of " + std::to_string(data.size()) + " bytes, its header needs " + std::to_string(expected);
        return nullptr;
    }
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec4> tangents;
    std::vector<glm::vec2> uv, uv2;
    std::vector<Color> colors;
    bool finite = in.array(positions, vertexCount);
    // The call stands left of && so that it runs, and moves the position on, even after an earlier
    // array failed.
    if (attributes & kNormals) finite = in.array(normals, vertexCount) && finite;
    if (attributes & kTangents) finite = in.array(tangents, vertexCount) && finite;
    if (attributes & kUV) finite = in.array(uv, vertexCount) && finite;
    if (attributes & kUV2) finite = in.array(uv2, vertexCount) && finite;
    if (attributes & kColors) finite = in.array(colors, vertexCount) && finite;
    if (!finite) {
        error = "vertex data holds a value that is not finite";
        return nullptr;
    }
    std::vector<std::uint32_t> indices;
    in.indices(indices, indexCount);
    std::vector<SubMeshDescriptor> subMeshes;
    for (std::uint32_t s = 0; s < subMeshCount; ++s) {
        const std::uint32_t start = in.u32(), count = in.u32(), topology = in.u32(), base = in.u32();
        if (topology > static_cast<std::uint32_t>(MeshTopology::Points)) {
            error = "submesh " + std::to_string(s) + " has unknown topology " + std::to_string(topology);
            return nullptr;
        }
        // Summed in 64 bits: 4294967295 + 2 would wrap to 1 in 32 bits and pass. Once this test
        // holds, start + count in the loop below cannot wrap.
        if (std::uint64_t{start} + count > indexCount) {
            error = "submesh " + std::to_string(s) + " range " + std::to_string(start) + "+" + std::to_string(count) +
                    " is outside the " + std::to_string(indexCount) + " indices";
            return nullptr;
        }
        // The floor of 1 lets base vertex 0 through in a mesh without vertices; an index in such a
        // submesh still fails in the loop below.
        if (base >= std::max<std::uint32_t>(vertexCount, 1)) {
            error = "submesh " + std::to_string(s) + " base vertex " + std::to_string(base) + " is outside the " +
                    std::to_string(vertexCount) + " vertices";
            return nullptr;
        }
        for (std::uint32_t i = start; i < start + count; ++i) {
            // The vertex meant is index plus base: index 7 with base 2 gives 9, which is refused
            // in a mesh of 8 vertices. The message names the stored index, 7.
            if (std::uint64_t{indices[i]} + base >= vertexCount) {
                error = "index " + std::to_string(indices[i]) + " of submesh " + std::to_string(s) + " is outside the " +
                        std::to_string(vertexCount) + " vertices";
                return nullptr;
            }
        }
        subMeshes.push_back(SubMeshDescriptor{static_cast<int>(start), static_cast<int>(count),
                                              static_cast<MeshTopology>(topology), static_cast<int>(base)});
    }
    auto mesh = std::make_shared<Mesh>(name);
    mesh->setVertices(std::move(positions));
    mesh->setNormals(std::move(normals));
    mesh->setTangents(std::move(tangents));
    mesh->setUV(std::move(uv));
    mesh->setUV2(std::move(uv2));
    mesh->setColors(std::move(colors));
    mesh->setIndices(std::move(indices), std::move(subMeshes));
    std::string reason;
    // The mesh's own check comes last, on the assembled object; when it fails, the shared pointer
    // frees the mesh on return.
    if (!mesh->validate(reason)) {
        error = reason;
        return nullptr;
    }
    return mesh;
}

}  // namespace Platform
