/*
 * Loads a .gltf or .glb file into the tool's own Model, mirroring X to change from glTF's axes to
 * ours. loadGltf drives the work: it patches the text, lets tinygltf parse it through callbacks
 * confined to the model's folder, decodes compressed geometry, then converts images, materials,
 * meshes and nodes. The order matters: accessors are readable only after decoding, and convertMesh
 * marks materials that must exist by then. Materials, meshes and nodes keep their glTF indices, so
 * references between them carry over directly. Faults end the load with `error`; lesser losses
 * become notes.
 */
#include "apps/bundle-tool/GltfModel.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "apps/bundle-tool/CompressedGeometry.h"
#include "apps/bundle-tool/WebpImage.h"

namespace BundleTool {

namespace fs = std::filesystem;

namespace {

// State shared by the file callbacks through tinygltf's user pointer. `folder` carries no trailing
// slash unless it is the root, as confined adds one itself, and `error` holds the first refusal
// for loadGltf to check after parsing.
struct Confinement {
    fs::path folder;
    std::string error;
};

// tinygltf joins the base folder and the URI with '/'; strip the folder again to judge the URI itself.
// The first refusal is kept: tinygltf tries further search folders after the model's own.
bool confined(const std::string& joined, Confinement& c) {
    // With the folder /cars/a, the path /cars/a/tex/body.png is judged as tex/body.png. The added
    // slash matters: /cars/ab/x.png does not start with /cars/a/ and is refused.
    const std::string base = c.folder.string() + "/";
    std::string why;
    bool ok = joined.rfind(base, 0) == 0;
    if (!ok) why = "'" + joined + "' is outside the model folder";
    else ok = allowedModelFile(c.folder, joined.substr(base.size()), why);
    if (!ok && c.error.empty()) c.error = why;
    return ok;
}

// A false answer alone may not stop tinygltf, so the reason is also recorded in the Confinement,
// where loadGltf finds it even if parsing succeeds.
bool fileExists(const std::string& path, void* user) {
    auto& c = *static_cast<Confinement*>(user);
    std::error_code ec;
    if (!confined(path, c)) return false;
    if (fs::is_regular_file(path, ec)) return true;
    // The model's own folder is searched first: a file not there is missing, whatever else is tried.
    if (c.error.empty()) c.error = "'" + path.substr(c.folder.string().size() + 1) + "' is missing from the model folder";
    return false;
}

// Hands the path back as it is: no home directory or environment variable is expanded, so confined
// judges the same string that is opened.
std::string expandFilePath(const std::string& path, void*) { return path; }

bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    auto& c = *static_cast<Confinement*>(user);
    // Checked again here, so that reading does not depend on fileExists having been asked first.
    if (!confined(path, c)) {
        if (err) *err += c.error;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (err) *err += "cannot read '" + path + "'";
        return false;
    }
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Fills the write slot of tinygltf's callbacks with a refusal, since loading has no need to write.
bool writeWholeFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not allowed";
    return false;
}

// Keeps each image's encoded bytes (decoding happens when the bundle is read, with its limits).
bool keepImage(tinygltf::Image*, const int index, std::string* err, std::string*, int, int, const unsigned char* bytes, int size,
               void* user) {
    // The user pointer is the model's image list, given to SetImageLoader in loadGltf.
    auto& images = *static_cast<std::vector<ModelImage>*>(user);
    if (index < 0 || size < 0) {
        if (err) *err += "bad image " + std::to_string(index);
        return false;
    }
    // The list grows to fit the index, whatever order images arrive in; skipped entries stay
    // empty.
    if (images.size() <= static_cast<std::size_t>(index)) images.resize(static_cast<std::size_t>(index) + 1);
    const auto* p = reinterpret_cast<const std::byte*>(bytes);
    images[static_cast<std::size_t>(index)].bytes.assign(p, p + size);
    return true;
}

// Where accessor `index`'s elements lie in its buffer, checked: null `data` with `error` when it cannot be read.
struct Accessed {
    // Borrowed from the model's buffer, so it holds only while the buffers are left alone. That is
    // why compressed geometry is decoded before the first accessor is read.
    const unsigned char* data = nullptr;
    // `stride` is the distance in bytes from one element to the next, and exceeds the element's
    // size when attributes are interleaved.
    std::size_t count = 0, stride = 0;
    int componentType = 0, componentSize = 0;
};

// The single gate for accessor reads: readAccessor and readFloats both walk the returned range
// without further bounds checks, so every index, offset and length has to be settled here.
Accessed accessed(const tinygltf::Model& m, int index, int components, std::string& error) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size())) {
        error = "accessor " + std::to_string(index) + " does not exist";
        return {};
    }
    const auto& a = m.accessors[index];
    const int have = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    if (have != components) {
        error = "accessor " + std::to_string(index) + " has " + std::to_string(have) + " components, expected " + std::to_string(components);
        return {};
    }
    // Sparse accessors are refused, because their values would have to be assembled from more than
    // one view.
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size()) || a.sparse.isSparse) {
        error = "accessor " + std::to_string(index) + " has no plain buffer view";
        return {};
    }
    const auto& view = m.bufferViews[a.bufferView];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) {
        error = "buffer view " + std::to_string(a.bufferView) + " names no buffer";
        return {};
    }
    const auto& buffer = m.buffers[view.buffer].data;
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    if (componentSize <= 0) {
        error = "accessor " + std::to_string(index) + " has an unknown component type";
        return {};
    }
    const std::size_t element = static_cast<std::size_t>(componentSize) * static_cast<std::size_t>(components);
    // A byteStride of 0 means tightly packed, so three floats step by 12 bytes.
    const std::size_t stride = view.byteStride ? view.byteStride : element;
    // The order of the tests keeps the arithmetic from wrapping: a count of 0 is refused before
    // count - 1 is formed, and the division bounds the product. The last element needs only its
    // own bytes: 10 elements of 12 bytes at stride 16 need 16 * 9 + 12 = 156, not 160.
    if (a.count == 0 || stride < element || a.count > (std::numeric_limits<std::size_t>::max() - element) / stride ||
        view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset ||
        a.byteOffset + stride * (a.count - 1) + element > view.byteLength) {
        error = "accessor " + std::to_string(index) + " reaches past its buffer view";
        return {};
    }
    return {buffer.data() + view.byteOffset + a.byteOffset, a.count, stride, a.componentType, componentSize};
}

