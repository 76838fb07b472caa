/*
 * Turns compressed glTF geometry into plain buffers in two stages, one on each side of tinygltf's
 * own load. Before it, readableDocument edits the document's JSON so that the loader accepts it;
 * after it, decodeCompressedGeometry works on the loaded model, buffer views first and Draco
 * primitives second. Decoded bytes are appended as new buffers, so the indices that the model
 * already holds keep their meaning. A failure is reported as false with `error` set, and may leave
 * the model partly decoded.
 */
#include "apps/bundle-tool/CompressedGeometry.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include <draco/compression/decode.h>
#include <meshoptimizer.h>
#include <nlohmann/json.hpp>

namespace BundleTool {

namespace {

using Json = nlohmann::json;

// The name serves three purposes: the quick text search in readableDocument, the key into the JSON
// and the model's extension maps, and the wording of errors and notes.
constexpr const char* kMeshopt = "EXT_meshopt_compression";
constexpr const char* kDraco = "KHR_draco_mesh_compression";
// Larger decoded views than this are refused: no car needs them, and a hostile count could ask for any size.
constexpr std::size_t kMaxDecodedBytes = std::size_t{512} << 20;

// Copies the four bytes instead of casting the pointer, because `at` need not be aligned. There is
// no bounds check here: readableDocument makes sure of 20 bytes before it reads at 0, 12 and 16.
std::uint32_t le32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}
void putLe32(std::string& s, std::uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }

// Gives each meshopt fallback buffer (no uri, "fallback": true) four zero bytes as a data: URI (tinygltf
// refuses an empty one); its views are decoded into buffers of their own.
bool patchFallbacks(Json& doc, bool binary) {
    bool changed = false;
    // The key is tested before it is used, since operator[] on a non-const Json object would
    // insert a null "buffers" into the document.
    if (!doc.contains("buffers") || !doc["buffers"].is_array()) return false;
    auto& buffers = doc["buffers"];
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        auto& b = buffers[i];
        // In a .glb the first buffer may lack a uri because its bytes are the BIN chunk; giving it
        // a placeholder would cut off the real data. A buffer with a uri already has its own
        // source.
        if (!b.is_object() || b.contains("uri") || (binary && i == 0)) continue;
        const auto ext = b.value("/extensions"_json_pointer, Json::object());
        // `ext` is const, so its operator[] needs the key to be present; the tests to the left
        // guarantee that and must stay in this order.
        if (!ext.is_object() || !ext.contains(kMeshopt) || !ext[kMeshopt].is_object() || !ext[kMeshopt].value("fallback", false)) continue;
        b["uri"] = "data:application/octet-stream;base64,AAAAAA==";
        // The length has to agree with the placeholder's four bytes. The views into this buffer
        // still state their old ranges until decodeMeshopt points them at decoded data.
        b["byteLength"] = 4;
        changed = true;
    }
    return changed;
}

// Drops the index accessor of each Draco primitive (tinygltf refuses one without a buffer view; the
// decoded faces replace it anyway).
bool patchDracoIndices(Json& doc) {
    bool changed = false;
    if (!doc.contains("meshes") || !doc["meshes"].is_array()) return false;
    for (auto& mesh : doc["meshes"]) {
        if (!mesh.is_object() || !mesh.contains("primitives") || !mesh["primitives"].is_array()) continue;
        for (auto& prim : mesh["primitives"]) {
            if (!prim.is_object() || !prim.contains("extensions") || !prim["extensions"].is_object() || !prim["extensions"].contains(kDraco)) continue;
            // The erase stands left of the `||` so that it runs for every Draco primitive, even
            // once `changed` is true.
            changed = prim.erase("indices") > 0 || changed;
        }
    }
    return changed;
}

// Applies both patches and tells whether either changed something. The first result is stored and
// the second call is the left operand, so neither patch is skipped by short-circuiting.
bool patched(Json& doc, bool binary) {
    const bool fallbacks = patchFallbacks(doc, binary);
    return patchDracoIndices(doc) || fallbacks;
}

