#pragma once
// Compressed glTF geometry made plain before the model is read: EXT_meshopt_compression buffer views
// (meshoptimizer's decoder) and KHR_draco_mesh_compression primitives (Draco's decoder) become ordinary
// buffers, buffer views and accessors of the document, so the rest of the reader sees uncompressed data.

#include <string>
#include <vector>

namespace tinygltf {
class Model;
}

namespace BundleTool {

// The document's text (`.gltf` JSON or a whole `.glb`) made loadable by tinygltf: meshopt fallback
// buffers, which carry no data of their own, get a placeholder, and Draco primitives lose their index
// accessor (it has no data either; the decoded faces replace it). Unchanged when the document uses
// neither extension; false with `error` when a `.glb` is malformed.
bool readableDocument(std::string& document, bool binary, std::string& error);

// Decodes every meshopt buffer view and every Draco primitive of `m` in place; one note per kind
// decoded. False with `error` naming the buffer view or mesh that cannot be decoded.
bool decodeCompressedGeometry(tinygltf::Model& m, std::vector<std::string>& notes, std::string& error);

}  // namespace BundleTool