// The integer bytes of accessor `index` (indices), checked against the buffer.
template <class T>
bool readAccessor(const tinygltf::Model& m, int index, int components, std::vector<T>& out, std::string& error) {
    const Accessed a = accessed(m, index, components, error);
    if (!a.data) return false;
    // The output is packed whatever the input's stride was: component k of element i goes to i *
    // components + k.
    out.resize(a.count * static_cast<std::size_t>(components));
    for (std::size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = a.data + i * a.stride;
        for (int k = 0; k < components; ++k, p += a.componentSize) {
            T value{};
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: value = static_cast<T>(*p); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t u;
                    // memcpy, because the offset and stride come from the document and need not be
                    // aligned for the type.
                    std::memcpy(&u, p, 2);
                    value = static_cast<T>(u);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    std::uint32_t u;
                    std::memcpy(&u, p, 4);
                    value = static_cast<T>(u);
                    break;
                }
                // Signed and float components end here, as they cannot serve as indices.
                default:
                    error = "accessor " + std::to_string(index) + " has an unsupported component type for indices";
                    return false;
            }
            out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(k)] = value;
        }
    }
    return true;
}

// The values of accessor `index` as floats: float components as they are, integer components scaled to
// 0..1 (unsigned) or -1..1 (signed) when the accessor is normalised, else as their integer values
// (KHR_mesh_quantization). `finite` turns false when a float component is NaN or infinite.
bool readFloats(const tinygltf::Model& m, int index, int components, std::vector<float>& out, bool& finite, std::string& error) {
    const Accessed a = accessed(m, index, components, error);
    if (!a.data) return false;
    // `index` may be used unchecked, as accessed has just accepted it.
    const bool normalized = m.accessors[static_cast<std::size_t>(index)].normalized;
    finite = true;
    out.resize(a.count * static_cast<std::size_t>(components));
    for (std::size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = a.data + i * a.stride;
        for (int k = 0; k < components; ++k, p += a.componentSize) {
            float value = 0.0f;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    std::memcpy(&value, p, 4);
                    // Reading goes on after a bad value; the caller decides what it means.
                    // convertMesh fails on POSITION, while optionalAttribute leaves the attribute
                    // out.
                    finite = finite && std::isfinite(value);
                    break;
                // Normalised, 255 becomes 1.0 and 51 becomes 0.2; otherwise 51 stays 51.0.
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: value = normalized ? *p / 255.0f : *p; break;
                case TINYGLTF_COMPONENT_TYPE_BYTE: {
                    const auto s = static_cast<std::int8_t>(*p);
                    // The signed range has one more negative value than positive: -128 / 127 is
                    // about -1.008, so it is clamped to -1. The 16-bit case below does the same
                    // for -32768.
                    value = normalized ? std::max(s / 127.0f, -1.0f) : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t u;
                    std::memcpy(&u, p, 2);
                    value = normalized ? u / 65535.0f : u;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    std::int16_t s;
                    std::memcpy(&s, p, 2);
                    value = normalized ? std::max(s / 32767.0f, -1.0f) : s;
                    break;
                }
                default:
                    error = "accessor " + std::to_string(index) + " has an unsupported component type";
                    return false;
            }
            out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(k)] = value;
        }
    }
    return true;
}

// The change of axes for positions and normals. It reverses handedness, so convertMesh also
// reverses the triangles' order and loadGltf adjusts the node rotations; the three must change
// together.
glm::vec3 mirror(glm::vec3 v) { return {-v.x, v.y, v.z}; }