// A missing key and a value that is not a number both give the fallback. Callers pass -1 for
// required fields, which their range checks then reject, so absence needs no test of its own.
int intOf(const tinygltf::Value& object, const char* key, int fallback) {
    if (!object.IsObject() || !object.Has(key)) return fallback;
    const auto& v = object.Get(key);
    return v.IsNumber() ? static_cast<int>(v.GetNumberAsDouble()) : fallback;
}
std::string stringOf(const tinygltf::Value& object, const char* key, const std::string& fallback) {
    if (!object.IsObject() || !object.Has(key)) return fallback;
    const auto& v = object.Get(key);
    return v.IsString() ? v.Get<std::string>() : fallback;
}

// Appends `bytes` as a buffer of its own and returns its index.
int addBuffer(tinygltf::Model& m, std::vector<unsigned char> bytes) {
    // The push_back may move the model's buffers, so a reference to one of them must not be used
    // after this call.
    tinygltf::Buffer b;
    b.data = std::move(bytes);
    m.buffers.push_back(std::move(b));
    return static_cast<int>(m.buffers.size()) - 1;
}

// Decodes each marked view in place. The view keeps its index, so accessors that name it need no
// change.
bool decodeMeshopt(tinygltf::Model& m, std::string& error) {
    for (std::size_t i = 0; i < m.bufferViews.size(); ++i) {
        auto& view = m.bufferViews[i];
        auto it = view.extensions.find(kMeshopt);
        if (it == view.extensions.end()) continue;
        const auto& v = it->second;
        const std::string where = "buffer view " + std::to_string(i) + " (" + kMeshopt + "): ";
        const int buffer = intOf(v, "buffer", -1);
        // The values come from ints and are widened to long long, so the sum and the product
        // checked below cannot overflow.
        const long long offset = intOf(v, "byteOffset", 0), length = intOf(v, "byteLength", -1), stride = intOf(v, "byteStride", -1),
                        count = intOf(v, "count", -1);
        const std::string mode = stringOf(v, "mode", ""), filter = stringOf(v, "filter", "NONE");
        if (buffer < 0 || buffer >= static_cast<int>(m.buffers.size()) || offset < 0 || length < 0 ||
            static_cast<unsigned long long>(offset) + static_cast<unsigned long long>(length) > m.buffers[buffer].data.size()) {
            error = where + "its compressed bytes lie outside buffer " + std::to_string(buffer);
            return false;
        }
        // The limit is tested before the allocation, because count comes straight from the
        // document. With a stride of 16, a count of 33554432 gives exactly 512 MiB and passes; one
        // more is refused.
        if (stride <= 0 || count < 0 || static_cast<unsigned long long>(stride) * static_cast<unsigned long long>(count) > kMaxDecodedBytes) {
            error = where + "byteStride " + std::to_string(stride) + " and count " + std::to_string(count) + " are out of range";
            return false;
        }
        std::vector<unsigned char> out(static_cast<std::size_t>(stride * count));
        // Points into the source buffer, and stays valid because no buffer is added until decoding
        // and filtering are finished.
        const unsigned char* src = m.buffers[buffer].data.data() + offset;
        const auto n = static_cast<std::size_t>(count), size = static_cast<std::size_t>(stride);
        int rc = -1;
        // These stride and count conditions are ones meshoptimizer asserts instead of reporting,
        // so they are tested before the call. A mode that fails its condition falls through to the
        // error below.
        if (mode == "ATTRIBUTES" && stride % 4 == 0 && stride <= 256) rc = meshopt_decodeVertexBuffer(out.data(), n, size, src, static_cast<std::size_t>(length));
        else if (mode == "TRIANGLES" && (stride == 2 || stride == 4) && count % 3 == 0)
            rc = meshopt_decodeIndexBuffer(out.data(), n, size, src, static_cast<std::size_t>(length));
        else if (mode == "INDICES" && (stride == 2 || stride == 4)) rc = meshopt_decodeIndexSequence(out.data(), n, size, src, static_cast<std::size_t>(length));
        else {
            error = where + "mode '" + mode + "' with byteStride " + std::to_string(stride) + " is not one the extension defines";
            return false;
        }
        if (rc != 0) {
            error = where + "the compressed bytes cannot be decoded (meshoptimizer error " + std::to_string(rc) + ")";
            return false;
        }
        // Filters rewrite the decoded bytes in place, so they come after the decoder. A filter
        // that does not suit the stride, such as OCTAHEDRAL with 12, matches no branch and ends in
        // the error.
        if (filter == "OCTAHEDRAL" && mode == "ATTRIBUTES" && (stride == 4 || stride == 8)) meshopt_decodeFilterOct(out.data(), n, size);
        else if (filter == "QUATERNION" && mode == "ATTRIBUTES" && stride == 8) meshopt_decodeFilterQuat(out.data(), n, size);
        else if (filter == "EXPONENTIAL" && mode == "ATTRIBUTES") meshopt_decodeFilterExp(out.data(), n, size);
        else if (filter != "NONE") {
            error = where + "filter '" + filter + "' does not fit mode '" + mode + "' and byteStride " + std::to_string(stride);
            return false;
        }
        // The size is taken before `out` is moved away on the next line.
        view.byteLength = out.size();
        view.buffer = addBuffer(m, std::move(out));
        view.byteOffset = 0;
        if (mode == "ATTRIBUTES") view.byteStride = static_cast<std::size_t>(stride);
        // Erased last, since `v` refers into this entry. Without the extension the view counts as
        // an ordinary one from here on.
        view.extensions.erase(it);
    }
    return true;
}

