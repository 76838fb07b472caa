/*
 * Holds mesh data on the CPU and turns it into one vertex and one index buffer per device.
 * Replacing the geometry raises a version number, and ensureOnDevice compares it with the version
 * of the device's copy to decide whether to upload. Before an upload, validate checks the arrays
 * and interleave packs them. Bounds, normals and tangents are computed only on request, from the
 * arrays as they are then, so positions must be set first, and tangents need normals and uv.
 */
#include "platform/render/Mesh.h"

#include <cstring>

#include "platform/core/Log.h"

namespace Platform {
namespace {

// An empty array means the attribute is absent, which is allowed.
template <class T>
bool sizeFits(const std::vector<T>& v, std::size_t vertices) {
    return v.empty() || v.size() == vertices;
}

// Used by validate to demand whole primitives; with 1, any count passes.
int indicesPerPrimitive(MeshTopology t) {
    switch (t) {
    case MeshTopology::Triangles: return 3;
    case MeshTopology::Lines: return 2;
    default: return 1;
    }
}

}  // namespace

Mesh::Mesh(std::string name) : Object(std::move(name)) {}

Mesh::~Mesh() = default;

void Mesh::setIndices(std::vector<std::uint32_t> indices, MeshTopology topology, bool calculateBounds) {
    // The count must be taken before the vector is moved into the call below.
    const int count = static_cast<int>(indices.size());
    setIndices(std::move(indices), std::vector<SubMeshDescriptor>{{0, count, topology, 0}}, calculateBounds);
}

void Mesh::setIndices(std::vector<std::uint32_t> indices, std::vector<SubMeshDescriptor> subMeshes, bool calculateBounds) {
    indices_ = std::move(indices);
    subMeshes_ = std::move(subMeshes);
    changed();
    // Reads the positions held now. Setting positions later does not refresh the bounds.
    if (calculateBounds) recalculateBounds();
}

// Covers every position, whether an index refers to it or not. The version stays the same, as
// bounds are not part of the device buffers.
void Mesh::recalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starts from the first position, not from zero, which would pull the origin into the box.
    glm::vec3 lo = vertices_[0], hi = vertices_[0];
    for (const auto& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::fromMinMax(lo, hi);
}

void Mesh::recalculateNormals() {
    std::vector<glm::vec3> normals(vertices_.size(), glm::vec3(0.0f));
    for (const auto& sm : subMeshes_) {
        if (sm.topology != MeshTopology::Triangles) continue;
        // A trailing incomplete triangle is left out: with 7 indices the loop runs at offsets 0
        // and 3 only.
        for (int i = sm.indexStart; i + 2 < sm.indexStart + sm.indexCount; i += 3) {
            const auto a = indices_[i] + sm.baseVertex, b = indices_[i + 1] + sm.baseVertex, c = indices_[i + 2] + sm.baseVertex;
            if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
            // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points out of the front.
            const auto n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            // The cross product is left unnormalised, since its length is twice the triangle's
            // area and so gives the weight. Legs of 2 and 2 at a right angle add a vector of
            // length 4, legs of 1 and 1 one of length 1.
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    }
    // Normalising a zero vector would give NaN, so vertices without a triangle, or whose sums
    // cancel out, point up.
    for (auto& n : normals) n = glm::length(n) > 0.0f ? glm::normalize(n) : glm::vec3(0, 1, 0);
    setNormals(std::move(normals));
}

// Sums per-triangle tangents and bitangents at each vertex, then makes the tangent perpendicular
// to the normal. Existing tangents stay untouched when uv or normals do not cover each vertex.
void Mesh::recalculateTangents() {
    if (uv_.size() != vertices_.size() || normals_.size() != vertices_.size()) return;
    std::vector<glm::vec3> tan(vertices_.size(), glm::vec3(0.0f)), bitan(vertices_.size(), glm::vec3(0.0f));
    for (const auto& sm : subMeshes_) {
        if (sm.topology != MeshTopology::Triangles) continue;
        for (int i = sm.indexStart; i + 2 < sm.indexStart + sm.indexCount; i += 3) {
            const auto a = indices_[i] + sm.baseVertex, b = indices_[i + 1] + sm.baseVertex, c = indices_[i + 2] + sm.baseVertex;
            if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
            const auto e1 = vertices_[b] - vertices_[a], e2 = vertices_[c] - vertices_[a];
            const auto d1 = uv_[b] - uv_[a], d2 = uv_[c] - uv_[a];
            // Twice the signed area of the triangle in uv space. Near zero the uv directions
            // cannot be solved for, and the division below would blow up.
            const float det = d1.x * d2.y - d2.x * d1.y;
            if (std::abs(det) < 1e-12f) continue;
            const float r = 1.0f / det;
            // Solves e1 = d1.x * t + d1.y * bt and e2 = d2.x * t + d2.y * bt. With d1 = (2, 0) and
            // d2 = (0, 1), det is 2, t is e1 / 2 and bt is e2.
            const auto t = (e1 * d2.y - e2 * d1.y) * r, bt = (e2 * d1.x - e1 * d2.x) * r;
            for (auto k : {a, b, c}) tan[k] += t, bitan[k] += bt;
        }
    }
    std::vector<glm::vec4> tangents(vertices_.size());
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        const auto& n = normals_[i];
        // Removes the part along the normal, which is exact only for normals of unit length.
        auto t = tan[i] - n * glm::dot(n, tan[i]);
        t = glm::length(t) > 0.0f ? glm::normalize(t) : glm::vec3(1, 0, 0);
        // Keeps the handedness, so that cross(n, t) * w points to the side of the summed
        // bitangent; mirrored uv gives -1.
        const float w = glm::dot(glm::cross(n, t), bitan[i]) < 0.0f ? -1.0f : 1.0f;
        tangents[i] = glm::vec4(t, w);
    }
    setTangents(std::move(tangents));
}

void Mesh::clear() {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    uv_.clear();
    uv2_.clear();
    colors_.clear();
    indices_.clear();
    subMeshes_.clear();
    bounds_ = Bounds();
    // The version goes on rising instead of restarting, so a device copy made earlier counts as
    // stale.
    changed();
}

bool Mesh::validate(std::string& reason) const {
    const auto n = vertices_.size();
    if (!sizeFits(normals_, n) || !sizeFits(tangents_, n) || !sizeFits(uv_, n) || !sizeFits(uv2_, n) || !sizeFits(colors_, n)) {
        reason = "vertex attribute arrays differ in length from the " + std::to_string(n) + " positions";
        return false;
    }
    for (std::size_t s = 0; s < subMeshes_.size(); ++s) {
        const auto& sm = subMeshes_[s];
        // Ranges are checked before the loop below reads indices_ through them. The sum is made in
        // size_t, so a large start and count do not overflow int.
        if (sm.indexStart < 0 || sm.indexCount < 0 ||
            static_cast<std::size_t>(sm.indexStart) + sm.indexCount > indices_.size() || sm.baseVertex < 0) {
            reason = "submesh " + std::to_string(s) + " range is outside the " + std::to_string(indices_.size()) + " indices";
            return false;
        }
        for (int i = sm.indexStart; i < sm.indexStart + sm.indexCount; ++i) {
            // Added in 64 bits: index 4294967295 with base vertex 1 would wrap to 0 in 32 bits and
            // pass.
            if (static_cast<std::uint64_t>(indices_[i]) + sm.baseVertex >= n) {
                reason = "submesh " + std::to_string(s) + " index " + std::to_string(indices_[i]) + " is outside the " +
                         std::to_string(n) + " vertices";
                return false;
            }
        }
        if (sm.indexCount % indicesPerPrimitive(sm.topology) != 0) {
            reason = "submesh " + std::to_string(s) + " has " + std::to_string(sm.indexCount) + " indices for " +
                     Gfx::toString(sm.topology);
            return false;
        }
    }
    return true;
}

// Expects arrays that passed validate, because each present attribute is read at every vertex
// index.
void Mesh::interleave(std::vector<std::byte>& data, Gfx::VertexLayout& layout) const {
    layout = {};
    std::uint16_t offset = 0;
    // Each component takes 4 bytes. With positions, normals and uv the offsets are 0, 12 and 24,
    // and the stride is 32.
    auto add = [&](Gfx::VertexSemantic s, int components, bool present) {
        if (!present) return;
        layout.attributes.push_back({s, static_cast<std::uint8_t>(components), offset});
        offset = static_cast<std::uint16_t>(offset + components * 4);
    };
    add(Gfx::VertexSemantic::Position, 3, true);
    add(Gfx::VertexSemantic::Normal, 3, !normals_.empty());
    add(Gfx::VertexSemantic::Tangent, 4, !tangents_.empty());
    add(Gfx::VertexSemantic::TexCoord0, 2, !uv_.empty());
    add(Gfx::VertexSemantic::TexCoord1, 2, !uv2_.empty());
    add(Gfx::VertexSemantic::Color, 4, !colors_.empty());
    layout.stride = offset;

    data.resize(vertices_.size() * layout.stride);
    auto* out = data.data();
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        auto put = [&](const void* src, std::size_t bytes) {
            std::memcpy(out, src, bytes);
            out += bytes;
        };
        // The order and sizes here must match the add calls above, or the layout would describe
        // other bytes than those written.
        put(&vertices_[i], 12);
        if (!normals_.empty()) put(&normals_[i], 12);
        if (!tangents_.empty()) put(&tangents_[i], 16);
        if (!uv_.empty()) put(&uv_[i], 8);
        if (!uv2_.empty()) put(&uv2_[i], 8);
        if (!colors_.empty()) put(&colors_[i], 16);
    }
}