// Angle-weighted vertex normals for a triangle list (our winding): each corner adds its face's normal
// weighted by the corner's angle; corners at the same position share their sums where the faces meet at
// less than 60 degrees, so that a seam in the uv does not show as an edge while a crease stays sharp.
std::vector<glm::vec3> generatedNormals(const std::vector<glm::vec3>& p, const std::vector<std::uint32_t>& tris, std::size_t base,
                                        std::size_t count) {
    // `own` and `faces` are indexed from the primitive's first vertex, while `p` and `tris` use
    // positions in the whole mesh; hence the `- base` below.
    std::vector<glm::vec3> own(count, glm::vec3(0.0f));
    std::vector<std::vector<glm::vec3>> faces(count);
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        const std::uint32_t c[3] = {tris[i], tris[i + 1], tris[i + 2]};
        const glm::vec3 face = glm::cross(p[c[1]] - p[c[0]], p[c[2]] - p[c[0]]);
        // A triangle without area has no direction, and normalising its zero vector would give
        // NaN.
        if (glm::length(face) <= 0.0f) continue;
        const glm::vec3 unit = glm::normalize(face);
        for (int k = 0; k < 3; ++k) {
            // The two edges that leave corner k; for k = 2 the modulo picks corners 0 and 1.
            const glm::vec3 e1 = p[c[(k + 1) % 3]] - p[c[k]], e2 = p[c[(k + 2) % 3]] - p[c[k]];
            const float l = glm::length(e1) * glm::length(e2);
            // Rounding can push the cosine slightly past 1 or -1, where acos returns NaN, hence
            // the clamp.
            const float angle = l > 0.0f ? std::acos(std::clamp(glm::dot(e1, e2) / l, -1.0f, 1.0f)) : 0.0f;
            own[c[k] - base] += unit * angle;
            // Kept one by one besides the sum, since the second pass accepts or rejects each
            // neighbouring face separately.
            faces[c[k] - base].push_back(unit * angle);
        }
    }
    // Groups vertices by exactly equal coordinates; positions that differ by even the smallest
    // amount are not joined.
    std::map<std::tuple<float, float, float>, std::vector<std::size_t>> byPosition;
    for (std::size_t i = 0; i < count; ++i) byPosition[{p[base + i].x, p[base + i].y, p[base + i].z}].push_back(i);
    // A vertex that no usable triangle touches keeps this upward normal, so the result still holds
    // one unit vector per vertex.
    std::vector<glm::vec3> normals(count, glm::vec3(0.0f, 1.0f, 0.0f));
    for (const auto& [_, group] : byPosition)
        for (std::size_t i : group) {
            if (glm::length(own[i]) <= 0.0f) continue;
            const glm::vec3 reference = glm::normalize(own[i]);
            glm::vec3 sum = own[i];
            // Adds the faces of the other vertices at this position when they lie within 60
            // degrees of this vertex's own normal (cosine above 0.5). Faces 30 degrees apart give
            // 0.87 and blend; the sides of a cube give 0 and stay sharp. The vertex's own faces
            // are already in `sum` and are not tested.
            for (std::size_t j : group)
                if (j != i)
                    for (const auto& f : faces[j])
                        if (glm::dot(glm::normalize(f), reference) > 0.5f) sum += f;
            normals[i] = glm::normalize(sum);
        }
    return normals;
}

// The triangle list of a primitive's indices in glTF's winding, from triangles, strips or fans.
std::vector<std::uint32_t> triangleList(const std::vector<std::uint32_t>& v, int mode) {
    std::vector<std::uint32_t> out;
    if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
        for (std::size_t i = 0; i + 2 < v.size(); ++i) {
            const bool odd = i % 2 == 1;
            // Every second triangle of a strip runs the other way, so its last two corners are
            // swapped: 0, 1, 2, 3 gives (0, 1, 2) and (1, 3, 2).
            out.insert(out.end(), {v[i], v[odd ? i + 2 : i + 1], v[odd ? i + 1 : i + 2]});
        }
    } else if (mode == TINYGLTF_MODE_TRIANGLE_FAN) {
        // All triangles of a fan share the first vertex: 0, 1, 2, 3 gives (1, 2, 0) and (2, 3, 0).
        // Fewer than three indices give none.
        for (std::size_t i = 1; i + 1 < v.size(); ++i) out.insert(out.end(), {v[i], v[i + 1], v[0]});
    } else {
        // A plain list passes through even with indices left over; convertMesh checks for a
        // multiple of 3 afterwards.
        out = v;
    }
    return out;
}

// Words for the note about a skipped primitive; the triangle modes have no case because
// convertMesh does not ask for them.
const char* modeName(int mode) {
    switch (mode) {
        case TINYGLTF_MODE_POINTS: return "points";
        case TINYGLTF_MODE_LINE: return "lines";
        case TINYGLTF_MODE_LINE_LOOP: return "a line loop";
        case TINYGLTF_MODE_LINE_STRIP: return "a line strip";
        default: return "an unknown mode";
    }
}

// Reads attribute `name` of `components` floats per vertex into `values`; false without error when the
// primitive lacks it or (with a note) when it is unusable and may be left out.
bool optionalAttribute(const tinygltf::Model& m, const tinygltf::Primitive& prim, const std::string& name, int components, std::size_t count,
                       const std::string& where, std::vector<float>& values, Model& model, std::string& error) {
    // Callers tell the outcomes apart by `error`, which must be empty on entry: false with an
    // empty `error` means go on without the attribute, false with text means the mesh fails.
    auto it = prim.attributes.find(name);
    if (it == prim.attributes.end()) return false;
    bool finite = true;
    std::string why;
    // The reader's message goes to `why`, so that the primitive and attribute can be put in front
    // of it. The size must match POSITION: 24 vertices with a two-component uv need 48 floats.
    if (!readFloats(m, it->second, components, values, finite, why) || values.size() != count * static_cast<std::size_t>(components)) {
        if (why.empty() && (it->second < 0 || it->second >= static_cast<int>(m.accessors.size()) ||
                            tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(m.accessors[it->second].type)) != components))
            why = "has the wrong type";
        error = why.empty() ? where + name + " count differs from POSITION" : where + name + ": " + why;
        return false;
    }
    if (!finite) {
        model.notes.push_back(where + name + " holds values that are not finite: left out");
        return false;
    }
    return true;
}