// The values of a decoded Draco attribute, one per point, converted to the accessor's component type.
template <class T>
bool convertAttribute(const draco::PointAttribute& a, const draco::Mesh& mesh, int components, std::vector<unsigned char>& out) {
    // Writes one tightly packed element per point. Draco lets several points share a stored value,
    // so mapped_index looks up the value for each point and shared ones are repeated in the
    // output.
    const std::size_t points = mesh.num_points();
    out.resize(points * static_cast<std::size_t>(components) * sizeof(T));
    // Room for four components, the most that decodeDracoPrimitive lets through.
    T values[4] = {};
    for (std::size_t p = 0; p < points; ++p) {
        if (!a.ConvertValue<T>(a.mapped_index(draco::PointIndex(static_cast<std::uint32_t>(p))), static_cast<std::int8_t>(components), values))
            return false;
        // Point 2 of a three-component float attribute lands at byte 2 * 3 * 4 = 24.
        std::memcpy(out.data() + p * static_cast<std::size_t>(components) * sizeof(T), values, static_cast<std::size_t>(components) * sizeof(T));
    }
    return true;
}

// Wraps the bytes in a new buffer and a view over the whole of it, with no byteStride set, which
// readers take as tightly packed. The push_back may move the views, so references to them end
// here.
int addView(tinygltf::Model& m, std::vector<unsigned char> bytes) {
    tinygltf::BufferView view;
    view.byteLength = bytes.size();
    view.buffer = addBuffer(m, std::move(bytes));
    m.bufferViews.push_back(view);
    return static_cast<int>(m.bufferViews.size()) - 1;
}

