#pragma once
// The binary layout of a mesh entry in a bundle, little-endian:
//   "SRMESH01", u32 vertexCount, u32 attributes (bit 0 normals, 1 tangents, 2 uv, 3 uv2, 4 colours),
//   u32 indexCount, u32 subMeshCount, then per present attribute its floats for every vertex (positions
//   3, normals 3, tangents 4, uv 2, uv2 2, colours 4), the u32 indices, and per submesh u32 indexStart,
//   indexCount, topology (Gfx::Topology) and baseVertex.
// Decoding checks every count against BundleLimits before allocating, requires the exact byte size, finite
// floats, submesh ranges inside the indices and indices inside the vertices. Any thread.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/BundleLimits.h"
#include "platform/render/Mesh.h"

namespace Platform {

std::vector<std::byte> encodeMesh(const Mesh& mesh);
// nullptr with `error` ("bad mesh header", "index 9 of submesh 0 is outside the 8 vertices", ...).
std::shared_ptr<Mesh> decodeMesh(const std::vector<std::byte>& data, const std::string& name, const BundleLimits& limits,
                                 std::string& error);

}  // namespace Platform