// Joins all primitives of a glTF mesh into one mesh with shared vertex arrays and one submesh per
// primitive. Each array is kept as long as `positions` after every primitive, because a vertex
// index addresses all of them alike.
bool convertMesh(const tinygltf::Model& m, int meshIndex, int defaultMaterial, Model& model, std::string& error) {
    const auto& src = m.meshes[meshIndex];
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs, uvs2;
    std::vector<Platform::Color> colors;
    std::vector<std::uint32_t> indices;
    std::vector<Platform::SubMeshDescriptor> subMeshes;
    std::vector<int> materials;
    bool anyUv = false, anyUv2 = false, anyColor = false;
    for (std::size_t p = 0; p < src.primitives.size(); ++p) {
        const auto& prim = src.primitives[p];
        const std::string where = "mesh '" + src.name + "' primitive " + std::to_string(p) + ": ";
        // tinygltf's -1 stands for a mode that was not given, which glTF defines as triangles.
        const int mode = prim.mode == -1 ? TINYGLTF_MODE_TRIANGLES : prim.mode;
        if (mode != TINYGLTF_MODE_TRIANGLES && mode != TINYGLTF_MODE_TRIANGLE_STRIP && mode != TINYGLTF_MODE_TRIANGLE_FAN) {
            model.notes.push_back(where + "skipped: it draws " + modeName(mode) + ", and a car draws triangles only");
            continue;
        }
        auto pos = prim.attributes.find("POSITION");
        if (pos == prim.attributes.end()) {
            error = where + "no POSITION";
            return false;
        }
        std::vector<float> values;
        bool finite = true;
        // The comma expression sets the message and returns false in one statement; the old text
        // is read before `error` is overwritten.
        if (!readFloats(m, pos->second, 3, values, finite, error)) return (error = where + "POSITION: " + error), false;
        if (!finite) return (error = where + "POSITION holds values that are not finite"), false;
        // The number of vertices from earlier primitives: what must be added to this primitive's
        // own indices.
        const std::size_t base = positions.size();
        const std::size_t count = values.size() / 3;
        for (std::size_t i = 0; i < count; ++i) positions.push_back(mirror({values[3 * i], values[3 * i + 1], values[3 * i + 2]}));
        // Filled for every primitive, with or without the attribute, so that a uv set or colours
        // found in only one primitive still line up with the whole mesh. The `any` flags decide at
        // the end whether an array is handed over at all.
        uvs.resize(positions.size(), glm::vec2(0.0f));
        uvs2.resize(positions.size(), glm::vec2(0.0f));
        colors.resize(positions.size(), Platform::Color(1.0f, 1.0f, 1.0f, 1.0f));
        // glTF's v runs down the image; ours runs up.
        for (const auto& [name, target, any] : {std::tuple{"TEXCOORD_0", &uvs, &anyUv}, std::tuple{"TEXCOORD_1", &uvs2, &anyUv2}}) {
            if (!optionalAttribute(m, prim, name, 2, count, where, values, model, error)) {
                if (!error.empty()) return false;
                continue;
            }
            // A v of 0.25 becomes 0.75. TextureSlot::rows relies on this flip when it converts
            // texture transforms.
            for (std::size_t i = 0; i < count; ++i) (*target)[base + i] = {values[2 * i], 1.0f - values[2 * i + 1]};
            *any = true;
        }
        if (auto c = prim.attributes.find("COLOR_0"); c != prim.attributes.end()) {
            // Colours may have three or four components, so the accessor's type decides how many
            // to ask for. Anything but VEC3 is asked for as four, and a mismatch then becomes an
            // error.
            const int components = c->second >= 0 && c->second < static_cast<int>(m.accessors.size()) &&
                                           m.accessors[c->second].type == TINYGLTF_TYPE_VEC3 ? 3 : 4;
            if (optionalAttribute(m, prim, "COLOR_0", components, count, where, values, model, error)) {
                for (std::size_t i = 0; i < count; ++i) {
                    const float* v = &values[i * components];
                    colors[base + i] = Platform::Color(v[0], v[1], v[2], components == 4 ? v[3] : 1.0f);
                }
                anyColor = true;
                // The flag belongs to the material, so it applies to every mesh that uses it. This
                // works because loadGltf converts the materials first.
                if (prim.material >= 0 && prim.material < static_cast<int>(model.materials.size()))
                    model.materials[prim.material].vertexColors = true;
            } else if (!error.empty()) {
                return false;
            }
        }
        std::vector<std::uint32_t> local;
        if (prim.indices >= 0) {
            if (!readAccessor(m, prim.indices, 1, local, error)) return (error = where + error), false;
        } else {
            // Without indices the vertices are used in order, as if the list 0, 1, 2 and so on had
            // been written.
            for (std::size_t i = 0; i < count; ++i) local.push_back(static_cast<std::uint32_t>(i));
        }
        local = triangleList(local, mode);
        // Only a plain triangle list can fail this; strips and fans have been expanded to whole
        // triangles.
        if (local.size() % 3 != 0) {
            error = where + "index count is not a multiple of 3";
            return false;
        }
        const int start = static_cast<int>(indices.size());
        for (std::size_t i = 0; i < local.size(); i += 3) {
            // Front faces have (b - a) x (c - a) along their outward normal, in glTF and here alike;
            // mirroring X turns that product inwards, so the triangle's order is reversed.
            for (std::size_t k : {std::size_t{0}, std::size_t{2}, std::size_t{1}}) {
                // Checked against this primitive's own count before the base is added; otherwise
                // an index too large could land on a vertex of a later primitive. With a base of
                // 100, the triangle 4, 5, 6 is stored as 104, 106, 105.
                if (local[i + k] >= count) {
                    error = where + "index " + std::to_string(local[i + k]) + " is outside its " + std::to_string(count) + " vertices";
                    return false;
                }
                indices.push_back(static_cast<std::uint32_t>(base) + local[i + k]);
            }
        }
        // Normals come after the indices, because generating them needs the finished triangles.
        // Either branch appends exactly `count` entries.
        if (optionalAttribute(m, prim, "NORMAL", 3, count, where, values, model, error)) {
            for (std::size_t i = 0; i < count; ++i) normals.push_back(mirror({values[3 * i], values[3 * i + 1], values[3 * i + 2]}));
        } else {
            if (!error.empty()) return false;
            // The part of the index list that this primitive added, already offset by the base and
            // in our winding, as generatedNormals expects.
            const std::vector<std::uint32_t> own(indices.begin() + start, indices.end());
            const auto generated = generatedNormals(positions, own, base, count);
            normals.insert(normals.end(), generated.begin(), generated.end());
            model.notes.push_back(where + "no NORMAL: smooth normals generated");
        }
        // A submesh and a material are pushed together, so entry i of one belongs to entry i of
        // the other. Skipped primitives add neither, which means these positions can differ from
        // the glTF primitive numbers.
        subMeshes.push_back({start, static_cast<int>(indices.size()) - start});
        materials.push_back(prim.material >= 0 && prim.material < static_cast<int>(m.materials.size()) ? prim.material : defaultMaterial);
    }
    // A mesh with nothing to draw is still added, since nodes refer to meshes by their glTF index
    // and a gap would shift all later ones.
    if (indices.empty()) model.notes.push_back("mesh '" + src.name + "' has no triangles: nothing of it is drawn");
    auto mesh = std::make_shared<Platform::Mesh>(src.name.empty() ? "Mesh" + std::to_string(meshIndex) : src.name);
    mesh->setVertices(std::move(positions));
    mesh->setNormals(std::move(normals));
    // uvs and colours are handed over only if some primitive had them. loadGltf relies on this
    // when it takes an empty uv() to mean that tangents cannot be made.
    if (anyUv) mesh->setUV(std::move(uvs));
    if (anyUv2) mesh->setUV2(std::move(uvs2));
    if (anyColor) mesh->setColors(std::move(colors));
    mesh->setIndices(std::move(indices), std::move(subMeshes));
    model.meshes.push_back(std::move(mesh));
    model.meshMaterials.push_back(std::move(materials));
    return true;
}