bool decodeDracoPrimitive(tinygltf::Model& m, tinygltf::Primitive& prim, const std::string& where, std::string& error) {
    // Needs the extension to be present, which the caller has tested. `ext` refers into the
    // primitive and is valid until the erase at the end.
    const auto& ext = prim.extensions.at(kDraco);
    const int viewIndex = intOf(ext, "bufferView", -1);
    if (viewIndex < 0 || viewIndex >= static_cast<int>(m.bufferViews.size())) {
        error = where + "its compressed data names buffer view " + std::to_string(viewIndex) + ", which does not exist";
        return false;
    }
    // This reference is used only up to the decoder's input; the first addView below may
    // invalidate it.
    const auto& view = m.bufferViews[viewIndex];
    // The offset is compared first, so the subtraction that follows cannot wrap below zero.
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size()) || view.byteOffset > m.buffers[view.buffer].data.size() ||
        view.byteLength > m.buffers[view.buffer].data.size() - view.byteOffset) {
        error = where + "its compressed data lies outside its buffer";
        return false;
    }
    draco::DecoderBuffer input;
    // Draco's buffer only points at these bytes, so the model's buffers must not change before
    // decoding is done.
    input.Init(reinterpret_cast<const char*>(m.buffers[view.buffer].data.data() + view.byteOffset), view.byteLength);
    draco::Decoder decoder;
    auto decoded = decoder.DecodeMeshFromBuffer(&input);
    if (!decoded.ok() || !decoded.value()) {
        error = where + "the Draco data cannot be decoded: " + (decoded.ok() ? std::string("no mesh") : decoded.status().error_msg_string());
        return false;
    }
    const std::unique_ptr<draco::Mesh> mesh = std::move(decoded).value();
    // Maps attribute names to ids in the Draco data. When it is missing, the empty Value yields no
    // names and only the indices are replaced.
    const auto& ids = ext.Has("attributes") ? ext.Get("attributes") : tinygltf::Value();
    for (const auto& name : ids.IsObject() ? ids.Keys() : std::vector<std::string>{}) {
        auto attribute = prim.attributes.find(name);
        if (attribute == prim.attributes.end()) continue;
        if (attribute->second < 0 || attribute->second >= static_cast<int>(m.accessors.size())) {
            error = where + name + " names accessor " + std::to_string(attribute->second) + ", which does not exist";
            return false;
        }
        auto& accessor = m.accessors[attribute->second];
        // The number is Draco's unique id, not a position in its attribute list. Anything but a
        // number gives a null attribute and the error below.
        const draco::PointAttribute* a = ids.Get(name).IsNumber() ? mesh->GetAttributeByUniqueId(static_cast<std::uint32_t>(ids.Get(name).GetNumberAsInt())) : nullptr;
        const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type));
        if (!a || components < 1 || components > 4) {
            error = where + name + " is not in the Draco data";
            return false;
        }
        std::vector<unsigned char> bytes;
        bool ok = false;
        // The accessor keeps its declared component type and the values are converted to match. A
        // type not listed, such as unsigned int, leaves `ok` false.
        switch (accessor.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: ok = convertAttribute<float>(*a, *mesh, components, bytes); break;
            case TINYGLTF_COMPONENT_TYPE_BYTE: ok = convertAttribute<std::int8_t>(*a, *mesh, components, bytes); break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: ok = convertAttribute<std::uint8_t>(*a, *mesh, components, bytes); break;
            case TINYGLTF_COMPONENT_TYPE_SHORT: ok = convertAttribute<std::int16_t>(*a, *mesh, components, bytes); break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: ok = convertAttribute<std::uint16_t>(*a, *mesh, components, bytes); break;
            default: break;
        }
        if (!ok) {
            error = where + name + ": the Draco values do not convert to the accessor's type";
            return false;
        }
        // The accessor is rewritten in place, so the primitive's attribute index still holds; its
        // type and normalized flag stay as declared, and the count follows the decoded mesh.
        accessor.bufferView = addView(m, std::move(bytes));
        accessor.byteOffset = 0;
        accessor.count = mesh->num_points();
        accessor.sparse.isSparse = false;
    }
    std::vector<unsigned char> indices(static_cast<std::size_t>(mesh->num_faces()) * 3 * 4);
    for (std::uint32_t f = 0; f < mesh->num_faces(); ++f)
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t index = mesh->face(draco::FaceIndex(f))[k].value();
            // Three 32-bit indices per face: corner 1 of face 2 goes to byte (2 * 3 + 1) * 4 = 28.
            std::memcpy(indices.data() + (std::size_t{f} * 3 + static_cast<std::size_t>(k)) * 4, &index, 4);
        }
    tinygltf::Accessor list;
    // Normally the primitive has no index accessor left after patchDracoIndices. If one is there,
    // it is copied and the copy adjusted, so the original entry stays as it was.
    if (prim.indices >= 0 && prim.indices < static_cast<int>(m.accessors.size())) list = m.accessors[prim.indices];
    list.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    list.type = TINYGLTF_TYPE_SCALAR;
    list.count = std::size_t{mesh->num_faces()} * 3;
    list.byteOffset = 0;
    list.normalized = false;
    list.sparse.isSparse = false;
    list.bufferView = addView(m, std::move(indices));
    m.accessors.push_back(list);
    prim.indices = static_cast<int>(m.accessors.size()) - 1;
    // Draco decodes to a triangle list whatever the primitive was written as.
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    // Ends the life of `ext`, so it must come after its last use.
    prim.extensions.erase(kDraco);
    return true;
}

}  // namespace