// Buffers are kept per device, vertices in slot 0 and indices in slot 1. Handles are allocated at
// once, but contents travel as commands in `stream`, so those must run before a draw that uses the
// handles.
Mesh::DeviceCopy Mesh::ensureOnDevice(Gfx::GfxDevice& device, std::vector<Gfx::GfxCommand>& stream) {
    auto* vb = gpu_.find(device, 0);
    auto* ib = gpu_.find(device, 1);
    // Checking the vertex version is enough, as both buffers are refreshed together below.
    if (vb && ib && vb->version == version_) return {vb->handle, ib->handle, layout_};

    std::string reason;
    if (vertices_.empty() || !validate(reason)) {
        // Logs once per version, so a mesh drawn each frame does not repeat the error until its
        // content changes.
        if (reportedVersion_ != version_) {
            Log::error("Mesh '" + name() + "' cannot be drawn: " + (vertices_.empty() ? std::string("no vertices") : reason));
            reportedVersion_ = version_;
        }
        return {};
    }
    std::vector<std::byte> vertexData;
    interleave(vertexData, layout_);
    std::vector<std::byte> indexData(indices_.size() * sizeof(std::uint32_t));
    if (!indices_.empty()) std::memcpy(indexData.data(), indices_.data(), indexData.size());

    if (!vb) {
        auto h = device.allocateBuffer(name() + " vertices");
        stream.emplace_back(Gfx::cmd::CreateBuffer{h, Gfx::BufferKind::Vertex, std::move(vertexData)});
        vb = &gpu_.add(device, 0, h, version_);
    } else {
        stream.emplace_back(Gfx::cmd::UpdateBuffer{vb->handle, std::move(vertexData)});
    }
    vb->version = version_;
    // Looked up again: adding the vertex entry may have moved the index entry.
    ib = gpu_.find(device, 1);
    // Made even when there are no indices, since the early return above needs both entries.
    if (!ib) {
        auto h = device.allocateBuffer(name() + " indices");
        stream.emplace_back(Gfx::cmd::CreateBuffer{h, Gfx::BufferKind::Index, std::move(indexData)});
        ib = &gpu_.add(device, 1, h, version_);
    } else {
        stream.emplace_back(Gfx::cmd::UpdateBuffer{ib->handle, std::move(indexData)});
    }
    ib->version = version_;
    // Adding the index entry may likewise have moved the vertex entry.
    vb = gpu_.find(device, 0);
    return {vb->handle, ib->handle, layout_};
}

}  // namespace Platform