// Reads an optional number from an extension object; a missing key or another type gives the
// fallback.
double number(const tinygltf::Value& object, const char* key, double fallback) {
    if (!object.IsObject() || !object.Has(key)) return fallback;
    const auto& v = object.Get(key);
    return v.IsNumber() ? v.GetNumberAsDouble() : fallback;
}

glm::vec3 vec3Of(const tinygltf::Value& object, const char* key, glm::vec3 fallback) {
    if (!object.IsObject() || !object.Has(key)) return fallback;
    const auto& v = object.Get(key);
    if (!v.IsArray() || v.ArrayLen() != 3) return fallback;
    glm::vec3 out;
    // An array of the wrong length is dropped whole above, but within a right one each element
    // that is not a number takes only its own component of the fallback.
    for (int i = 0; i < 3; ++i) out[i] = v.Get(i).IsNumber() ? static_cast<float>(v.Get(i).GetNumberAsDouble()) : fallback[i];
    return out;
}

// A texture slot from its texture index, uv set and extensions (KHR_texture_transform).
bool textureSlot(const tinygltf::Model& m, const std::string& where, int texture, int texCoord, const tinygltf::ExtensionMap& extensions,
                 TextureSlot& out, std::string& error) {
    // A negative index means that the material has no such texture: that is a success, and the
    // slot stays as it was.
    if (texture < 0) return true;
    int source = texture < static_cast<int>(m.textures.size()) ? m.textures[texture].source : -1;
    // EXT_texture_webp names the WebP image, the plain source a fallback (or nothing).
    if (texture < static_cast<int>(m.textures.size()))
        if (auto webp = m.textures[texture].extensions.find("EXT_texture_webp"); webp != m.textures[texture].extensions.end())
            source = static_cast<int>(number(webp->second, "source", source));
    // Catches a bad texture index, a texture without a source and a source beyond the image list,
    // since the first two leave `source` at -1 unless the WebP extension supplies an image.
    if (source < 0 || source >= static_cast<int>(m.images.size())) {
        error = where + " names a texture without an image";
        return false;
    }
    out.image = source;
    out.texCoord = texCoord;
    if (auto t = extensions.find("KHR_texture_transform"); t != extensions.end()) {
        const auto& v = t->second;
        if (v.Has("offset") && v.Get("offset").IsArray() && v.Get("offset").ArrayLen() == 2)
            out.offset = {v.Get("offset").Get(0).GetNumberAsDouble(), v.Get("offset").Get(1).GetNumberAsDouble()};
        if (v.Has("scale") && v.Get("scale").IsArray() && v.Get("scale").ArrayLen() == 2)
            out.scale = {v.Get("scale").Get(0).GetNumberAsDouble(), v.Get("scale").Get(1).GetNumberAsDouble()};
        out.rotation = static_cast<float>(number(v, "rotation", 0.0));
        // The transform may name its own uv set, which overrides the one given with the texture.
        out.texCoord = static_cast<int>(number(v, "texCoord", texCoord));
    }
    return true;
}

// The material extensions a car shader can show (or approximate), and the geometry ones that are read.
const std::set<std::string>& readExtensions() {
    // Used in two ways by loadGltf: a required extension outside this set fails the load, one
    // merely used gets a note. A name added here is accepted without complaint, so code that reads
    // it has to come with it.
    static const std::set<std::string> names = {"KHR_texture_transform",        "KHR_mesh_quantization",      "KHR_materials_clearcoat",
                                                "KHR_materials_transmission",   "KHR_materials_ior",          "KHR_materials_volume",
                                                "KHR_materials_sheen",          "KHR_materials_emissive_strength", "EXT_texture_webp",
                                                "KHR_draco_mesh_compression",   "EXT_meshopt_compression"};
    return names;
}