bool readableDocument(std::string& document, bool binary, std::string& error) {
    // A quick search of the raw text spares other documents the parse. A match may lie anywhere,
    // even in a name; the patch functions then decide by structure.
    if (document.find(kMeshopt) == std::string::npos && document.find(kDraco) == std::string::npos) return true;
    if (!binary) {
        Json doc = Json::parse(document, nullptr, false);
        if (doc.is_discarded()) return true;  // tinygltf names the fault
        // The text is rewritten only after a real change, so other documents reach tinygltf byte
        // for byte.
        if (patched(doc, false)) document = doc.dump();
        return true;
    }
    // A .glb: a 12-byte header, the JSON chunk, then (optionally) the BIN chunk.
    if (document.size() < 20 || le32(document, 0) != 0x46546C67u) return true;
    // The first chunk follows the 12-byte header: its length at 12, its type at 16, its content
    // from 20.
    const std::size_t jsonLength = le32(document, 12);
    if (le32(document, 16) != 0x4E4F534Au || jsonLength > document.size() - 20) {
        error = "the .glb's JSON chunk is malformed";
        return false;
    }
    Json doc = Json::parse(document.substr(20, jsonLength), nullptr, false);
    if (doc.is_discarded() || !patched(doc, true)) return true;
    std::string json = doc.dump();
    while (json.size() % 4) json.push_back(' ');
    // Whatever follows the old JSON chunk, with its own chunk headers, is carried over unchanged.
    const std::string rest = document.substr(20 + jsonLength);
    // Keeps the first two header fields. The total length after them is recomputed: 1004 bytes of
    // padded JSON and a rest of 508 give 12 + 8 + 1004 + 508 = 1532.
    std::string out = document.substr(0, 8);
    putLe32(out, static_cast<std::uint32_t>(12 + 8 + json.size() + rest.size()));
    putLe32(out, static_cast<std::uint32_t>(json.size()));
    putLe32(out, 0x4E4F534Au);
    out += json;
    out += rest;
    document = std::move(out);
    return true;
}

bool decodeCompressedGeometry(tinygltf::Model& m, std::vector<std::string>& notes, std::string& error) {
    // Counted before decoding, because decodeMeshopt removes the extension from every view it
    // converts.
    const std::size_t meshoptViews = static_cast<std::size_t>(
        std::count_if(m.bufferViews.begin(), m.bufferViews.end(), [](const tinygltf::BufferView& v) { return v.extensions.count(kMeshopt) > 0; }));
    if (!decodeMeshopt(m, error)) return false;
    if (meshoptViews) notes.push_back(std::to_string(meshoptViews) + " buffer views decoded from " + kMeshopt);
    std::size_t dracoPrimitives = 0;
    for (auto& mesh : m.meshes)
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
            // This reference survives the decoding, which adds to the buffers, views and accessors
            // but not to the meshes.
            auto& prim = mesh.primitives[p];
            if (!prim.extensions.count(kDraco)) continue;
            if (!decodeDracoPrimitive(m, prim, "mesh '" + mesh.name + "' primitive " + std::to_string(p) + ": ", error)) return false;
            ++dracoPrimitives;
        }
    if (dracoPrimitives) notes.push_back(std::to_string(dracoPrimitives) + " primitives decoded from " + kDraco);
    return true;
}

}  // namespace BundleTool
