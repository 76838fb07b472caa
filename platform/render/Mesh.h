#pragma once
// Geometry on the CPU: positions, normals, tangents, two UV sets and colours per vertex, one shared
// index list cut into submeshes (each with its own topology), and bounds. The device copy (one
// interleaved vertex buffer and one index buffer) is made or refreshed when a draw of the mesh runs.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Bounds.h"
#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/render/DeviceResources.h"

namespace Platform {

using MeshTopology = Gfx::Topology;

struct SubMeshDescriptor {
    int indexStart = 0;
    int indexCount = 0;
    MeshTopology topology = MeshTopology::Triangles;
    int baseVertex = 0;
    friend bool operator==(const SubMeshDescriptor&, const SubMeshDescriptor&) = default;
};

class Mesh final : public Object {
public:
    explicit Mesh(std::string name = "Mesh");
    ~Mesh() override;
    std::string typeName() const override { return "Mesh"; }

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const std::vector<glm::vec4>& tangents() const { return tangents_; }
    const std::vector<glm::vec2>& uv() const { return uv_; }
    const std::vector<glm::vec2>& uv2() const { return uv2_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }

    // Per-vertex arrays other than positions are either empty or have one entry per vertex; a mesh
    // where they disagree is not drawn (reported once per upload).
    void setVertices(std::vector<glm::vec3> v) { vertices_ = std::move(v), changed(); }
    void setNormals(std::vector<glm::vec3> v) { normals_ = std::move(v), changed(); }
    void setTangents(std::vector<glm::vec4> v) { tangents_ = std::move(v), changed(); }
    void setUV(std::vector<glm::vec2> v) { uv_ = std::move(v), changed(); }
    void setUV2(std::vector<glm::vec2> v) { uv2_ = std::move(v), changed(); }
    void setColors(std::vector<Color> v) { colors_ = std::move(v), changed(); }

    // Replaces all indices with one submesh of `topology`; bounds follow when asked.
    void setIndices(std::vector<std::uint32_t> indices, MeshTopology topology = MeshTopology::Triangles,
                    bool calculateBounds = true);
    // Indices for several submeshes at once; each submesh names its range of `indices`.
    void setIndices(std::vector<std::uint32_t> indices, std::vector<SubMeshDescriptor> subMeshes, bool calculateBounds = true);
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    const SubMeshDescriptor& subMesh(int index) const { return subMeshes_.at(index); }
    const std::vector<SubMeshDescriptor>& subMeshes() const { return subMeshes_; }

    const Bounds& bounds() const { return bounds_; }
    void setBounds(const Bounds& bounds) { bounds_ = bounds; }
    void recalculateBounds();
    // Fills normals from the triangles (area weighted) and tangents from normals and uv.
    void recalculateNormals();
    void recalculateTangents();

    void clear();

    // Checks array sizes, index ranges and submesh ranges; the reason names the first fault.
    bool validate(std::string& reason) const;

    // Device copy of the current content; invalid handles when the mesh cannot be drawn (logged).
    struct DeviceCopy {
        Gfx::BufferHandle vertexBuffer;
        Gfx::BufferHandle indexBuffer;
        Gfx::VertexLayout layout;
    };
    DeviceCopy ensureOnDevice(Gfx::GfxDevice& device, std::vector<Gfx::GfxCommand>& stream);

    // Builds the interleaved vertex data and its layout (positions, then the present attributes).
    void interleave(std::vector<std::byte>& data, Gfx::VertexLayout& layout) const;

private:
    void changed() { ++version_; }

    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec4> tangents_;
    std::vector<glm::vec2> uv_;
    std::vector<glm::vec2> uv2_;
    std::vector<Color> colors_;
    std::vector<std::uint32_t> indices_;
    std::vector<SubMeshDescriptor> subMeshes_;
    Bounds bounds_;
    std::uint64_t version_ = 1;

    DeviceResources<Gfx::BufferHandle> gpu_;
    Gfx::VertexLayout layout_;
    std::uint64_t reportedVersion_ = 0;
};

}  // namespace Platform