bool convertMaterial(const tinygltf::Model& m, const tinygltf::Material& mat, ModelMaterial& out, std::string& error) {
    out.name = mat.name;
    const std::string where = "material '" + mat.name + "'";
    const auto& pbr = mat.pbrMetallicRoughness;
    // A factor with an unexpected number of elements is passed over and the field keeps its
    // default.
    if (pbr.baseColorFactor.size() == 4)
        out.baseColor = {pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2], pbr.baseColorFactor[3]};
    out.metallic = static_cast<float>(pbr.metallicFactor);
    out.roughness = static_cast<float>(pbr.roughnessFactor);
    if (mat.emissiveFactor.size() == 3) out.emissive = {mat.emissiveFactor[0], mat.emissiveFactor[1], mat.emissiveFactor[2]};
    // Anything other than BLEND or MASK, including an unknown word, is treated as opaque.
    out.alphaMode = mat.alphaMode == "BLEND" ? AlphaMode::Blend : mat.alphaMode == "MASK" ? AlphaMode::Mask : AlphaMode::Opaque;
    out.alphaCutoff = static_cast<float>(mat.alphaCutoff);
    out.doubleSided = mat.doubleSided;
    // Stops at the first slot that fails, whose message is then in `error`.
    if (!textureSlot(m, where, pbr.baseColorTexture.index, pbr.baseColorTexture.texCoord, pbr.baseColorTexture.extensions, out.baseColorTexture, error) ||
        !textureSlot(m, where, pbr.metallicRoughnessTexture.index, pbr.metallicRoughnessTexture.texCoord, pbr.metallicRoughnessTexture.extensions,
                     out.metallicRoughnessTexture, error) ||
        !textureSlot(m, where, mat.normalTexture.index, mat.normalTexture.texCoord, mat.normalTexture.extensions, out.normalTexture, error) ||
        !textureSlot(m, where, mat.occlusionTexture.index, mat.occlusionTexture.texCoord, mat.occlusionTexture.extensions, out.occlusionTexture,
                     error) ||
        !textureSlot(m, where, mat.emissiveTexture.index, mat.emissiveTexture.texCoord, mat.emissiveTexture.extensions, out.emissiveTexture, error))
        return false;
    // The slot's general `amount` holds the scale for a normal map and the strength for occlusion.
    out.normalTexture.amount = static_cast<float>(mat.normalTexture.scale);
    out.occlusionTexture.amount = static_cast<float>(mat.occlusionTexture.strength);
    for (const auto& [name, v] : mat.extensions) {
        // Every extension name is recorded, including those that no branch below reads.
        out.extensions.push_back(name);
        if (name == "KHR_materials_clearcoat") {
            out.clearcoat = static_cast<float>(number(v, "clearcoatFactor", 0.0));
            out.clearcoatRoughness = static_cast<float>(number(v, "clearcoatRoughnessFactor", 0.0));
        } else if (name == "KHR_materials_transmission") {
            out.transmission = static_cast<float>(number(v, "transmissionFactor", 0.0));
        } else if (name == "KHR_materials_ior") {
            out.ior = static_cast<float>(number(v, "ior", 1.5));
        } else if (name == "KHR_materials_volume") {
            out.attenuationColor = vec3Of(v, "attenuationColor", glm::vec3(1.0f));
        } else if (name == "KHR_materials_sheen") {
            out.sheenColor = vec3Of(v, "sheenColorFactor", glm::vec3(0.0f));
        } else if (name == "KHR_materials_emissive_strength") {
            // Multiplies the emissive factor set above, so that must come first: (1, 0.5, 0) with
            // a strength of 4 becomes (4, 2, 0).
            out.emissive *= static_cast<float>(number(v, "emissiveStrength", 1.0));
        }
    }
    return true;
}

}  // namespace

// Gives the slot's transform as two rows to be multiplied with (u, v, 1) in our uv convention,
// where v runs upwards.
void TextureSlot::rows(glm::vec3& rowU, glm::vec3& rowV) const {
    // glTF's transform t = R S g + offset acts on g = (u, 1 - v); ours is (t.x, 1 - t.y).
    const float c = std::cos(rotation), s = std::sin(rotation);
    // glm builds matrices by column, so a[0] is the image of u and a[1] that of glTF's v. Putting
    // 1 - v into the product turns a[1] * (1 - v) into a constant a[1] and a term -a[1] * v, which
    // explains `shift` and the signs below. A scale of 2 without rotation or offset gives the rows
    // (2, 0, 0) and (0, 2, -1): v = 1 stays 1 and v = 0.5 becomes 0.
    const glm::mat2 a = glm::mat2(c, -s, s, c) * glm::mat2(scale.x, 0.0f, 0.0f, scale.y);
    const glm::vec2 shift = a[1] + offset;
    rowU = {a[0][0], -a[1][0], shift.x};
    rowV = {-a[0][1], a[1][1], 1.0f - shift.y};
}

bool allowedModelFile(const fs::path& folder, const std::string& uri, std::string& error) {
    const fs::path rel(uri);
    // The path is judged first by its text. Backslashes are refused because they separate folders
    // on some platforms and are ordinary characters on others.
    if (uri.empty() || rel.is_absolute() || uri.front() == '/' || uri.find('\\') != std::string::npos) {
        error = "'" + uri + "': only paths inside the folder may be read";
        return false;
    }
    // Refusing every colon covers URI schemes and drive letters alike, at the cost of file names
    // that contain one.
    if (uri.find(':') != std::string::npos) {
        error = "'" + uri + "': no URI scheme but data: may be used";
        return false;
    }
    // Compares whole path components: a..b.png is accepted, while tex/../x.png is refused even
    // though it would stay inside.
    for (const auto& part : rel)
        if (part == "..") {
            error = "'" + uri + "': \"..\" may not be used";
            return false;
        }
    std::error_code ec;
    // The text alone cannot show where a symbolic link leads, so both paths are resolved. The weak
    // form also accepts a target that does not exist, which leaves reporting a missing file to the
    // caller.
    const fs::path root = fs::weakly_canonical(folder, ec);
    const fs::path target = fs::weakly_canonical(folder / rel, ec);
    // The folder must be a complete prefix of the target. The comparison goes by component, so
    // /cars/a is not taken as a prefix of /cars/ab.
    const auto [end, _] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    if (ec || end != root.end()) {
        error = "'" + uri + "' leads outside the folder";
        return false;
    }
    return true;
}

bool loadGltf(const fs::path& file, Model& model, std::string& error) {
    // Optional attributes tell a fault from an absence by whether `error` was set.
    error.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read '" + file.string() + "'";
        return false;
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const bool binary = file.extension() == ".glb";
    // Has to run before tinygltf sees the bytes, as it rewrites what the loader would refuse.
    if (!readableDocument(bytes, binary, error)) return (error = file.string() + ": " + error), false;
    // Made absolute and normalised, because confined compares paths as text.
    Confinement confinement{fs::absolute(file).parent_path().lexically_normal(), {}};
    std::string folder = confinement.folder.string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    confinement.folder = folder;

    tinygltf::TinyGLTF loader;
    // The loader keeps plain pointers to the confinement and the image list, so both must outlive
    // the parse.
    loader.SetFsCallbacks(tinygltf::FsCallbacks{&fileExists, &expandFilePath, &readWholeFile, &writeWholeFile, &confinement});
    loader.SetImageLoader(&keepImage, &model.images);
    tinygltf::Model m;
    std::string err, warn;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // The folder is passed in exactly the form stored in the confinement; the paths that tinygltf
    // builds from it can then be matched by their prefix.
    const bool ok = binary ? loader.LoadBinaryFromMemory(&m, &err, &warn, data, static_cast<unsigned>(bytes.size()), folder)
                           : loader.LoadASCIIFromString(&m, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size()), folder);
    // A file that was refused or missing fails the model even where tinygltf carried on without it.
    if (!ok || !confinement.error.empty()) {
        error = file.string() + ": " + (confinement.error.empty() ? err : confinement.error);
        return false;
    }

    // Must come before anything that reads accessors, which otherwise would point at compressed or
    // placeholder data.
    if (!decodeCompressedGeometry(m, model.notes, error)) return (error = file.string() + ": " + error), false;

    // Makes the two lists equally long, even if the last images delivered no bytes, so the loop
    // below can index both.
    model.images.resize(m.images.size());
    for (std::size_t i = 0; i < m.images.size(); ++i) {
        auto& image = model.images[i];
        image.name = m.images[i].name.empty() ? "Image" + std::to_string(i) : m.images[i].name;
        // The format by the bytes themselves: names and declared types are often wrong.
        const auto& b = image.bytes;
        // Gives 0 past the end, so an image that is empty or very short fails the signature tests
        // without being read out of bounds.
        const auto at = [&](std::size_t k) { return k < b.size() ? static_cast<unsigned char>(b[k]) : 0u; };
        if (at(0) == 0x89 && at(1) == 'P' && at(2) == 'N' && at(3) == 'G') image.mimeType = "image/png";
        else if (at(0) == 0xff && at(1) == 0xd8) image.mimeType = "image/jpeg";
        else if (at(0) == 'R' && at(1) == 'I' && at(8) == 'W' && at(9) == 'E') image.mimeType = "image/webp";
        else image.mimeType = m.images[i].mimeType.empty() ? "unknown" : m.images[i].mimeType;
        // WebP becomes PNG, which the module reads; one that cannot be decoded stays and is refused at packing.
        if (image.mimeType == "image/webp") {
            std::vector<std::byte> png;
            std::string why;
            if (webpToPng(image.bytes, png, why)) {
                // Bytes and type change together, so that the recorded type keeps matching the
                // content.
                image.bytes = std::move(png);
                image.mimeType = "image/png";
                model.notes.push_back("image '" + image.name + "': WebP converted to PNG");
            } else {
                model.notes.push_back("image '" + image.name + "': WebP that cannot be converted: " + why);
            }
        }
    }
    for (const auto& name : m.extensionsRequired)
        if (!readExtensions().count(name)) {
            error = file.string() + ": requires the extension " + name + ", which bundle-tool cannot read";
            return false;
        }
    model.extensionsUsed = m.extensionsUsed;
    for (const auto& name : m.extensionsUsed)
        if (!readExtensions().count(name)) model.notes.push_back("extension " + name + " is not read: ignored");
    // Converted in order, so a primitive's material index is valid in model.materials as well.
    for (const auto& mat : m.materials) {
        ModelMaterial out;
        if (!convertMaterial(m, mat, out, error)) return (error = file.string() + ": " + error), false;
        model.materials.push_back(std::move(out));
    }
    // Primitives without a material get glTF's default one: white, fully metallic, fully rough.
    int defaultMaterial = -1;
    // The default material is added at most once, and only if some primitive needs it. It goes to
    // the end of the list so that the existing indices do not shift.
    for (const auto& mesh : m.meshes)
        for (const auto& prim : mesh.primitives)
            if ((prim.material < 0 || prim.material >= static_cast<int>(m.materials.size())) && defaultMaterial < 0) {
                ModelMaterial fallback;
                fallback.name = "DefaultMaterial";
                // Underscores are appended until the name is unique, so a material of the file
                // that is already called DefaultMaterial is not confused with this one.
                while (std::any_of(model.materials.begin(), model.materials.end(), [&](const ModelMaterial& x) { return x.name == fallback.name; }))
                    fallback.name += "_";
                defaultMaterial = static_cast<int>(model.materials.size());
                model.materials.push_back(fallback);
                model.notes.push_back("primitives without a material get glTF's default material '" + fallback.name + "'");
            }
    for (std::size_t i = 0; i < m.meshes.size(); ++i)
        if (!convertMesh(m, static_cast<int>(i), defaultMaterial, model, error)) return (error = file.string() + ": " + error), false;
    // Normal maps need tangents: made from the normals and the first uv set, in our axes.
    for (std::size_t i = 0; i < model.meshes.size(); ++i)
        for (int material : model.meshMaterials[i])
            if (material >= 0 && model.materials[material].normalTexture.used()) {
                // Tangents follow the direction of the uv, so without the first set there is
                // nothing to derive them from, and the mesh gets a note instead.
                if (model.meshes[i]->uv().empty()) {
                    model.notes.push_back("mesh '" + model.meshes[i]->name() + "': a normal map without TEXCOORD_0 cannot be applied");
                } else {
                    model.meshes[i]->recalculateTangents();
                    model.notes.push_back("mesh '" + model.meshes[i]->name() + "': tangents generated for its normal map");
                }
                // One normal-mapped material is enough: the tangents cover the whole mesh, so more
                // would repeat the work and the note.
                break;
            }
    const int nodeCount = static_cast<int>(m.nodes.size());
    // Filled in from the children lists, with -1 for a node without a parent. The cycle test and
    // the choice of roots both depend on it.
    std::vector<int> parents(m.nodes.size(), -1);
    for (int i = 0; i < nodeCount; ++i) {
        const auto& src = m.nodes[i];
        ModelNode node;
        node.name = src.name.empty() ? "Node" + std::to_string(i) : src.name;
        if (src.matrix.size() == 16) {
            // glTF stores the matrix by column, as glm does, so it needs no transposing. Only
            // translation, rotation and scale are taken from it; skew and perspective are dropped.
            glm::dmat4 matrix = glm::make_mat4(src.matrix.data());
            glm::dvec3 scale(1.0), translation(0.0), skew(0.0);
            glm::dquat rotation(1.0, 0.0, 0.0, 0.0);
            glm::dvec4 perspective(0.0, 0.0, 0.0, 1.0);
            glm::decompose(matrix, scale, rotation, translation, skew, perspective);
            node.position = glm::vec3(translation);
            node.rotation = glm::quat(rotation);
            node.scale = glm::vec3(scale);
        } else {
            if (src.translation.size() == 3) node.position = {src.translation[0], src.translation[1], src.translation[2]};
            // glTF writes a quaternion as x, y, z, w, while glm's constructor takes w first.
            if (src.rotation.size() == 4)
                node.rotation = glm::quat(static_cast<float>(src.rotation[3]), static_cast<float>(src.rotation[0]),
                                          static_cast<float>(src.rotation[1]), static_cast<float>(src.rotation[2]));
            if (src.scale.size() == 3) node.scale = {src.scale[0], src.scale[1], src.scale[2]};
        }
        // Mirroring X: positions flip x, rotations flip their y and z axes.
        node.position = mirror(node.position);
        // A turn of 90 degrees about Y becomes -90 degrees, while a turn about X stays as it is.
        // The scale needs no change, because mirroring an axis does not alter the factor along it.
        node.rotation = glm::quat(node.rotation.w, node.rotation.x, -node.rotation.y, -node.rotation.z);
        node.mesh = src.mesh >= 0 && src.mesh < static_cast<int>(m.meshes.size()) ? src.mesh : -1;
        for (int child : src.children) {
            // A node may have only one parent, so a child already claimed is refused, as is one
            // listed twice by the same node or one naming itself.
            if (child < 0 || child >= nodeCount || parents[child] != -1 || child == i) {
                error = file.string() + ": node " + std::to_string(i) + " has a bad child " + std::to_string(child);
                return false;
            }
            parents[child] = i;
            node.children.push_back(child);
        }
        model.nodes.push_back(std::move(node));
    }
    // A cycle leaves some node without a way to a root.
    for (int i = 0; i < nodeCount; ++i) {
        int steps = 0;
        for (int p = i; p != -1; p = parents[p])
            if (++steps > nodeCount) {
                error = file.string() + ": the node hierarchy has a cycle";
                return false;
            }
    }
    // Uses the default scene if one is named, else the first. An index beyond the list is caught
    // by the next test and handled like a file without scenes.
    const int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : (m.scenes.empty() ? -1 : 0);
    if (sceneIndex >= 0 && sceneIndex < static_cast<int>(m.scenes.size())) {
        // Scene entries that do not exist or that have a parent are passed over; a node with a
        // parent is already reached through it and would otherwise appear twice.
        for (int root : m.scenes[sceneIndex].nodes)
            if (root >= 0 && root < nodeCount && parents[root] == -1) model.roots.push_back(root);
    } else {
        // Without a usable scene, every node that has no parent becomes a root, so the whole
        // hierarchy is kept.
        for (int i = 0; i < nodeCount; ++i)
            if (parents[i] == -1) model.roots.push_back(i);
    }
    return true;
}

}  // namespace BundleTool
